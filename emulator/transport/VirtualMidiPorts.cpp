/*
 * Passes MIDI between in-process ports, with one mutex guarding all state and one condition
 * variable announcing its changes. send() runs an output's handler on the calling thread, while
 * deliver() queues a message that deliveryLoop() later hands to the open input's callback on the
 * delivery thread. Handlers and callbacks run with the mutex released, so they can call back into
 * the ports. `delivering` marks a callback in progress, and stop(), detach() and waitUntilIdle()
 * wait for it to clear. A port position is an index into a vector that only grows, so it stays
 * valid.
 */
#include "emulator/transport/VirtualMidiPorts.h"

namespace emulator
{
class VirtualMidiPorts::InputPort : public MidiInputPort
{
public:
    InputPort(VirtualMidiPorts& ownerPorts, int index, MidiInputPortCallback& target)
        : ports(ownerPorts), position(index), callback(target)
    {
    }
    // detach() waits for a running callback, so neither the port nor its callback reference goes
    // away while the delivery thread is using them.
    ~InputPort() override { ports.detach(this); }

    void start() override
    {
        const std::lock_guard lock(ports.mutex);
        started = true;
    }
    void stop() override
    {
        // Must not be called from within an input callback: `delivering` stays true until that
        // callback returns, so the wait would never end.
        std::unique_lock lock(ports.mutex);
        started = false;
        // A delivery already under way finishes before stop() returns.
        ports.changed.wait(lock, [this] { return !ports.delivering; });
    }

    VirtualMidiPorts& ports;
    const int position;
    MidiInputPortCallback& callback;
    bool started = false; // guarded by ports.mutex
};

class VirtualMidiPorts::OutputPort : public MidiOutputPort
{
public:
    OutputPort(VirtualMidiPorts& ownerPorts, int index) : ports(ownerPorts), position(index) {}
    ~OutputPort() override { ports.closeOutput(position); }

