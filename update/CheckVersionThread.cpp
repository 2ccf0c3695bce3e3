#include "update/CheckVersionThread.h"

#include "ui/MainComponent.h"

void CheckVersionThread::run() {}
