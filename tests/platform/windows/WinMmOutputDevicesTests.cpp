/*
 * Checks that findWinMmOutput turns the identifier of a MIDI output into a WinMM device id and a
 * hardware flag. Each LookupCase describes the device list of a driver, and listing() turns that
 * list into a WinMm whose functions answer from it, so no real driver is asked. The parameterised
 * test runs one lookup per case and compares the optional result, where nullopt means that no
 * device goes by the identifier.
 */
#include "platform/windows/WinMmOutputDevices.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace
{
struct ListedDevice
{
    const wchar_t* name;
    WORD technology = MOD_MIDIPORT;
    bool givesCaps = true;
    // Null makes both interface queries answer MMSYSERR_NOTSUPPORTED, so the device can be found
    // by its name alone.
    const wchar_t* interfacePath = nullptr;
};

// The device list of a WinMM whose driver answers as `devices` say; interface paths are asked by
// whatever id the caller passes.
WinMm listing(const std::vector<ListedDevice>& devices)
{
    WinMm winMm;
    // Each function holds its own copy of the list, so the WinMm stays usable after the caller's
    // vector is gone.
    winMm.numDevs = [devices] { return static_cast<UINT>(devices.size()); };
    winMm.devCaps = [devices](UINT id, MIDIOUTCAPSW* caps)
    {
        if (id >= devices.size() || !devices[id].givesCaps)
            return MMRESULT{MMSYSERR_BADDEVICEID};
        *caps = {};
        // The structure was zeroed and at most MAXPNAMELEN - 1 characters are copied, so szPname
        // stays terminated even when a name fills it.
        std::wcsncpy(caps->szPname, devices[id].name, MAXPNAMELEN - 1);
        caps->wTechnology = devices[id].technology;
        return MMRESULT{MMSYSERR_NOERROR};
    };
    winMm.deviceMessage = [devices](UINT id, UINT message, DWORD_PTR first, DWORD_PTR second)
    {
        if (id >= devices.size() || devices[id].interfacePath == nullptr)
            return MMRESULT{MMSYSERR_NOTSUPPORTED};
        const std::wstring path = devices[id].interfacePath;
        // Sizes are in bytes and include the terminator: the 23 characters of pathOfA need (23 +
        // 1) * 2 = 48 bytes with the two-byte wchar_t of Windows.
        const auto bytes = (path.size() + 1) * sizeof(wchar_t);
        if (message == DRV_QUERYDEVICEINTERFACESIZE)
        {
            *reinterpret_cast<ULONG*>(first) = static_cast<ULONG>(bytes);
            return MMRESULT{MMSYSERR_NOERROR};
        }
        // `second` is the size of the caller's buffer in bytes; one that is too small falls
        // through to MMSYSERR_INVALPARAM with nothing written.
        if (message == DRV_QUERYDEVICEINTERFACE && second >= bytes)
        {
            std::wmemcpy(reinterpret_cast<wchar_t*>(first), path.c_str(), path.size() + 1);
            return MMRESULT{MMSYSERR_NOERROR};
        }
        return MMRESULT{MMSYSERR_INVALPARAM};
    };
    return winMm;
}

struct LookupCase
{
    const char* name;
    std::vector<ListedDevice> devices;
    const char* identifier;
    std::optional<UINT> id;
    bool hardware;
};

void PrintTo(const LookupCase& c, std::ostream* out)
{
    *out << c.name;
}

class WinMmOutputLookup : public testing::TestWithParam<LookupCase>
{
};

TEST_P(WinMmOutputLookup, FindsTheDeviceJuceListsUnderTheIdentifier)
{
    const auto& c = GetParam();
    const auto found = findWinMmOutput(juce::String(c.identifier), listing(c.devices));

    // An assertion rather than an expectation, since *c.id below must not be read when only the
    // lookup found a device.
    ASSERT_EQ(found.has_value(), c.id.has_value());
    if (found)
    {
        EXPECT_EQ(found->id, *c.id);
        EXPECT_EQ(found->isHardware, c.hardware);
    }
}

const wchar_t* const pathOfA = L"\\\\?\\swd#mmdevapi#port-a";
const wchar_t* const pathOfB = L"\\\\?\\swd#mmdevapi#port-b";

// PathAskedByListPosition, traced: id 0 has no capabilities, so "Port B" is at list position 0.
// Asking for the path of 0 gives port-a, and that identifier therefore means id 1. The last
// argument names each test after its case, so case names must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, WinMmOutputLookup,
    testing::Values(
        LookupCase{"ByName", {{L"Port A"}, {L"Port B"}}, "Port B", 1u, true},
        LookupCase{"DuplicateNamesAreNumbered",
                   {{L"Loop Port"}, {L"Loop Port"}, {L"Loop Port"}},
                   "Loop Port-3",
                   2u,
                   true},
        LookupCase{"FirstOfDuplicatesKeepsItsName",
                   {{L"Loop Port"}, {L"Loop Port"}},
                   "Loop Port",
                   0u,
                   true},
        LookupCase{
            "ByInterfacePath",
            {{L"Port A", MOD_MIDIPORT, true, pathOfA}, {L"Port B", MOD_MIDIPORT, true, pathOfB}},
            "\\\\?\\swd#mmdevapi#port-b",
            1u,
            true},
        LookupCase{"NameDoesNotMatchADeviceWithAPath",
                   {{L"Port A", MOD_MIDIPORT, true, pathOfA}},
                   "Port A",
                   std::nullopt,
                   false},
        // JUCE skips a device without capabilities, so the list position is no longer the id;
        // the device meant is the one whose name is shown.
        LookupCase{"DeviceAfterOneWithoutCapabilities",
                   {{L"Broken", MOD_MIDIPORT, false}, {L"Port B"}},
                   "Port B",
                   1u,
                   true},
        // ...and JUCE asks for the interface path by list position as well.
        LookupCase{
            "PathAskedByListPosition",
            {{L"Broken", MOD_MIDIPORT, false, pathOfA}, {L"Port B", MOD_MIDIPORT, true, pathOfB}},
            "\\\\?\\swd#mmdevapi#port-a",
            1u,
            true},
        LookupCase{"SoftwareSynthesizer", {{L"Soft Synth", MOD_SWSYNTH}}, "Soft Synth", 0u, false},
        LookupCase{"Mapper", {{L"Mapper", MOD_MAPPER}}, "Mapper", 0u, false},
        LookupCase{"SynthesizerOnACard", {{L"Card Synth", MOD_SYNTH}}, "Card Synth", 0u, true},
        LookupCase{"Unknown", {{L"Port A"}}, "Port Z", std::nullopt, false},
        LookupCase{"NoDevices", {}, "Port A", std::nullopt, false}),
    [](const testing::TestParamInfo<LookupCase>& test) { return test.param.name; });
} // namespace
