#pragma once

#include "device/LinkListener.h"
#include "update/RomProcess.h"

#include <cstdint>
#include <string>

// The step of the plan being carried out, counted from 1.
struct UpdateStep
{
    int number = 0;
    int count = 0;
    _RomProcess process;
};

// The label a step is shown with, e.g. "2/4 Writing...".
std::string stepLabel(const UpdateStep& step);

// What the engine reports while it works: the link's reports, and the update's steps and bytes.
class UpdateListener : public LinkListener
{
public:
    virtual void stepStarted(const UpdateStep& step) = 0;
    virtual void stepsCompleted() = 0;
    virtual void bytesWritten(int32_t done, int32_t total) = 0;
};
