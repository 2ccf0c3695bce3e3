#include "ui/MainComponent.h"

void MainComponent::loadImages() {}
