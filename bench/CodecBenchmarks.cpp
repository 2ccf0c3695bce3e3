// Throughput of the codecs of one code packet (4096 payload bytes), beside a plain copy of the
// same bytes as the ceiling that no codec can pass.

#include "device/SysExCodecs.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int payloadSize = 4096;
constexpr int packedSize = packedLength(payloadSize);

// The fixed seed gives each benchmark in a build the same bytes, so their figures compare.
std::vector<unsigned char> firmwareLikeBytes(int size)
{
    std::mt19937 generator(905);
    // Draws int because the standard does not allow a character type here; 0 to 255 fits the cast
    // below.
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    for (auto& b : bytes)
        b = static_cast<unsigned char>(byte(generator));
    return bytes;
}

// Call it after the timing loop, when the iteration count is final: 1000 iterations of 4096 bytes
// report 4,096,000 bytes, from which the library derives the throughput.
void countBytes(benchmark::State& state, int bytesPerIteration)
{
    state.SetBytesProcessed(state.iterations() * bytesPerIteration);
}

void BM_MemcpyCeiling(benchmark::State& state)
{
    const auto input = firmwareLikeBytes(payloadSize);
    std::vector<unsigned char> output(payloadSize);
    for (auto _ : state)
    {
        std::memcpy(output.data(), input.data(), payloadSize);
        // Nothing reads the output, so without these two calls the compiler could drop the copy.
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    countBytes(state, payloadSize);
}

void BM_CalcCrc32(benchmark::State& state)
{
    const auto input = firmwareLikeBytes(payloadSize);
    for (auto _ : state)
    {
        // Exposes the input's address, so the compiler cannot compute the checksum once and reuse
        // it for later iterations.
        benchmark::DoNotOptimize(input.data());
        benchmark::DoNotOptimize(CalcCrc32(input.data(), payloadSize));
    }
    countBytes(state, payloadSize);
}

void BM_Convert87s(benchmark::State& state)
{
    const auto input = firmwareLikeBytes(payloadSize);
    std::vector<unsigned char> output(packedSize);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Convert87s(output.data(), packedSize, input.data(), payloadSize));
        benchmark::ClobberMemory();
    }
    countBytes(state, payloadSize);
}

// Counted in unpacked bytes, like the other two, so the three figures compare directly.
void BM_Convert78(benchmark::State& state)
{
    const auto input = firmwareLikeBytes(payloadSize);
    std::vector<unsigned char> packed(packedSize);
    // Packed once, outside the loop, so that only the unpacking is timed.
    Convert87s(packed.data(), packedSize, input.data(), payloadSize);
    std::vector<unsigned char> output(payloadSize);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Convert78(output.data(), packed.data(), packedSize));
        benchmark::ClobberMemory();
    }
    countBytes(state, payloadSize);
}
} // namespace

BENCHMARK(BM_MemcpyCeiling);
BENCHMARK(BM_CalcCrc32);
BENCHMARK(BM_Convert87s);
BENCHMARK(BM_Convert78);

BENCHMARK_MAIN();
