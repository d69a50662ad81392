// processBlock at 48 kHz, stereo, on a guitar-like signal.
// Counters: frames_per_s (1e9 / frames_per_s is the time per sample frame in ns), and
// x_realtime, how many times faster than real time one core runs it (1 / x_realtime is the
// share of one core that real-time processing at 48 kHz takes).

#include "processor/QuarrionAudioProcessor.h"
#include "support/TestSignals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <memory>
#include <vector>

using namespace veltrano;

namespace
{
constexpr double rate = 48000.0;

struct Bench
{
    explicit Bench(int blockSize, bool hq, float gain)
        : block(blockSize)
        , buffer(2, blockSize)
    {
        processor.setRateAndBufferSizeDetails(rate, block);
        processor.prepareToPlay(rate, block);
        processor.parameter(hqIndex).setValue(hq ? 1.0f : 0.0f);
        processor.parameter(gainIndex).setValue(gain);
        signal = test::guitarLikeSignal(rate, 4.0);
    }

    void fill()
    {
        for (int c = 0; c < 2; ++c)
        {
            auto* d = buffer.getWritePointer(c);
            for (int n = 0; n < block; ++n)
                d[n] = signal[(position + (size_t)n) % signal.size()];
        }
        position = (position + (size_t)block) % signal.size();
    }

    void process() { processor.processBlock(buffer, midi); }

    juce::ScopedJuceInitialiser_GUI juce;
    QuarrionAudioProcessor processor;
    int block;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::vector<float> signal;
    size_t position = 0;
};

void setCounters(benchmark::State& state, int block)
{
    // Rates, so the library divides by the measured time: sample frames per second of CPU, and
    // seconds of 48 kHz audio per second of CPU (its inverse is the share of one core taken).
    const double frames = (double)state.iterations() * block;
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = benchmark::Counter(frames / rate, benchmark::Counter::kIsRate);
}

void BM_ProcessBlock(benchmark::State& state)
{
    const int block = (int)state.range(0);
    Bench bench(block, state.range(1) != 0, state.range(2) != 0 ? 1.0f : 0.5f);
    for (int i = 0; i < 50; ++i) // past the start-up fade and smoother glides
    {
        bench.fill();
        bench.process();
    }
    for (auto _ : state)
    {
        bench.fill();
        bench.process();
        benchmark::ClobberMemory();
    }
    setCounters(state, block);
}

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The block that contains a circuit-variant change or an HQ switch, against ordinary blocks of
// the same run. Each iteration plays 20 blocks with one change in the middle; the medians over
// all iterations keep a single preempted block on a shared machine from deciding the figure.
// change_over_ordinary is the median, over the changes, of the change block against the median
// of the ordinary blocks after it (same mode, so an HQ switch is judged against HQ blocks); the
// worst change block is given for reference.
void BM_ChangeBlock(benchmark::State& state)
{
    const int block = (int)state.range(0);
    const bool hqSwitch = state.range(1) != 0;
    Bench bench(block, false, 0.5f);
    using clock = std::chrono::steady_clock;
    std::vector<double> changes, ordinary, ratios, after;
    changes.reserve(static_cast<size_t>(state.max_iterations));
    ratios.reserve(static_cast<size_t>(state.max_iterations));
    ordinary.reserve(static_cast<size_t>(state.max_iterations) * 7);
    after.reserve(7);
    int toggle = 0;
    for (auto _ : state)
    {
        after.clear();
        for (int i = 0; i < 20; ++i)
        {
            bench.fill();
            const bool change = i == 10;
            if (change)
            {
                if (hqSwitch)
                    bench.processor.parameter(hqIndex).setValue((float)(++toggle % 2));
                else
                    bench.processor.setCircuitTypeIndex((float)(++toggle % 3));
            }
            const auto start = clock::now();
            bench.process();
            const double seconds = std::chrono::duration<double>(clock::now() - start).count();
            if (change)
                changes.push_back(seconds);
            else if (i > 12)
                after.push_back(seconds);
        }
        ordinary.insert(ordinary.end(), after.begin(), after.end());
        ratios.push_back(changes.back() / medianOf(after));
    }
    const double changeMedian = medianOf(changes);
    const double ordinaryMedian = medianOf(ordinary);
    state.counters["changes"] = static_cast<double>(changes.size());
    state.counters["ordinary_us"] = ordinaryMedian * 1e6;
    state.counters["change_us"] = changeMedian * 1e6;
    state.counters["worst_change_us"] =
        (changes.empty() ? 0.0 : *std::max_element(changes.begin(), changes.end())) * 1e6;
    state.counters["change_over_ordinary"] =
        ordinaryMedian > 0.0 ? changeMedian / ordinaryMedian : 0.0;
}
// Heap held by one instance: the bytes in use after constructing and preparing it at the rate
// (stereo, block 256), and their change after ten seconds of playing with HQ switches, variant
// changes and knob moves. Counters: prepared_kib, growth_kib, used_seconds.
void BM_InstanceHeap(benchmark::State& state)
{
    const double heapRate = static_cast<double>(state.range(0));
    constexpr int block = 256;
    juce::ScopedJuceInitialiser_GUI juce;
    const auto signal = test::guitarLikeSignal(heapRate, 1.0);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    auto heapBytes = []
    {
        return static_cast<double>(mallinfo2().uordblks);
    };
    double prepared = 0.0, growth = 0.0, seconds = 0.0;
    for (auto _ : state)
    {
        const double before = heapBytes();
        auto processor = std::make_unique<QuarrionAudioProcessor>();
        processor->setRateAndBufferSizeDetails(heapRate, block);
        processor->prepareToPlay(heapRate, block);
        const double afterPrepare = heapBytes();

        const int blocks = static_cast<int>(10.0 * heapRate / block);
        size_t position = 0;
        for (int i = 0; i < blocks; ++i)
        {
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < block; ++n)
                    buffer.setSample(c, n, signal[(position + (size_t)n) % signal.size()]);
            position += block;
            if (i % 50 == 10)
                processor->parameter(hqIndex).setValue(static_cast<float>((i / 50) % 2));
            if (i % 70 == 20)
                processor->setCircuitTypeIndex(static_cast<float>((i / 70) % 3));
            if (i % 30 == 5)
                processor->parameter(gainIndex).setValue(static_cast<float>((i % 7) / 6.0));
            processor->processBlock(buffer, midi);
        }
        prepared = afterPrepare - before;
        growth = heapBytes() - afterPrepare;
        seconds = blocks * block / heapRate;
    }
    state.counters["prepared_kib"] = prepared / 1024.0;
    state.counters["growth_kib"] = growth / 1024.0;
    state.counters["used_seconds"] = seconds;
}
} // namespace

BENCHMARK(BM_ProcessBlock)
    ->ArgNames({"block", "hq", "fullgain"})
    ->ArgsProduct({{64, 256, 1024}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangeBlock)
    ->ArgNames({"block", "hqswitch"})
    ->ArgsProduct({{64, 256}, {0, 1}})
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstanceHeap)
    ->ArgNames({"rate"})
    ->Arg(48000)
    ->Arg(192000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
