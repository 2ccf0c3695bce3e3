#pragma once

#include "device/DeviceLink.h"
#include "firmware/FirmwareImageSet.h"
#include "platform/ResourceLocator.h"
#include "platform/Sleeper.h"
#include "update/RunOutcome.h"
#include "update/UpdateListener.h"
#include "update/UpdatePlan.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace testSupport
{
class MainComponentProbe;
class LinkProbe;
} // namespace testSupport

// The updater without a window: the version check, the plan and the update, built on the link to
// the device and the shipped images, which it holds. It reports through its listener and obeys
// the stop its front raises (a worker thread's should-exit).
class UpdateEngine
{
public:
    static constexpr int imageCount = FirmwareImageSet::imageCount;

    UpdateEngine(Sleeper& sleeper, std::function<bool()> stopRaised, UpdateListener& listener);

    UpdateEngine(const UpdateEngine&) = delete;
    UpdateEngine& operator=(const UpdateEngine&) = delete;

    DeviceLink& link() { return deviceLink; }
    const DeviceLink& link() const { return deviceLink; }
    const FirmwareImageSet& images() const { return firmware; }
    bool shouldExit() const { return deviceLink.shouldExit(); }

    // Loads the images; each that cannot be used is a notice.
    void loadImages(const ResourceLocator& resources);
    // Loads the image in `slot` alone (a front that receives the images one by one).
    void loadImage(const ResourceLocator& resources, int slot);

    // "Version Check", whole: identify, read each region's version, show the report. Every front
    // runs it so; the stop is tested before and after each step.
    RunOutcome checkVersions();
    // "Execute", whole: identify, plan, ask the listener (with the plan in hand) whether to go
    // on, then begin, erase and write each planned region, and end the update.
    RunOutcome updateDevice();

private:
    // Tests reach the steps below and the counters through it; a front runs only the whole runs.
    friend class testSupport::MainComponentProbe;
    friend class testSupport::LinkProbe;

    // Null after a failure, its notice shown. The stop is no failure: a version read it cuts
    // short counts as read, so a plan still comes back, its device tags whatever the link's buffer
    // last held (null only when the stop cut a read's last attempt); updateDevice() tests the stop
    // before it uses the plan.
    std::optional<UpdatePlan> createRomProcessList();
    int update_RomErase(unsigned int address, unsigned int size);
    int update_RomWrite(unsigned int address, unsigned int, const unsigned char* data,
                        unsigned int dataSize);

    // Each region's tag on the device beside its image's; nothing after a failure.
    std::optional<VersionReport> readVersionReport();
    // Identifies the device: the outcome that ends the run there, or none once it is identified.
    std::optional<RunOutcome> endedAtIdentification();
    // Begin, the plan's steps, end; true once the device has accepted the end of the update.
    bool applyPlan(const UpdatePlan& plan);
    bool beginUpdate();
    bool endUpdate();
    // Sends the begin- or end-update command and waits for its status: 0, the device's refusal,
    // or none after the time-out, whose box has been shown.
    std::optional<int> exchangeUpdateCommand(unsigned char command, const char* timeOutText);
    int romProcedure(const UpdatePlan& plan);
    int erasePass(unsigned int address, unsigned int size);
    DeviceLink::ExchangeOutcome writeChunk(unsigned int address, int length,
                                           const unsigned char* data);

    Sleeper& sleeper;
    UpdateListener& listener;
    DeviceLink deviceLink;
    FirmwareImageSet firmware;
    // Bytes written of the running update's total; they count on across regions.
    int32_t totalBytes = 0;
    int32_t doneBytes = 0;
};
