#include "panel/PanelControls.h"

PanelControls PanelControls::opened(bool haveBothLists)
{
    PanelControls controls;
    controls.listsRescanned(haveBothLists);
    return controls;
}

PanelControls PanelControls::ended()
{
    return {false, false, false, false, false, false, false};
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

void PanelControls::runEnded(Worker worker, RunOutcome outcome)
{
    if (worker == Worker::versionCheck)
    {
        buttonsBack(outcome != RunOutcome::identificationFailed);
        return;
    }
    if (outcome == RunOutcome::declined)
    {
        inputList = outputList = true;
        buttonsBack(true);
        return;
    }
    buttonsBack(false);
}

void PanelControls::buttonsBack(bool all)
{
    exit = true;
    if (all)
        execute = versionCheck = rescan = true;
}
