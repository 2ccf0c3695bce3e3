#pragma once

// The texts of the failures the engine shows, here because the link shows some of them itself
// and device/ cannot include what stands above it. Each time-out names the exchange that timed
// out. A front takes them from update/NoticeTexts.h.
namespace NoticeText
{
// The title of every failure's box.
inline constexpr const char* errorTitle = "ERROR";

inline constexpr const char* identificationTimeOut = "Time out error(1)";
inline constexpr const char* beginUpdateTimeOut = "Time out error(2)";
// A version read or an erase.
inline constexpr const char* readOrEraseTimeOut = "Time out error(3)";
inline constexpr const char* codePacketTimeOut = "Time out error(4)";
inline constexpr const char* endUpdateTimeOut = "Time out error(5)";

inline constexpr const char* wrongDevice = "Illegal device connected.";
inline constexpr const char* notInVersionUpMode = "Please set the Version-up mode.";
// A request refused on every attempt, or the device refusing the begin or end of an update.
inline constexpr const char* transferError = "Transfer error occurred.";
} // namespace NoticeText
