/*
 * Switches the panel's control flags as port lists are rescanned and workers start and end.
 */
#include "panel/PanelControls.h"

PanelControls PanelControls::opened(bool haveBothLists)
{
    PanelControls controls;
    controls.listsRescanned(haveBothLists);
    return controls;
}

void PanelControls::listsRescanned(bool haveBothLists)
{
    execute = haveBothLists;
    versionCheck = haveBothLists;
    noDeviceHint = !haveBothLists;
}

void PanelControls::workerStarted(Worker worker)
{
    execute = exit = versionCheck = rescan = false;
    // The lists stay usable only for a version check; an update locks them.
    inputList = outputList = worker == Worker::versionCheck;
}

void PanelControls::controlsReleased(ControlsBack controls)
{
    exit = true;
    // Any other value gives back only `exit`.
    if (controls == ControlsBack::all)
        execute = versionCheck = rescan = true;
}
