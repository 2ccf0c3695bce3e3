#pragma once

#include "emulator/transport/VirtualMidiPorts.h"
#include "support/CountingSleeper.h"
#include "support/MainComponentProbe.h"
#include "support/MessagePump.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TempResourceDirectory.h"
#include "ui/MainComponent.h"

#include <gtest/gtest.h>

namespace testSupport
{
// A panel built on test seams: virtual MIDI ports, recorded message boxes, a counting sleeper
// and an empty temporary resource directory. Ports are added before makePanel().
class PanelFixture : public testing::Test
{
protected:
    MainComponent& makePanel()
    {
        ownedPanel = std::make_unique<MainComponent>(
            Seams{ports, boxes, sleeper, resourceDirectory.resources()});
        return *ownedPanel;
    }

    MainComponentProbe probe() { return MainComponentProbe(*ownedPanel); }
    MainComponent& panel() { return *ownedPanel; }

    void click(juce::Button* button)
    {
        ASSERT_NE(button, nullptr);
        button->triggerClick();
        pumpFor(5);
    }

    void TearDown() override { ownedPanel.reset(); }

    emulator::VirtualMidiPorts ports;
    RecordingMessageBoxes boxes;
    CountingSleeper sleeper;
    TempResourceDirectory resourceDirectory;
    std::unique_ptr<MainComponent> ownedPanel;
};
} // namespace testSupport
