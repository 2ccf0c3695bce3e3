/*
 * Puts the engine on ports that answer within the send itself. A frame goes to `respond`, which
 * may call deliver() and so have the reply decoded before the send returns; no queue or clock lies
 * between. Notices are kept for the test to compare.
 */
#include "support/LinkRig.h"

#include "support/RigPorts.h"

#include <ostream>

namespace testSupport
{
ShownNotice errorNotice(const std::string& text)
{
    return {NoticeIcon::warning, "ERROR", text};
}

void PrintTo(const ShownNotice& notice, std::ostream* os)
{
    *os << (notice.icon == NoticeIcon::warning ? "warning" : "information") << " \"" << notice.title
        << "\": \"" << notice.text << '"';
}

LinkRig::LinkRig()
    : engine(
          sleeper, [this] { return stopRaised; }, *this)
{
}

LinkRig::~LinkRig()
{
    // The body runs before members are destroyed, so the ports close while the rig's state still
    // exists.
    engine.link().closePorts();
}

bool LinkRig::openPorts()
{
    return engine.link().openPorts(*this, 0, 0) == DeviceLink::PortsOpened::both;
}

void LinkRig::deliver(const Bytes& reply)
{
    // Does nothing until openInput() has stored a callback.
    if (inputCallback != nullptr)
        inputCallback->handleIncomingMidiMessage(input, rawMessage(reply));
}

std::unique_ptr<MidiInputPort> LinkRig::otherInput()
{
    // Leaves `input` and the callback as they are, so the new port differs from the one deliver()
    // names as its source.
    return std::make_unique<RigInput>();
}

void LinkRig::noticeShown(const Notice& notice)
{
    notices.push_back({notice.icon, notice.title, notice.text});
}

std::unique_ptr<MidiInputPort> LinkRig::openInput(int, MidiInputPortCallback& callback)
{
    auto port = std::make_unique<RigInput>();
    input = port.get();
    inputCallback = &callback;
    return port;
}

std::unique_ptr<MidiOutputPort> LinkRig::openOutput(int)
{
    return std::make_unique<RigOutput>(
        [this](const juce::MidiMessage& message)
        {
            if (respond)
                respond(message);
        });
}
} // namespace testSupport
