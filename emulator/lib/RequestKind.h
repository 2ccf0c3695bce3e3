#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace emulator
{
// The requests the device answers, one fault plan and one counter each.
enum class RequestKind
{
    Identity,
    BeginUpdate,
    Erase,
    CodePacket,
    EndUpdate,
    DirectRead,
};

inline constexpr std::size_t requestKindCount = 6;

inline constexpr std::array<RequestKind, requestKindCount> allRequestKinds{
    RequestKind::Identity,   RequestKind::BeginUpdate, RequestKind::Erase,
    RequestKind::CodePacket, RequestKind::EndUpdate,   RequestKind::DirectRead};

constexpr std::size_t indexOf(RequestKind kind)
{
    return static_cast<std::size_t>(kind);
}

// Short names, as the emulator program's options spell them.
constexpr std::string_view nameOf(RequestKind kind)
{
    constexpr std::array<std::string_view, requestKindCount> names{"identity", "begin", "erase",
                                                                   "code",     "end",   "read"};
    return names[indexOf(kind)];
}
} // namespace emulator
