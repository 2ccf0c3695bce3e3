/*
 * Carries the page's requests to the update engine and the engine's progress back to the page.
 * Both runs open their ports through startRun before calling the engine, which reports through the
 * listener overrides. What can be pressed is held in controls, and a change there reaches the page
 * only through showControls. The flag stopRaised, set by exit, is what the engine's stop callback
 * returns.
 */
#include "web/front/WebPanel.h"

#include "panel/PanelTexts.h"
#include "panel/RunStart.h"
#include "platform/ResourceDirectory.h"
#include "platform/TabbedColumns.h"
#include "web/front/PageImports.h"

// The engine is handed sleeper and a callback reading stopRaised, so both members must stay
// declared before it.
WebPanel::WebPanel()
    : engine(
          sleeper, [this] { return stopRaised; }, *this)
{
}

void WebPanel::open()
{
    engine.loadImages(ResourceDirectory(juce::File(imageFolder)));
    rescan();
}

void WebPanel::rescan()
{
    // One empty list is enough for false: two inputs and no output count as not having both.
    const bool haveBothLists = !midi.getInputNames().isEmpty() && !midi.getOutputNames().isEmpty();
    qtr_show_lists();
    controls.listsRescanned(haveBothLists);
    showControls();
}

bool WebPanel::startRun(PanelControls::Worker worker, int input, int output)
{
    if (const char* failure = openPortsForRun(engine.link(), midi, input, output))
    {
        showError(failure);
        return false;
    }
    // Comes after the ports have opened, so a failed start leaves the controls as they were.
    controls.workerStarted(worker);
    showControls();
    return true;
}

void WebPanel::versionCheck(int input, int output)
{
    if (startRun(PanelControls::Worker::versionCheck, input, output))
        engine.checkVersions();
}

void WebPanel::execute(int input, int output)
{
    if (!startRun(PanelControls::Worker::update, input, output))
        return;
    engine.updateDevice();
    // As in the window: after an update, whatever its end, only "Exit" comes back.
    controls.exit = true;
    showControls();
}

void WebPanel::exit()
{
    // Raised before the wait, so the engine's stop callback already returns true while the last
    // send ends; the ports close only after that.
    stopRaised = true;
    engine.link().waitForSendToEnd();
    engine.link().closePorts();
    // The session is over: nothing can be pressed any more.
    controls = {false, false, false, false, false, false, false};
    showControls();
}

void WebPanel::showControls()
{
    // With both lists and "Exit" enabled, for example, the sum is 1 + 2 + 32 = 35.
    const int bits = (controls.inputList ? inputListBit : 0) |
                     (controls.outputList ? outputListBit : 0) | (controls.rescan ? rescanBit : 0) |
                     (controls.versionCheck ? versionCheckBit : 0) |
                     (controls.execute ? executeBit : 0) | (controls.exit ? exitBit : 0);
    qtr_show_controls(bits, controls.noDeviceHint ? 1 : 0);
}

void WebPanel::showError(const char* text)
{
    if (!stopRaised)
        qtr_show_notice(1, PanelText::portErrorTitle, text, 0);
}

void WebPanel::stepStarted(const UpdateStep& step)
{
    qtr_show_step(stepLabel(step).c_str());
}

void WebPanel::stepsCompleted()
{
    qtr_show_step(PanelText::updateComplete);
}

void WebPanel::bytesWritten(int32_t done, int32_t total)
{
    // With nothing to write at all, the one accepted empty packet completes the update.
    const double fraction = total > 0 ? static_cast<double>(done) / total : 1.0;
    // 512 of 2048 bytes gives 0.25; a total of 0 gives 1.0 instead of dividing by zero.
    qtr_show_bytes(fraction, PanelText::byteCount(done, total).c_str());
}

void WebPanel::noticeShown(const Notice& notice)
{
    const bool report = notice.kind == NoticeKind::versionReport;
    const std::string text =
        report ? tabbedColumnsAsPlainText(juce::String(notice.text)).toStdString() : notice.text;
    qtr_show_notice(notice.icon == NoticeIcon::warning ? 1 : 0, notice.title.c_str(), text.c_str(),
                    report ? 1 : 0);
}

void WebPanel::controlsReleased(ControlsBack released)
{
    controls.controlsReleased(released);
    showControls();
}
