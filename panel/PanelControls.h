#pragma once

#include "update/RunOutcome.h"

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
    // Once the session has ended (the page's "Exit"): nothing can be pressed any more.
    static PanelControls ended();

    void listsRescanned(bool haveBothLists);

    enum class Worker
    {
        versionCheck,
        update
    };
    // Nothing may be pressed while a worker runs; a version check leaves the lists usable.
    void workerStarted(Worker worker);
    // What comes back as a run ends:
    // - a version check: every button, or only "Exit" when the device was not identified; the
    //   lists stay as they are;
    // - an update the person declined (nothing was begun): every control, as after a version
    //   check;
    // - any other end of an update: only "Exit", for a further update needs a new start.
    void runEnded(Worker worker, RunOutcome outcome);

    bool operator==(const PanelControls&) const = default;

private:
    void buttonsBack(bool all);
};
