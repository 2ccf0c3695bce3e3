#include "emulator/demo/DemoSeams.h"

#include "emulator/lib/CombinedMidiPorts.h"
#include "emulator/lib/RealTimeClock.h"
#include "emulator/lib/VirtualDeviceLink.h"
#include "platform/JuceMessageBoxes.h"
#include "platform/JuceMidiPorts.h"
#include "platform/ResourceDirectory.h"
#include "platform/ThreadSleeper.h"

namespace
{
// Declared in the order they must be built; destroyed in reverse, the clock first.
struct EmulatedRig
{
    VirtualMidiPorts virtualPorts;
    EmulatedDevice device;
    RealTimeClock clock{device};
    JuceMidiPorts systemPorts;
    CombinedMidiPorts ports{virtualPorts, systemPorts};

    EmulatedRig() { connectToVirtualPorts(device, virtualPorts); }
};
} // namespace

Seams demoSeams()
{
    static EmulatedRig rig;
    static JuceMessageBoxes messageBoxes;
    static ThreadSleeper sleeper;
    static const ResourceDirectory resources(ResourceDirectory::applicationResourceDirectory());
    return {rig.ports, messageBoxes, sleeper, resources};
}
