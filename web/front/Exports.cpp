// The engine's entry points for the page's script. Those that run the engine (open, the two
// runs) may suspend and are called with {async: true}.

#include "device/CodePacketFrame.h"
#include "firmware/FirmwareImages.h"
#include "firmware/MyMacUtility.h"
#include "panel/DevicePortName.h"
#include "panel/PanelTexts.h"
#include "panel/ProgressBarText.h"
#include "platform/web/WebMidiPorts.h"
#include "update/NoticeTexts.h"
#include "web/front/PageImports.h"
#include "web/front/WebPanel.h"

#include <emscripten/emscripten.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace
{
std::unique_ptr<WebPanel> panel;

struct NamedText
{
    const char* key;
    std::string text;
};

// The engine's facts and words that the page's script uses: in its own texts, for the enabled
// state of each control (qtr_show_controls), and for the bar.
const NamedText pageFacts[] = {
    {"codePacketBytes", std::to_string(CodePacketFrame::largestFrameBytes)},
    {"transferError", NoticeText::transferError},
    {"updateComplete", PanelText::updateComplete},
    {"inputListBit", std::to_string(inputListBit)},
    {"outputListBit", std::to_string(outputListBit)},
    {"rescanBit", std::to_string(rescanBit)},
    {"versionCheckBit", std::to_string(versionCheckBit)},
    {"executeBit", std::to_string(executeBit)},
    {"exitBit", std::to_string(exitBit)},
    {"barFillInset", std::to_string(ProgressBarText::fillInset)},
};
} // namespace

extern "C"
{
    EMSCRIPTEN_KEEPALIVE const char* qtr_page_fact(const char* key)
    {
        for (const auto& named : pageFacts)
            if (named.key == std::string_view(key))
                return named.text.c_str();
        return "";
    }

    // 1 when a port's name marks the QTR-4: a list starts on the first such port, as the command
    // line picks it.
    EMSCRIPTEN_KEEPALIVE int qtr_names_device(const char* portName)
    {
        return namesTheDevice(portName) ? 1 : 0;
    }

    EMSCRIPTEN_KEEPALIVE int qtr_image_count()
    {
        return static_cast<int>(firmwareImages.size());
    }

    // The file name the page fetches for slot `slot`, e.g. "K905BOOT.BIN".
    EMSCRIPTEN_KEEPALIVE const char* qtr_image_file(int slot)
    {
        static std::string name;
        name = std::string(firmwareImages.at(static_cast<size_t>(slot)).name) + "." +
               MyMacUtility::imageExtension;
        return name.c_str();
    }

    // An image arrives in pieces, each stored as it comes where the engine looks for it (the
    // browser's in-memory file system; the standard library's files need nothing of JUCE's that
    // WebAssembly lacks): `begin` starts its file empty, `piece` appends. Only names of the image
    // table; 1 when stored.
    EMSCRIPTEN_KEEPALIVE int qtr_image_begin(int slot)
    {
        if (slot < 0 || slot >= qtr_image_count())
            return 0;
        std::error_code error;
        std::filesystem::create_directories(WebPanel::imageFolder, error);
        std::ofstream file(std::filesystem::path(WebPanel::imageFolder) / qtr_image_file(slot),
                           std::ios::binary | std::ios::trunc);
        return file.good() ? 1 : 0;
    }

    EMSCRIPTEN_KEEPALIVE int qtr_image_piece(int slot, const uint8_t* data, int size)
    {
        if (slot < 0 || slot >= qtr_image_count() || size < 0)
            return 0;
        std::ofstream file(std::filesystem::path(WebPanel::imageFolder) / qtr_image_file(slot),
                           std::ios::binary | std::ios::app);
        file.write(reinterpret_cast<const char*>(data), size);
        return file.good() ? 1 : 0;
    }

    // Once the image in `slot` is whole: the engine checks its digest on the image's own bytes and
    // keeps it, or shows its box. May suspend in that box.
    EMSCRIPTEN_KEEPALIVE void qtr_check_image(int slot)
    {
        if (slot >= 0 && slot < qtr_image_count())
            panel->checkImage(slot);
    }

    EMSCRIPTEN_KEEPALIVE void qtr_images_in()
    {
        panel->imagesIn();
    }

    // `browser`: the browser's name and version for the transcript's head.
    EMSCRIPTEN_KEEPALIVE void qtr_open(const char* browser)
    {
        panel = std::make_unique<WebPanel>();
        panel->open(browser);
    }

    EMSCRIPTEN_KEEPALIVE void qtr_rescan()
    {
        panel->rescan();
    }

    EMSCRIPTEN_KEEPALIVE void qtr_ports_changed()
    {
        panel->portsChanged();
    }

    EMSCRIPTEN_KEEPALIVE void qtr_version_check(int input, int output)
    {
        panel->versionCheck(input, output);
    }

    EMSCRIPTEN_KEEPALIVE void qtr_execute(int input, int output)
    {
        panel->execute(input, output);
    }

    EMSCRIPTEN_KEEPALIVE void qtr_exit()
    {
        panel->exit();
    }

    // The session's transcript as qtr4-cli --log writes it; valid until the next call. It only
    // reads, so the page may call it while a run is suspended in a wait.
    EMSCRIPTEN_KEEPALIVE const char* qtr_transcript()
    {
        return panel ? panel->transcriptText() : "";
    }

    EMSCRIPTEN_KEEPALIVE void qtr_midi_received(const uint8_t* data, int size)
    {
        WebMidiPorts::received(data, static_cast<size_t>(size));
    }
}
