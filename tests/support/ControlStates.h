/*
 * Takes a snapshot of the panel's six enabled flags that can be compared and printed, so one
 * assertion covers them all and a failure shows each flag by name.
 */
#pragma once

#include "ui/MainComponent.h"

#include <ostream>

namespace testSupport
{
// Which of the panel's controls are enabled, compared as one value.
struct ControlStates
{
    bool execute, exit, rescan, versionCheck, inputList, outputList;
    bool operator==(const ControlStates&) const = default;

    static ControlStates of(const MainComponent& panel)
    {
        // The values are matched by position to the fields above; as all are bool, a wrong order
        // would still compile.
        return {panel.getExecuteButton()->isEnabled(),  panel.getExitButton()->isEnabled(),
                panel.getRescanButton()->isEnabled(),   panel.getVersionCheckButton()->isEnabled(),
                panel.getInputDeviceBox()->isEnabled(), panel.getOutputDeviceBox()->isEnabled()};
    }
};

inline std::ostream& operator<<(std::ostream& os, const ControlStates& s)
{
    return os << "execute=" << s.execute << " exit=" << s.exit << " rescan=" << s.rescan
              << " versionCheck=" << s.versionCheck << " inputList=" << s.inputList
              << " outputList=" << s.outputList;
}

inline constexpr ControlStates allEnabled{true, true, true, true, true, true};
} // namespace testSupport
