#pragma once

// The engine's notice texts (update/NoticeTexts.h) that the link shows itself, here because
// device/ cannot include what stands above it. A front takes them from update/NoticeTexts.h.
namespace NoticeText
{
// A request refused on every attempt, or the device refusing the begin or end of an update.
inline constexpr const char* transferError = "Transfer error occurred.";
} // namespace NoticeText
