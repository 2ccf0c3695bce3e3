/*
 * Runs one version check; the thread ends when it returns.
 */
#include "update/CheckVersionThread.h"

#include "update/UpdateEngine.h"

void CheckVersionThread::run()
{
    engine.checkVersions();
}
