#pragma once

#include "update/RomProcess.h"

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
    transferError
};

// A message for the user: the window shows it in a box with one "OK" button.
struct Notice
{
    NoticeIcon icon;
    std::string title;
    std::string text;
    NoticeKind kind;
};

// The step of the plan being carried out, counted from 1.
struct UpdateStep
{
    int number = 0;
    int count = 0;
    _RomProcess process;
};

// The label a step is shown with, e.g. "2/4 Writing...".
std::string stepLabel(const UpdateStep& step);

// Which controls a worker gives back as it ends.
enum class ControlsBack
{
    exitOnly,
    all
};

// What the engine reports while it works, on the thread it runs on (the decoded replies: on the
// input's delivery thread). Notices stop once the stop is raised: a closing front shows nothing.
class UpdateListener
{
public:
    virtual ~UpdateListener() = default;

    virtual void stepStarted(const UpdateStep& step) = 0;
    virtual void stepsCompleted() = 0;
    virtual void bytesWritten(int32_t done, int32_t total) = 0;
    virtual void noticeShown(const Notice& notice) = 0;
    virtual void controlsReleased(ControlsBack controls) = 0;

    // The exchanges as they happen, for a transcript; a front that keeps none ignores them.
    virtual void requestSent(std::span<const uint8_t> /*body*/) {}
    virtual void replyDecoded(int32_t /*status*/) {}
    virtual void replyWaitTimedOut(int /*pollLimit*/) {}
};
