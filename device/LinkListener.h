#pragma once

#include <cstdint>
#include <span>
#include <string>

enum class NoticeIcon
{
    information,
    warning
};

// What a notice stands for, so that a front can tell outcomes apart without reading its text.
enum class NoticeKind
{
    imageProblem,
    versionReport,
    completed,
    nothingToDo,
    wrongDevice,
    notInVersionUpMode,
    timeOut,
    transferError,
    portNotOpened
};

// A message for the user: the window shows it in a box with one "OK" button.
struct Notice
{
    NoticeIcon icon;
    std::string title;
    std::string text;
    NoticeKind kind;
};

// What the link to the device reports while it works, on the thread it runs on (the decoded
// replies: on the input's delivery thread). Notices stop once the stop is raised: a closing front
// shows nothing.
class LinkListener
{
public:
    virtual ~LinkListener() = default;

    virtual void noticeShown(const Notice& notice) = 0;

    // The exchanges as they happen, for a transcript; a front that keeps none ignores them.
    virtual void requestSent(std::span<const uint8_t> /*body*/) {}
    virtual void replyDecoded(int32_t /*status*/) {}
    virtual void replyWaitTimedOut(int /*pollLimit*/) {}
};
