// The editor's costs on the message thread, each as a share of its budget (counters cpu_share
// from this thread's CPU time, wall_share from the clock; on a busy machine trust cpu_share):
//   OpenToFirstPaint  construction at 700 x 600 and a full paint    budget 100 ms
//   IdleTimerTick     one tick with no parameter moving             budget the 50 ms tick period,
//                     so the share is also the share of one core the idle editor takes
//   ResizeStep        one resize step and the full repaint it causes  budget a 60 Hz frame
//   IdleWindow/1      one second of an open editor window with nothing moving: its timers,
//                     repaints and window events    budget one second, so the share of a core;
//                     IdleWindow/0 is the same wait with an empty window, to subtract
// Run under Xvfb (xvfb-run -a), like the editor tests.

#include "editor/EditorWindowSupport.h"
#include "editor/QuarrionAudioProcessorEditor.h"
#include "processor/QuarrionAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

using namespace veltrano;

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

// An open window with nothing moving, for one second per iteration; range(0) = 0 shows an empty
// window of the same size instead of the editor, which is the cost of the waiting loop itself.
void IdleWindow(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    QuarrionAudioProcessor processor;
    std::unique_ptr<juce::Component> window;
    if (state.range(0) != 0)
        window.reset(processor.createEditorIfNeeded());
    else
        window = std::make_unique<juce::Component>();
    window->setSize(700, 600);
    window->addToDesktop(0);
    window->setVisible(true);
    veltrano::test::pumpMessages(500); // the first paint and window set-up are not idle
    {
        ShareOfBudget share(state, 1.0);
        for (auto _ : state)
        {
            // Sleeps while nothing is queued, so the loop's own polling stays small.
            const auto end = juce::Time::getMillisecondCounter() + 1000;
            while (juce::Time::getMillisecondCounter() < end)
                if (!veltrano::dispatchNextSystemMessage())
                    juce::Thread::sleep(5);
        }
    }
    window->removeFromDesktop();
}
BENCHMARK(IdleWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
