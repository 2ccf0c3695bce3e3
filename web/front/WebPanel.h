#pragma once

#include "panel/PanelControls.h"
#include "platform/web/WallClockSleeper.h"
#include "platform/web/WebMidiPorts.h"
#include "update/KeptTranscript.h"
#include "update/TranscribingListener.h"
#include "update/Transcript.h"
#include "update/UpdateEngine.h"

#include <optional>
#include <string>

// The updater's panel in the page: the same engine, controls and words as the window, shown by the
// page's script. Runs on the page's main thread; a run suspends in the engine's waits and boxes
// (Asyncify) and the page stays live meanwhile. It keeps the session's transcript, as qtr4-cli
// --log writes it, for the page's "Save the log".
class WebPanel : private UpdateListener
{
public:
    WebPanel();

    // Starts the transcript with the updater and `browser` (its name and version, nothing more)
    // and lists the ports. The images are still arriving: until imagesIn(), no run can start.
    void open(const std::string& browser);
    // Loads the image the page has stored in `slot` whole; one that cannot be used is a box.
    void checkImage(int slot);
    // Every image has arrived (or will not): the runs can start where the ports allow.
    void imagesIn();
    // "Rescan Device".
    void rescan();
    // A device plugged in or out: the lists follow it, the enabled states stay the window's.
    void portsChanged();
    void versionCheck(int input, int output);
    void execute(int input, int output);
    // Closes the ports and ends the session: nothing more reaches the device.
    void exit();
    // The transcript so far; it stays valid until the next call.
    const char* transcriptText();

    // The folder the page stores the fetched images in.
    static constexpr const char* imageFolder = "/images";

private:
    bool startRun(PanelControls::Worker worker, int input, int output);
    void runEnded(PanelControls::Worker worker, RunOutcome outcome);
    // Lists the ports again and shows them; true when both lists hold one.
    bool showLists();
    void showControls();
    // A port's name as the transcript gives it: only the device's own names are written.
    std::string portForTranscript(const juce::StringArray& names, int index) const;

    void stepStarted(const UpdateStep& step) override;
    void stepsCompleted() override;
    void bytesWritten(int32_t done, int32_t total) override;
    void noticeShown(const Notice& notice) override;
    // The page's confirmation: a page can be closed, or its browser may cut long messages (Linux),
    // so nothing is erased before the person has seen the plan and agreed to it.
    bool approveUpdate(const UpdatePlan& plan) override;

    // A whole update is about 1,500 lines (70 KB) and a version check about 15, so a session keeps
    // every line unless its update sends most packets several times, or it runs a thousand
    // checks; past 20,000 lines (under 2 MB) the start and the latest lines stay.
    KeptTranscript kept{5000, 15000};
    Transcript transcript{[this](const std::string& line) { kept.add(line); }};
    std::string savedText;
    WebMidiPorts midi;
    WallClockSleeper sleeper = WallClockSleeper::inBrowser();
    bool stopRaised = false;
    // The page fetches the images while the person chooses the ports; the runs need them.
    bool imagesArriving = true;
    TranscribingListener reports{*this, [this] { return stopRaised; }, &transcript};
    UpdateEngine engine;
    PanelControls controls;
    // While a run lasts, the text of the last box it showed ("" before any); none outside a run.
    std::optional<std::string> runShown;
    // What the device holds once the plan the person agreed to last has been carried out.
    std::string versionsAfterApprovedPlan;
};
