#include "panel/Advice.h"

#include "firmware/FirmwareImages.h"
#include "panel/PanelTexts.h"
#include "update/NoticeTexts.h"

#include <array>

namespace
{
struct AdviceFor
{
    std::string_view shown;
    const char* advice;
};

constexpr const char* imageAdvice =
    "A firmware image bundled with the updater is missing or changed, and its region is left "
    "alone: reinstall the updater, or reload the web page.";

constexpr std::array advice{
    AdviceFor{NoticeText::wrongDevice,
              "The chosen ports lead to another device: choose the QTR-4's input and output, "
              "then try again."},
    AdviceFor{NoticeText::notInVersionUpMode,
              "Nothing was erased. Switch the QTR-4 to its Version-up mode (see its manual), "
              "then start the updater again and run the update."},
    AdviceFor{NoticeText::identificationTimeOut,
              "The QTR-4 did not answer: check that it is switched on and connected and that the "
              "chosen ports are its own, then try again."},
    AdviceFor{NoticeText::beginUpdateTimeOut,
              "The QTR-4 did not answer the start of the update, and nothing was erased: check "
              "the cable and the chosen ports, then start the updater again."},
    AdviceFor{NoticeText::readOrEraseTimeOut,
              "The QTR-4 stopped answering while its versions were read or a region was erased: "
              "check the cable, then start the updater again and run the update to its end."},
    AdviceFor{NoticeText::codePacketTimeOut,
              "The QTR-4 stopped answering while the firmware was written: check the cable, then "
              "start the updater again and run the update to its end. The device keeps what was "
              "written, and the update can simply be run again."},
    AdviceFor{NoticeText::endUpdateTimeOut,
              "Every region was written, but the QTR-4 did not confirm the end of the update: "
              "check the cable, then start the updater again and run the update once more."},
    AdviceFor{NoticeText::transferError,
              "The QTR-4 refused a message on every attempt: check the cable, then start the "
              "updater again and run the update to its end. In a browser on Linux, first give "
              "the MIDI sequencer a larger buffer, as the page's note says."},
    AdviceFor{PanelText::inputWillNotOpen,
              "Another program holds the input, or the device was unplugged: close that program "
              "or rescan the ports, then try again."},
    AdviceFor{PanelText::outputWillNotOpen,
              "Another program holds the output (on Linux, for example a sound server's MIDI "
              "bridge): close it and try again."},
};
} // namespace

const char* adviceFor(std::string_view shownText)
{
    for (const auto& entry : advice)
        if (entry.shown == shownText)
            return entry.advice;
    for (const auto& image : firmwareImages)
        if (shownText == image.loadFailedText || shownText == image.invalidText)
            return imageAdvice;
    return nullptr;
}
