// The editor's costs on the message thread, each as a share of its budget (counters cpu_share
// from this thread's CPU time, wall_share from the clock; on a busy machine trust cpu_share):
//   OpenToFirstPaint  construction at 700 x 600 and a full paint    budget 100 ms
//   IdleTimerTick     one tick with no parameter moving             budget the 50 ms tick period,
//                     so the share is also the share of one core the idle editor takes
//   ResizeStep        one resize step and the full repaint it causes  budget a 60 Hz frame
// Run under Xvfb (xvfb-run -a), like the editor tests.

#include "editor/QuarrionAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace
{
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Times the loop body of a benchmark and reports the shares of the budget.
class ShareOfBudget
{
public:
    ShareOfBudget(benchmark::State& s, double budget)
        : state(s)
        , budgetSeconds(budget)
    {
    }
    ~ShareOfBudget()
    {
        const auto wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
        const double n = (double)state.iterations() * budgetSeconds;
        state.counters["cpu_share"] = (threadCpuSeconds() - cpuStart) / n;
        state.counters["wall_share"] = wall.count() / n;
    }

private:
    benchmark::State& state;
    const double budgetSeconds;
    const double cpuStart = threadCpuSeconds();
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

juce::Image paintAll(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

void OpenToFirstPaint(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    QuarrionAudioProcessor processor;
    processor.savedEditorWidth = 700;
    processor.savedEditorHeight = 600;
    {
        ShareOfBudget share(state, 0.1);
        for (auto _ : state)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
            benchmark::DoNotOptimize(paintAll(*editor));
        }
    }
}
BENCHMARK(OpenToFirstPaint)->Unit(benchmark::kMillisecond);

void IdleTimerTick(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    QuarrionAudioProcessor processor;
    std::unique_ptr<QuarrionAudioProcessorEditor> editor(
        dynamic_cast<QuarrionAudioProcessorEditor*>(processor.createEditor()));
    editor->stopTimer();
    {
        ShareOfBudget share(state, QuarrionAudioProcessorEditor::timerIntervalMs * 0.001);
        for (auto _ : state)
            editor->timerCallback();
    }
}
BENCHMARK(IdleTimerTick)->Unit(benchmark::kMicrosecond);

void ResizeStep(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    QuarrionAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    int step = 0;
    {
        ShareOfBudget share(state, 1.0 / 60.0);
        for (auto _ : state)
        {
            // A corner drag: a few pixels per event, keeping 7:6.
            const int width = 700 + 7 * (step++ % 40);
            editor->setSize(width, width * 6 / 7);
            benchmark::DoNotOptimize(paintAll(*editor));
        }
    }
}
BENCHMARK(ResizeStep)->Unit(benchmark::kMillisecond);
} // namespace
