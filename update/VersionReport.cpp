#include "update/VersionReport.h"

#include "firmware/FirmwareImages.h"
#include "firmware/VersionTag.h"

namespace
{
// The tag as zero-terminated text: a zero byte ends it early, as it ends the report's text of a
// tag; any other byte that is not printable ASCII is shown as '?', so that a damaged tag cannot
// break the report's lines or columns.
juce::String shown(const TagBytes& tag)
{
    if (tag[0] == 0xFF)
        return VersionTag::unavailable;
    juce::String text;
    for (size_t i = 0; i < VersionTag::length && tag[i] != 0; ++i)
        text << (tag[i] >= 0x20 && tag[i] < 0x7F ? static_cast<char>(tag[i]) : '?');
    return text;
}
} // namespace

juce::String tagText(const TagBytes& tag)
{
    return shown(tag);
}

void VersionReport::set(int region, const TagBytes& deviceTag, const TagBytes& imageTag)
{
    // The report lists the regions in image-slot order.
    const int line = imageSlotForRegion(region);
    if (line < 0)
        return;
    lines[static_cast<size_t>(line)] = {shown(deviceTag), shown(imageTag)};
}

juce::String VersionReport::text() const
{
    static const char* const heads[] = {"BOOT:\t\t", "MAIN:\t\t", "UPDATER: \t", "DSP:\t\t\t",
                                        "CPLD:\t\t"};
    juce::String report;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        report << heads[i] << lines[i].device << " -> " << lines[i].image;
        if (i + 1 < lines.size())
            report << " \n";
    }
    return report;
}
