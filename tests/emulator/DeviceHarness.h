#pragma once

#include "HandMadeRequests.h"
#include "emulator/lib/EmulatedDevice.h"

#include <gtest/gtest.h>

namespace testSupport
{
// An emulated device whose replies are collected in order.
class DeviceHarness : public testing::Test
{
protected:
    DeviceHarness() { attach(); }

    void rebuild(const emulator::DeviceSettings& settings)
    {
        device = std::make_unique<emulator::EmulatedDevice>(settings);
        attach();
    }

    // Sends a frame; returns the replies it produced at once.
    std::vector<Bytes> send(const Bytes& frame)
    {
        const auto before = replies.size();
        device->receive(frame);
        return {replies.begin() + static_cast<std::ptrdiff_t>(before), replies.end()};
    }

    // The status of the one status reply a request produced; -1 when there was none.
    int statusOf(const Bytes& frame)
    {
        const auto produced = send(frame);
        if (produced.size() != 1 || produced[0].size() != 7 || produced[0][4] != 0x00)
            return -1;
        return produced[0][5];
    }

    void beginUpdate() { ASSERT_EQ(statusOf(frames::beginUpdate()), 0); }

    std::vector<uint8_t> wholeFlash() const { return device->flashContents(); }

    std::unique_ptr<emulator::EmulatedDevice> device = std::make_unique<emulator::EmulatedDevice>();
    std::vector<Bytes> replies;

private:
    void attach()
    {
        device->setReplySink(
            [this](const juce::MidiMessage& reply)
            {
                const auto* data = reply.getRawData();
                replies.emplace_back(data, data + reply.getRawDataSize());
            });
    }
};
} // namespace testSupport
