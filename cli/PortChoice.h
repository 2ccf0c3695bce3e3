#pragma once

#include "panel/DevicePortName.h"

#include <optional>
#include <string>
#include <vector>

// One port picked from a list of names, or why none could be.
struct PortPick
{
    std::optional<int> index;
    std::string problem;
};

// `wanted` is an index into `names` or a part of a name in any case; without it the one name that
// holds "QTR-4" is taken. `kind` ("input" or "output") words the problem.
PortPick pickPort(const std::vector<std::string>& names, const std::optional<std::string>& wanted,
                  const std::string& kind);

// The list "ports" prints, also shown beneath a port problem.
std::string portListing(const std::vector<std::string>& inputs,
                        const std::vector<std::string>& outputs);
