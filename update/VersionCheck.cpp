/*
 * Runs the version check and holds the identification that both whole runs begin with. The check
 * reads the device region by region into one report, hands that to the listener and then shows it
 * as a box. An empty optional means "go on" from endedAtIdentification(), but "no report" from
 * readVersionReport().
 */
#include "device/DeviceFirmData.h"
#include "update/NoticeTexts.h"
#include "update/UpdateEngine.h"

#include <array>

RunOutcome UpdateEngine::checkVersions()
{
    if (const auto ended = endedAtIdentification())
        return *ended;
    const auto report = readVersionReport();
    // The stop comes first, so a read it cut short ends as stopped and not as failed.
    if (shouldExit())
        return RunOutcome::stopped;
    if (!report)
        return RunOutcome::failed;
    listener.versionsRead(*report);
    deviceLink.showInfo(NoticeText::versionReportTitle, report->text().toStdString(),
                        NoticeKind::versionReport);
    return RunOutcome::completed;
}

std::optional<RunOutcome> UpdateEngine::endedAtIdentification()
{
    // With the stop already raised, no identity request is made.
    if (shouldExit())
        return RunOutcome::stopped;
    if (deviceLink.checkID() < 0)
        return RunOutcome::identificationFailed;
    // A stop raised while the identity request waited ends it without a box.
    if (shouldExit())
        return RunOutcome::stopped;
    return std::nullopt;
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
        // One failed read drops the whole report, including the regions already read.
        if (deviceLink.getDeviceVersion(region, deviceTag.data()) < 0)
            return std::nullopt;
        report.set(region, deviceTag, imageTag);
    }
    return report;
}
