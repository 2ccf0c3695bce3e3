#pragma once

#include "update/RomProcess.h"
#include "update/VersionReport.h"

#include <cstdint>
#include <vector>

// One region as the plan saw it: its tag on the device (not read for System, which is always
// rewritten) beside its image's, and whether it is to be rewritten.
struct PlannedRegion
{
    int region = 0;
    bool deviceTagRead = false;
    TagBytes deviceTag{};
    TagBytes imageTag{};
    bool rewritten = false;
};

// The steps of an update, in order, with the bytes they write.
struct UpdatePlan
{
    std::vector<_RomProcess> steps;
    int32_t totalBytes = 0;
    std::vector<PlannedRegion> regions;
};
