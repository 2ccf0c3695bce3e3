#include "update/PlanWords.h"

#include "firmware/FirmwareImages.h"

#include <cstring>
#include <optional>

namespace
{
std::string tag(const TagBytes& bytes)
{
    return tagText(bytes).toStdString();
}

std::string regionInWords(const PlannedRegion& entry)
{
    const std::string label = std::string(regionLabel(entry.region)) + ": ";
    if (entry.rewritten)
        return label +
               (entry.deviceTagRead
                    ? tag(entry.deviceTag) + " now, " + tag(entry.imageTag) + " after the update"
                    : "rewritten by every update, " + tag(entry.imageTag) + " after it");
    if (!entry.deviceTagRead)
        return label + "left as it is: its image could not be loaded";
    if (std::memcmp(entry.deviceTag.data(), entry.imageTag.data(), VersionTag::length) == 0)
        return label + tag(entry.deviceTag) + ", already up to date";
    return label + tag(entry.deviceTag) + " now, left as it is: its image could not be loaded";
}

std::optional<std::string> versionAfter(const PlannedRegion& entry)
{
    if (entry.rewritten)
        return tag(entry.imageTag);
    if (entry.deviceTagRead)
        return tag(entry.deviceTag);
    return std::nullopt;
}
} // namespace

std::vector<std::string> planInWords(const UpdatePlan& plan)
{
    std::vector<std::string> lines;
    for (const auto& entry : plan.regions)
        lines.push_back(regionInWords(entry));
    return lines;
}

std::string versionsAfter(const UpdatePlan& plan)
{
    std::string text;
    for (const auto& entry : plan.regions)
        if (const auto version = versionAfter(entry))
            text += (text.empty() ? "" : ", ") + std::string(regionLabel(entry.region)) + " " +
                    *version;
    return text;
}
