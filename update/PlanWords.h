#pragma once

#include "update/UpdatePlan.h"

#include <string>
#include <vector>

// The plan in words, a line per region, for a person who is asked to agree to it:
//   "BOOT: 1.00 now, 1.10 after the update"
//   "MAIN: rewritten by every update, 2.04 after it"
//   "DSP: 1.07, already up to date"
std::vector<std::string> planInWords(const UpdatePlan& plan);

// The versions on the device once `plan` has been carried out, as it wrote them:
// "BOOT 1.10, MAIN 2.04, UPDATER 1.32, DSP 1.07, CPLD 1.01". A region the plan neither read nor
// wrote is left out.
std::string versionsAfter(const UpdatePlan& plan);
