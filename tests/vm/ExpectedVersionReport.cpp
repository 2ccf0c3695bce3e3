// Prints the "Version" report the window shows for the emulated QTR-4 as it leaves the factory
// beside the shipped images, in the columns a terminal shows, followed by a line end: what
// `qtr4-cli check` must print.
//   expected-version-report RESOURCE_DIRECTORY
#include "emulator/lib/DeviceSettings.h"
#include "firmware/FirmwareImages.h"
#include "presentation/TabbedColumns.h"
#include "update/VersionReport.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: expected-version-report RESOURCE_DIRECTORY\n");
        return 2;
    }
    const emulator::DeviceSettings device;
    VersionReport report;
    for (const auto& image : firmwareImages)
    {
        juce::MemoryBlock bytes;
        const auto file = juce::File(argv[1]).getChildFile(juce::String(image.name) + ".BIN");
        if (!file.loadFileAsData(bytes) || bytes.getSize() < VersionTag::distanceFromEnd)
        {
            std::fprintf(stderr, "cannot read the tag of %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
        const auto* tag = static_cast<const unsigned char*>(bytes.getData()) + bytes.getSize() -
                          VersionTag::distanceFromEnd;
        TagBytes imageTag{};
        std::copy_n(tag, VersionTag::length, imageTag.begin());
        TagBytes deviceTag{};
        const auto& factoryTag = device.factoryTags.at(image.region);
        std::copy(factoryTag.begin(), factoryTag.end(), deviceTag.begin());
        report.set(image.region, deviceTag, imageTag);
    }
    std::printf("%s\n", tabbedColumnsAsPlainText(report.text()).toRawUTF8());
    return 0;
}
