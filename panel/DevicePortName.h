#pragma once

#include <string>

// The text a QTR-4's port names hold. A front starts its lists on the first port whose name holds
// it, and the command line picks the one port that does.
inline constexpr const char* deviceNameMark = "QTR-4";

// True when `name` holds `part`, in any case.
bool nameHolds(const std::string& name, const std::string& part);

bool namesTheDevice(const std::string& portName);
