// The reply decoder on arbitrary messages from the open input, with arbitrary link state.
// Input layout: byte 0 the device byte, bytes 1-2 the write position in fs_data (little endian,
// taken modulo 8193), the rest the message as it arrives from MIDI.
#include "device/LinkBuffers.h"
#include "device/ReplyDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    std::atomic<int32_t> replyStatus{-1};
    std::atomic<int32_t> deviceId{data[0]};
    ReplyTally tally;
    const int writePosition = (data[1] | data[2] << 8) % (fs_dataSize + 1);
    fs_wp = writePosition;

    decodeReply({data + 3, size - 3}, {replyStatus, deviceId, tally});

    const int newPosition = fs_wp.load();
    if (newPosition < writePosition || newPosition > fs_dataSize)
        std::abort(); // the write position only ever grows, and never past the buffer
    if (newPosition != writePosition && replyStatus.load() != 0)
        std::abort(); // data is accepted only together with an accepted reply
    return 0;
}
