/*
 * Builds the label's text; a type other than 0 reads as writing.
 */
#include "update/UpdateListener.h"

std::string stepLabel(const UpdateStep& step)
{
    return std::to_string(step.number) + "/" + std::to_string(step.count) + " " +
           (step.process.type == 0 ? "Erasing..." : "Writing...");
}
