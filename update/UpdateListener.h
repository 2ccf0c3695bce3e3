#pragma once

#include "device/LinkListener.h"
#include "update/RomProcess.h"

#include <cstdint>
#include <string>

struct UpdatePlan;
class VersionReport;

// The step of the plan being carried out, counted from 1.
struct UpdateStep
{
    int number = 0;
    int count = 0;
    _RomProcess process;
};

// The label a step is shown with, e.g. "2/4 Writing...".
std::string stepLabel(const UpdateStep& step);

// What the engine reports while it works: the link's reports, what it read and planned, and the
// update's steps and bytes; and the one question it asks.
class UpdateListener : public LinkListener
{
public:
    // Each region's version on the device beside its image's, before the report's notice.
    virtual void versionsRead(const VersionReport& /*report*/) {}
    // The plan, with or without steps, before anything is asked or erased.
    virtual void planMade(const UpdatePlan& /*plan*/) {}
    // Asked once a plan has steps and before anything is erased: true to go on. The front answers
    // in its own way; the engine waits for the answer on the thread it runs on.
    virtual bool approveUpdate(const UpdatePlan& plan) = 0;

    virtual void stepStarted(const UpdateStep& step) = 0;
    virtual void stepsCompleted() = 0;
    virtual void bytesWritten(int32_t done, int32_t total) = 0;
};
