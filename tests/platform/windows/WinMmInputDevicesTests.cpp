#include "platform/windows/WinMmInputDevices.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <vector>

namespace
{
// Inputs whose drivers give no interface path: JUCE names each by its product name.
WinMmIn listing(const std::vector<const wchar_t*>& names)
{
    WinMmIn winMm;
    winMm.numDevs = [names] { return static_cast<UINT>(names.size()); };
    winMm.devCaps = [names](UINT id, MIDIINCAPSW* caps)
    {
        if (id >= names.size() || names[id] == nullptr)
            return MMRESULT{MMSYSERR_BADDEVICEID};
        *caps = {};
        std::wcsncpy(caps->szPname, names[id], MAXPNAMELEN - 1);
        return MMRESULT{MMSYSERR_NOERROR};
    };
    winMm.deviceMessage = [](UINT, UINT, DWORD_PTR, DWORD_PTR)
    { return MMRESULT{MMSYSERR_NOTSUPPORTED}; };
    return winMm;
}

TEST(WinMmInputLookup, FindsTheInputJuceListsUnderTheIdentifier)
{
    EXPECT_EQ(findWinMmInput("Port B", listing({L"Port A", L"Port B"})), 1u);
    EXPECT_EQ(findWinMmInput("Loop Port-2", listing({L"Loop Port", L"Loop Port"})), 1u);
    EXPECT_EQ(findWinMmInput("Port Z", listing({L"Port A"})), std::nullopt);
}

// JUCE skips an input without capabilities; the input meant is the one whose name is shown.
TEST(WinMmInputLookup, InputAfterOneWithoutCapabilities)
{
    EXPECT_EQ(findWinMmInput("Port B", listing({nullptr, L"Port B"})), 1u);
}
} // namespace
