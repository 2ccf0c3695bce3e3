#include "platform/QuitOnSignals.h"

// A system without quit signals asks the application to quit through JUCE itself.
class QuitOnSignals::Watcher
{
};

void QuitOnSignals::blockQuitSignals() {}
QuitOnSignals::QuitOnSignals() = default;
QuitOnSignals::~QuitOnSignals() = default;
