// Checks the emulated device's flash after a whole update, from the emulator's dump: each of the
// five regions holds exactly its image, and nothing else differs from the factory contents.
//   flash-dump-check DUMP RESOURCE_DIRECTORY
#include "device/DeviceFirmData.h"
#include "emulator/lib/DeviceSettings.h"
#include "emulator/lib/EmulatedFlash.h"
#include "emulator/lib/FlashCheck.h"
#include "emulator/lib/FlashMap.h"

#include <juce_core/juce_core.h>

#include <cstdio>

using namespace emulator;

namespace
{
struct ImageRegion
{
    const char* file;
    int regionCode;
};

// The files are checked and reported in this order. The call in main that checks the rest of the
// flash repeats these five region codes, so a region added here belongs in that list too.
constexpr ImageRegion images[] = {{"K905BOOT.BIN", RomRegion::Boot},
                                  {"K905MAIN.BIN", RomRegion::System},
                                  {"K905UPDATER.BIN", RomRegion::SubSystem},
                                  {"K905DSP.BIN", RomRegion::Dsp},
                                  {"K902CPLD.BIN", RomRegion::Cpld}};

// Prints one result line and returns the verdict, so that main can fold it into its total.
bool report(const char* what, const FlashCheck& check)
{
    std::printf("%s: %s\n", what, check ? "ok" : check.problem.toRawUTF8());
    return check.passed;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: flash-dump-check DUMP RESOURCE_DIRECTORY\n");
        return 2;
    }
    juce::MemoryBlock dump;
    // The dump is programmed from address 0 as one block, so it must be exactly as long as the
    // whole flash.
    if (!juce::File(argv[1]).loadFileAsData(dump) || dump.getSize() != flashSize)
    {
        std::fprintf(stderr, "%s is not a %u-byte flash dump\n", argv[1], flashSize);
        return 1;
    }
    EmulatedFlash flash;
    flash.program(0, {static_cast<const uint8_t*>(dump.getData()), dump.getSize()});
    // The baseline uses the tags of a default DeviceSettings, so the dump must come from a device
    // that started with those tags.
    const auto factory = EmulatedFlash::factory(DeviceSettings{}.factoryTags);

    bool passed = true;
    for (const auto& image : images)
    {
        juce::MemoryBlock bytes;
        const auto file = juce::File(argv[2]).getChildFile(image.file);
        // An unreadable image fails the run, but the loop goes on so that the other regions are
        // still reported.
        if (!file.loadFileAsData(bytes))
        {
            std::printf("%s: cannot be read\n", image.file);
            passed = false;
            continue;
        }
        // With &= the call on the right runs even after an earlier failure, whereas && would skip
        // it and lose its line.
        passed &= report(image.file, checkRegionHolds(flash, image.regionCode,
                                                      {static_cast<const uint8_t*>(bytes.getData()),
                                                       bytes.getSize()}));
    }
    passed &=
        report("outside the five regions",
               checkOnlyRegionsChanged(flash, factory,
                                       {RomRegion::Boot, RomRegion::System, RomRegion::SubSystem,
                                        RomRegion::Dsp, RomRegion::Cpld}));
    passed &= report("Pcie region", checkPcieUntouched(flash, factory));
    // Exit code 1 covers a failed check as well as an unreadable dump; 2 is kept for wrong usage.
    return passed ? 0 : 1;
}
