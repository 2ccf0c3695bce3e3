#include "panel/RunStart.h"

#include "panel/PanelTexts.h"

const char* openPortsForRun(DeviceLink& link, MidiPortSystem& midi, int input, int output)
{
    switch (link.openPorts(midi, input, output))
    {
    case DeviceLink::PortsOpened::inputFailed:
        return PanelText::inputWillNotOpen;
    case DeviceLink::PortsOpened::outputFailed:
        // Every request goes out through the output: without it no worker may start.
        return PanelText::outputWillNotOpen;
    case DeviceLink::PortsOpened::both:
        break;
    }
    return nullptr;
}
