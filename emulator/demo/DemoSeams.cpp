/*
 * Builds the demo's seams once: an emulated device reachable through virtual ports, listed
 * together with the system's MIDI ports. The first demoSeams() call fixes the options; later calls
 * get references to the same objects, whatever they pass. demoDevice() then gives access to the
 * device in that same rig.
 */
#include "emulator/demo/DemoSeams.h"

#include "emulator/lib/RealTimeClock.h"
#include "emulator/transport/CombinedMidiPorts.h"
#include "emulator/transport/VirtualDeviceLink.h"
#include "platform/JuceMessageBoxes.h"
#include "platform/JuceMidiPorts.h"
#include "platform/ResourceDirectory.h"
#include "platform/ThreadSleeper.h"

namespace emulator
{
namespace
{
// Declared in the order they must be built; destroyed in reverse, the clock first.
struct EmulatedRig
{
    emulator::VirtualMidiPorts virtualPorts;
    EmulatedDevice device;
    RealTimeClock clock{device};
    JuceMidiPorts systemPorts;
    emulator::CombinedMidiPorts ports{virtualPorts, systemPorts};

    explicit EmulatedRig(const EmulatorOptions& options) : device(options.settings)
    {
        applyFaultOptions(device, options);
        emulator::connectToVirtualPorts(device, virtualPorts, options.portName);
    }
};

EmulatedRig* builtRig = nullptr;
} // namespace

EmulatedDevice* demoDevice()
{
    return builtRig != nullptr ? &builtRig->device : nullptr;
}

Seams demoSeams(const EmulatorOptions& options)
{
    static EmulatedRig rig(options);
    // Set after the rig's constructor has returned, so demoDevice() never hands out a half-built
    // device.
    builtRig = &rig;
    static JuceMessageBoxes messageBoxes;
    static ThreadSleeper sleeper;
    static const ResourceDirectory resources(ResourceDirectory::applicationResourceDirectory());
    return {rig.ports, messageBoxes, sleeper, resources};
}
} // namespace emulator
