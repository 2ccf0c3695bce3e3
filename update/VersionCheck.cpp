/*
 * Identifies the device, reads its version tags and reports them beside those of the images. Both
 * ways out of the check release controls, so the front is not left waiting.
 */
#include "device/DeviceFirmData.h"
#include "update/UpdateEngine.h"

#include <array>

void UpdateEngine::checkVersions()
{
    if (deviceLink.checkID() < 0)
    {
        // Without an identified device only the exit is given back; a later failure to read a tag
        // still releases everything.
        listener.controlsReleased(ControlsBack::exitOnly);
        return;
    }
    const auto report = readVersionReport();
    if (report)
        deviceLink.showInfo("Version", report->text().toStdString(), NoticeKind::versionReport);
    listener.controlsReleased(ControlsBack::all);
}

std::optional<VersionReport> UpdateEngine::readVersionReport()
{
    // The order the device is asked in; the report lists the regions in its own order.
    constexpr std::array readOrder{RomRegion::System, RomRegion::SubSystem, RomRegion::Boot,
                                   RomRegion::Dsp, RomRegion::Cpld};
    VersionReport report;
    for (const int region : readOrder)
    {
        TagBytes imageTag{};
        firmware.getRomVersion(region, imageTag.data());
        TagBytes deviceTag{};
        // One failed read drops the whole report, so a partly filled one is not shown.
        if (deviceLink.getDeviceVersion(region, deviceTag.data()) < 0)
            return std::nullopt;
        report.set(region, deviceTag, imageTag);
    }
    return report;
}
