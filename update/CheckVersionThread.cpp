#include "update/CheckVersionThread.h"

#include "update/UpdateEngine.h"

void CheckVersionThread::run()
{
    ended(engine.checkVersions());
}
