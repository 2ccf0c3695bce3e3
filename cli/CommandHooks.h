#pragma once

struct UpdatePlan;
class VersionReport;

// What the command itself does with the engine's findings and its question; the console shows
// everything else the engine reports. Called on the engine's worker.
class CommandHooks
{
public:
    virtual ~CommandHooks() = default;
    virtual void versionsRead(const VersionReport& report) = 0;
    virtual void planMade(const UpdatePlan& plan) = 0;
    virtual bool approveUpdate(const UpdatePlan& plan) = 0;
};
