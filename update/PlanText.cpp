#include "update/PlanText.h"

#include "firmware/FirmwareImages.h"

#include <algorithm>

std::string planText(const UpdatePlan& plan)
{
    // The labels stand in a column wide enough for the longest and two spaces.
    constexpr size_t labelColumn = 9;
    std::string text = "Update plan:\n";
    int rewritten = 0;
    for (const auto& entry : plan.regions)
    {
        const std::string label = regionLabel(entry.region);
        text += "  " + label + std::string(labelColumn - std::min(label.size(), labelColumn), ' ');
        text += (entry.deviceTagRead ? tagText(entry.deviceTag).toStdString() : "(not read)") +
                " -> " + tagText(entry.imageTag).toStdString();
        if (!entry.rewritten)
        {
            text += "  unchanged\n";
            continue;
        }
        ++rewritten;
        text += "  write " + std::to_string(plannedBytes(plan, entry.region)) + " bytes\n";
    }
    text += "Total: " + std::to_string(rewritten) + " regions, " + std::to_string(plan.totalBytes) +
            " bytes\n";
    return text;
}

uint32_t plannedBytes(const UpdatePlan& plan, int region)
{
    uint32_t bytes = 0;
    for (const auto& step : plan.steps)
        if (step.type == 1 && step.region == region)
            bytes = step.dataSize;
    return bytes;
}
