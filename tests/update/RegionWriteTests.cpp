/*
 * Drives the erase and write steps straight at an emulated device, then checks the frames it
 * received, its flash and the progress shown on the panel. Each test runs its steps through
 * onWorker, which keeps the message loop turning on the test thread until they finish. Every
 * probe() call reaches the same engine state, so a total set on the test thread counts for writes
 * made on the worker.
 */
#include "device/SysExCodecs.h"
#include "support/UpdateFixture.h"

#include <thread>

using namespace emulator;
using namespace testSupport;

namespace
{
struct Packet
{
    uint32_t address;
    int length;
    bool operator==(const Packet&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Packet& p)
{
    return os << "{0x" << std::hex << p.address << std::dec << ", " << p.length << "}";
}
} // namespace

// The engine's write and erase steps called directly (through the probe), on a worker thread as
// in an update, against a device already in its update.
class RegionWriteTest : public UpdateFixture
{
protected:
    void SetUp() override
    {
        makeDevice();
        makeUpdaterPanel();
        auto p = probe();
        ASSERT_TRUE(p.openPorts(devicePorts.input, devicePorts.output));
        p.deviceId() = 0x6C;
        // Handed directly to the device, so the engine sends no begin-update of its own. The fifth
        // byte has to match the device ID set just above.
        device->receive(SysExFrame{0xF0, 0x52, 0x00, 0x6C, 0x01, 0xF7}); // begin-update
        ports.waitUntilIdle();
    }

    // Runs `body` on its own thread and returns its result. The pumping matters because the steps
    // update the panel, which needs the message thread. `result` is a plain int, so it is read
    // only after the join.
    int onWorker(std::function<int()> body)
    {
        int result = 0;
        std::atomic<bool> done{false};
        std::thread worker(
            [&]
            {
                result = body();
                done = true;
            });
        pumpUntil([&] { return done.load(); }, 60000);
        worker.join();
        return result;
    }

    // The address is five bytes from offset 5 of the frame, and the length follows at offset 10 in
    // a different encoding.
    std::vector<Packet> packetsSent() const
    {
        std::vector<Packet> packets;
        for (const auto& frame : framesOfKind(RequestKind::CodePacket))
            packets.push_back({decodeFiveByteForm(&frame[5]), Convert7toLength(&frame[10])});
        return packets;
    }
};

TEST_F(RegionWriteTest, TenThousandBytesGoOutInPacketsOfAtMost4096)
{
    const uint32_t address = DeviceFirmData::getDspRomDataAddress();
    std::vector<unsigned char> data(10000);
    // The cast wraps at 256: index 36 gives 255, index 37 gives 6.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7 + 3);
    auto p = probe();
    p.totalBytes() = 10000;

    const int result = onWorker(
        [&]
        {
            probe().eraseRegion(address, DeviceFirmData::getDspRomDataSize());
            return probe().writeRegion(address, data.data(), 10000);
        });

    EXPECT_EQ(result, 0);
    // 10000 = 4096 + 4096 + 1808, so the last packet starts at offset 8192.
    EXPECT_EQ(packetsSent(), (std::vector<Packet>{
                                 {address, 4096}, {address + 4096, 4096}, {address + 8192, 1808}}));
    EXPECT_EQ(device->flashBytes(address, 10000), std::vector<uint8_t>(data.begin(), data.end()));
    EXPECT_EQ(p.doneBytes(), 10000);
    EXPECT_EQ(panel().getProgress(), 1.0);
    EXPECT_EQ(panel().getByteCountLabel()->getText(), "10000/10000");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(RegionWriteTest, NothingToWriteStillSendsOneEmptyPacket)
{
    const uint32_t address = DeviceFirmData::getCpldRomDataAddress();
    unsigned char nothing = 0;

    const int result = onWorker([&] { return probe().writeRegion(address, &nothing, 0); });

    EXPECT_EQ(result, 0);
    EXPECT_EQ(packetsSent(), (std::vector<Packet>{{address, 0}}));
}

// The boundary case: a size that fills one erase exactly must not be followed by a second, empty
// one.
TEST_F(RegionWriteTest, RegionOfExactly4096BytesGetsOneErase)
{
    const uint32_t address = DeviceFirmData::getBootRomDataAddress();

    const int result = onWorker([&] { return probe().eraseRegion(address, 4096); });

    EXPECT_EQ(result, 0);
    const auto erases = framesOfKind(RequestKind::Erase);
    ASSERT_EQ(erases.size(), 1u);
    EXPECT_EQ(decodeFiveByteForm(&erases[0][5]), address);
    EXPECT_EQ(decodeFiveByteForm(&erases[0][10]), 4096u);
}

// The second write adds to the first one's count: 5000 of 10000 is 0.5, then 10000 of 10000 is
// 1.0.
TEST_F(RegionWriteTest, DoneBytesCountOnAcrossRegions)
{
    std::vector<unsigned char> data(5000, 0x5A);
    auto p = probe();
    p.totalBytes() = 10000;
    const uint32_t first = DeviceFirmData::getDspRomDataAddress();
    const uint32_t second = DeviceFirmData::getCpldRomDataAddress();

    onWorker(
        [&]
        {
            probe().eraseRegion(first, DeviceFirmData::getDspRomDataSize());
            // Both regions are erased up front, so the second run only has to write.
            probe().eraseRegion(second, DeviceFirmData::getCpldRomDataSize());
            probe().writeRegion(first, data.data(), 5000);
            return 0;
        });
    EXPECT_EQ(panel().getByteCountLabel()->getText(), "5000/10000");
    EXPECT_EQ(panel().getProgress(), 0.5);

    onWorker([&] { return probe().writeRegion(second, data.data(), 5000); });
    EXPECT_EQ(panel().getByteCountLabel()->getText(), "10000/10000");
    EXPECT_EQ(panel().getProgress(), 1.0);
}
