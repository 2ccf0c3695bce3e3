#pragma once

#include "platform/MessageBoxes.h"
#include "platform/MidiPorts.h"
#include "platform/ResourceLocator.h"
#include "platform/Sleeper.h"

// The outside world as the panel reaches it; tests hand in their own implementations.
struct Seams
{
    MidiPortSystem& midi;
    MessageBoxes& messageBoxes;
    Sleeper& sleeper;
    const ResourceLocator& resources;
};

// The implementations the shipping program uses; they live as long as the process.
Seams shippingSeams();
