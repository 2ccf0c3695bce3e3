#include "update/CheckVersionThread.h"

#include "ui/MainComponent.h"
#include "update/VersionReport.h"

#include <array>

void CheckVersionThread::run()
{
    auto& panel = *owner;
    if (panel.checkID() < 0)
    {
        panel.setExitButtonStatus(1);
        return;
    }

    // The order the device is asked in; the report lists the regions in its own order.
    constexpr std::array readOrder{RomRegion::System, RomRegion::SubSystem, RomRegion::Boot,
                                   RomRegion::Dsp, RomRegion::Cpld};
    VersionReport report;
    for (const int region : readOrder)
    {
        TagBytes imageTag{};
        panel.getRomVersion(region, imageTag.data());
        TagBytes deviceTag{};
        if (panel.getDeviceVersion(region, deviceTag.data()) < 0)
        {
            panel.setAllButtonStatus(1);
            return;
        }
        report.set(region, deviceTag, imageTag);
    }

    panel.showInfo("Version", report.text());
    panel.setAllButtonStatus(1);
}
