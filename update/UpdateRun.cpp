#include "ui/MainComponent.h"

void MainComponent::run() {}
