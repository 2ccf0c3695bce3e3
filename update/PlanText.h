#pragma once

#include "update/UpdatePlan.h"

#include <cstdint>
#include <string>

// The plan as the user is asked to confirm it, one line per region and the total, each line ending
// in a newline:
//   Update plan:
//     BOOT     1.00 -> 1.10  write 131072 bytes
//     DSP      1.10 -> 1.10  unchanged
//   Total: 4 regions, 2863104 bytes
// A device tag that was not read (System's) shows as "(not read)".
std::string planText(const UpdatePlan& plan);

// The bytes the plan writes to `region`: 0 when it leaves it unchanged.
uint32_t plannedBytes(const UpdatePlan& plan, int region);
