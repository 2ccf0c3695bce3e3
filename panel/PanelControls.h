#pragma once

#include "device/LinkListener.h"

// Which of the panel's controls a person can use at each moment, and whether the hint that asks
// for a device is shown. The window and the web page both follow it.
struct PanelControls
{
    bool inputList = true;
    bool outputList = true;
    bool rescan = true;
    bool versionCheck = false;
    bool execute = false;
    bool exit = true;
    bool noDeviceHint = true;

    // As the panel opens: a run needs a port in each list.
    static PanelControls opened(bool haveBothLists);

    void listsRescanned(bool haveBothLists);

    enum class Worker
    {
        versionCheck,
        update
    };
    // Nothing may be pressed while a worker runs; a version check leaves the lists usable.
    void workerStarted(Worker worker);
    // The buttons a worker gives back as it ends; the lists stay as they are.
    void controlsReleased(ControlsBack controls);

    bool operator==(const PanelControls&) const = default;
};
