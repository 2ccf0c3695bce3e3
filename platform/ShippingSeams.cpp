/*
 * Builds the real implementations on the first call and hands out references to those same
 * function-local statics on every later one.
 */
#include "platform/JuceMessageBoxes.h"
#include "platform/JuceMidiPorts.h"
#include "platform/ResourceDirectory.h"
#include "platform/Seams.h"
#include "platform/ThreadSleeper.h"

Seams shippingSeams()
{
    static JuceMidiPorts midi;
    static JuceMessageBoxes messageBoxes;
    static ThreadSleeper sleeper;
    static const ResourceDirectory resources(ResourceDirectory::applicationResourceDirectory());
    return {midi, messageBoxes, sleeper, resources};
}