    void sendMessageNow(const juce::MidiMessage& message) override
    {
        ports.send(position, message);
    }

private:
    VirtualMidiPorts& ports;
    const int position;
};

// `deliveryThread` is the last member declared, so the mutex, queue and flags exist before the
// loop first touches them.
VirtualMidiPorts::VirtualMidiPorts() : deliveryThread([this] { deliveryLoop(); }) {}

VirtualMidiPorts::~VirtualMidiPorts()
{
    {
        const std::lock_guard lock(mutex);
        // Set under the mutex so that the loop cannot miss it between testing its condition and
        // going to sleep. Messages still queued are discarded.
        quitting = true;
    }
    changed.notify_all();
    deliveryThread.join();
}

int VirtualMidiPorts::addInput(const juce::String& name)
{
    const std::lock_guard lock(mutex);
    inputs.push_back({name});
    return static_cast<int>(inputs.size()) - 1;
}

int VirtualMidiPorts::addOutput(const juce::String& name, OutputHandler handler)
{
    const std::lock_guard lock(mutex);
    outputs.push_back({name, std::move(handler)});
    return static_cast<int>(outputs.size()) - 1;
}

void VirtualMidiPorts::setInputOpenable(int input, bool canOpen)
{
    const std::lock_guard lock(mutex);
    // at() throws std::out_of_range for a position that was never handed out. Closing a port this
    // way affects later opens only; one already open keeps working.
    inputs.at(static_cast<size_t>(input)).openable = canOpen;
}

void VirtualMidiPorts::setOutputOpenable(int output, bool canOpen)
{
    const std::lock_guard lock(mutex);
    outputs.at(static_cast<size_t>(output)).openable = canOpen;
}

void VirtualMidiPorts::deliver(int input, const juce::MidiMessage& message)
{
    {
        const std::lock_guard lock(mutex);
        // The position is not checked here; the loop drops a message whose position matches no
        // input.
        queue.push_back({input, message});
    }
    changed.notify_all();
}

void VirtualMidiPorts::waitUntilIdle()
{
    std::unique_lock lock(mutex);
    // Both conditions are needed: the queue is already empty while the last message is still in
    // its callback.
    changed.wait(lock, [this] { return queue.empty() && !delivering; });
}

int VirtualMidiPorts::inputOpenCount(int input) const
{
    const std::lock_guard lock(mutex);
    return inputs.at(static_cast<size_t>(input)).opens;
}

int VirtualMidiPorts::outputOpenCount(int output) const
{
    const std::lock_guard lock(mutex);
    return outputs.at(static_cast<size_t>(output)).opens;
}

int VirtualMidiPorts::openInputs() const
{
    const std::lock_guard lock(mutex);
    int count = 0;
    for (const auto& entry : inputs)
        count += entry.open != nullptr ? 1 : 0;
    return count;
}

int VirtualMidiPorts::openOutputs() const
{
    const std::lock_guard lock(mutex);
    int count = 0;
    // `live` counts ports open now, and one output can contribute several; `opens` counts every
    // successful open and never falls.
    for (const auto& entry : outputs)
        count += entry.live;
    return count;
}

juce::StringArray VirtualMidiPorts::getInputNames()
{
    const std::lock_guard lock(mutex);
    juce::StringArray names;
    for (const auto& entry : inputs)
        names.add(entry.name);
    return names;
}

juce::StringArray VirtualMidiPorts::getOutputNames()
{
    const std::lock_guard lock(mutex);
    juce::StringArray names;
    for (const auto& entry : outputs)
        names.add(entry.name);
    return names;
}

std::unique_ptr<MidiInputPort> VirtualMidiPorts::openInput(int index,
                                                           MidiInputPortCallback& callback)
{
    const std::lock_guard lock(mutex);
    if (!juce::isPositiveAndBelow(index, static_cast<int>(inputs.size())))
        return nullptr;
    auto& entry = inputs[static_cast<size_t>(index)];
    // An input has at most one open port at a time, so a second open fails until the first port is
    // destroyed. Failed attempts are not counted in `opens`.
    if (!entry.openable || entry.open != nullptr)
        return nullptr;
    auto port = std::make_unique<InputPort>(*this, index, callback);
    // The entry keeps a plain pointer while the caller owns the port; the port's destructor clears
    // it through detach(). Nothing arrives until start() is called.
    entry.open = port.get();
    ++entry.opens;
    return port;
}

std::unique_ptr<MidiOutputPort> VirtualMidiPorts::openOutput(int index)
{
    const std::lock_guard lock(mutex);
    if (!juce::isPositiveAndBelow(index, static_cast<int>(outputs.size())))
        return nullptr;
    auto& entry = outputs[static_cast<size_t>(index)];
    if (!entry.openable)
        return nullptr;
    ++entry.opens;
    ++entry.live;
    return std::make_unique<OutputPort>(*this, index);
}

void VirtualMidiPorts::detach(InputPort* port)
{
    std::unique_lock lock(mutex);
    // The flag is shared by all inputs, so this also waits for a callback that belongs to another
    // input.
    changed.wait(lock, [this] { return !delivering; });
    auto& entry = inputs[static_cast<size_t>(port->position)];
    if (entry.open == port)
        entry.open = nullptr;
}

void VirtualMidiPorts::send(int output, const juce::MidiMessage& message)
{
    // The handler is copied out and called unlocked: a device that replies at once calls
    // deliver(), which takes this same non-recursive mutex and would otherwise deadlock.
    OutputHandler handler;
    {
        const std::lock_guard lock(mutex);
        handler = outputs[static_cast<size_t>(output)].handler;
    }
    if (handler)
        handler(message);
}

void VirtualMidiPorts::closeOutput(int output)
{
    const std::lock_guard lock(mutex);
    --outputs[static_cast<size_t>(output)].live;
}

void VirtualMidiPorts::deliveryLoop()
{
    std::unique_lock lock(mutex);
    for (;;)
    {
        changed.wait(lock, [this] { return quitting || !queue.empty(); });
        // Tested before the queue is looked at, so shutdown does not wait for the backlog.
        if (quitting)
            return;
        auto next = std::move(queue.front());
        queue.pop_front();
        // The port is looked up when the message's turn comes, not when it was queued, so a
        // message queued before the input was opened can still reach it.
        InputPort* target = nullptr;
        if (juce::isPositiveAndBelow(next.input, static_cast<int>(inputs.size())))
            target = inputs[static_cast<size_t>(next.input)].open;
        if (target != nullptr && target->started)
        {
            // Set in the same locked stretch that popped the message, so no waiter can see an
            // empty queue with nothing in delivery. It also keeps `target` alive while the mutex
            // is released.
            delivering = true;
            lock.unlock();
            target->callback.handleIncomingMidiMessage(target, next.message);
            lock.lock();
            delivering = false;
        }
        // Dropped messages are announced too, otherwise waitUntilIdle() could sleep on after the
        // last one.
        changed.notify_all();
    }
}
} // namespace emulator
