// One channel of the circuit model alone, and the guess-table sweep that runs off the audio
// thread at each new circuit rate.
#include "circuit/CircuitChannel.h"
#include "circuit/NoiseGate.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

using namespace veltrano;

namespace
{
// A 110 Hz sine of n samples decaying as exp(-2 t). With n = rate it lasts one second and ends
// near e^-2, about 0.135 of level.
std::vector<float> pluck(int n, double rate, float level)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] = static_cast<float>(
            level * std::exp(-2.0 * i / rate) * std::sin(2 * 3.14159265358979 * 110.0 * i / rate));
    return x;
}

// Does nothing unless the build targets SSE.
void flushDenormals()
{
#if defined(__SSE__)
    // Sets bits in the SSE control register, leaving the others as they are.
    _mm_setcsr(_mm_getcsr() | 0x8040); // the processor holds the same guard around the circuit
#endif
}

// args: circuit rate, block size, GAIN in percent
void BM_processChannel(benchmark::State& state)
{
    flushDenormals();
    const auto rate = static_cast<double>(state.range(0));
    const auto block = static_cast<int>(state.range(1));
    CircuitChannel channel;
    // The guess table is computed here, outside the timed loop; BM_computeGuessTable measures that
    // cost alone.
    prepareChannel(channel, rate, 0, computeGuessTable(rate));
    ControlSettings knobs;
    // The third argument is a percentage: 50 gives 0.5.
    knobs.gain = static_cast<float>(state.range(2)) / 100.0f;
    knobs.volume = 0.7f;
    setCircuitControls(channel, knobs);
    // One second of signal at the circuit rate, replayed in a loop.
    const auto source = pluck(static_cast<int>(rate), rate, 0.5f);
    std::vector<float> buffer(static_cast<size_t>(block));
    size_t pos = 0;
    for (auto _ : state)
    {
        for (auto& v : buffer)
        {
            v = source[pos];
            // pos carries over between iterations, so each block continues the pluck instead of
            // restarting it.
            pos = (pos + 1) % source.size();
        }
        processChannel(channel, buffer.data(), block, 1.0f, 1.0f);
        benchmark::DoNotOptimize(buffer.data());
    }
    // Counting samples makes the library report samples per second.
    state.SetItemsProcessed(state.iterations() * block);
}
// Each Args tuple is circuit rate, block size and gain in percent.
BENCHMARK(BM_processChannel)
    ->Args({44100, 512, 50})
    ->Args({44100, 512, 100})
    ->Args({48000, 64, 50})
    ->Args({96000, 1024, 100});

void BM_computeGuessTable(benchmark::State& state)
{
    const auto rate = static_cast<double>(state.range(0));
    for (auto _ : state)
    {
        // A new table is built each iteration, so the time is the whole sweep for that rate.
        GuessTable table = computeGuessTable(rate);
        benchmark::DoNotOptimize(table.values.data());
    }
}
BENCHMARK(BM_computeGuessTable)->Arg(44100)->Arg(48000)->Arg(96000)->Unit(benchmark::kMillisecond);

void BM_noiseGate(benchmark::State& state)
{
    flushDenormals();
    NoiseGate gate;
    GateSidechainFilter filter;
    prepareGate(gate, filter, 44100.0);
    // The threshold is derived from a parameter value of 0.4, as the plug-in's control would map
    // it.
    gate.threshold = gateThresholdFromParameter(0.4f);
    const auto source = pluck(44100, 44100.0, 0.5f);
    size_t pos = 0;
    for (auto _ : state)
    {
        float sum = 0;
        for (int i = 0; i < 512; ++i)
        {
            const float d = source[pos];
            pos = (pos + 1) % source.size();
            // The sidechain filter's detector output drives the gate on the same sample; summing
            // keeps every result live.
            sum += processGateSample(gate, sidechainDetector(filter, d), d);
        }
        benchmark::DoNotOptimize(sum);
    }
    // 512 samples per iteration, matching the inner loop.
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_noiseGate);
} // namespace
