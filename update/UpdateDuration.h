#pragma once

#include "update/UpdatePlan.h"

#include <chrono>

// How long `plan` takes on a typical QTR-4 (update/TypicalDevice.h): each erase, and each code
// packet on the wire and in the flash. Replies and the host's own time are left out, for they are
// small beside these.
std::chrono::milliseconds expectedDuration(const UpdatePlan& plan);
