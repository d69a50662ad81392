// The preset folder scan on a realistic tree of 5,000 presets: 20 banks of 5 folders with 50
// presets each, beside a few files that are not presets. Compare the time per scan with the
// 16.7 ms of one frame at 60 Hz: a scan that takes longer must not run on the message thread.
// plainWalk is the file system's own share (a recursive listing that only counts presets);
// popupBuild is what the message thread does with a finished scan.

#include "editor/RK_PresetMenu.h"
#include "presets/PresetList.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace veltrano;

namespace
{
struct PresetTree
{
    PresetTree()
    {
        for (int bank = 0; bank < 20; ++bank)
            for (int folder = 0; folder < 5; ++folder)
            {
                auto dir = root.getChildFile("Bank " + juce::String(bank))
                               .getChildFile("Style " + juce::String(folder));
                dir.createDirectory();
                for (int preset = 0; preset < 50; ++preset)
                    dir.getChildFile(juce::String(preset) + " Sound.vlp")
                        .replaceWithText("<Quarrion_Preset/>");
                dir.getChildFile("readme.txt").replaceWithText("notes");
            }
    }
    ~PresetTree() { root.deleteRecursively(); }

    juce::File root = juce::File::createTempFile("quarrion-scan-bench");
};

void presetScan(benchmark::State& state)
{
    static const PresetTree tree;
    int presets = 0;
    for (auto _ : state)
    {
        auto list = PresetList::scan(tree.root);
        presets = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["presets"] = presets;
}
BENCHMARK(presetScan)->Unit(benchmark::kMillisecond);

void plainWalk(benchmark::State& state)
{
    static const PresetTree tree;
    for (auto _ : state)
    {
        int presets = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 tree.root.getFullPathName().toStdString()))
            presets += entry.path().extension() == ".vlp" ? 1 : 0;
        benchmark::DoNotOptimize(presets);
    }
}
BENCHMARK(plainWalk)->Unit(benchmark::kMillisecond);

void popupBuild(benchmark::State& state)
{
    static const PresetTree tree;
    const auto list = PresetList::scan(tree.root);
    for (auto _ : state)
    {
        juce::PopupMenu popup;
        RK_PresetMenu::addToMenu(popup, list.root, 2500);
        benchmark::DoNotOptimize(popup);
    }
}
BENCHMARK(popupBuild)->Unit(benchmark::kMillisecond);
} // namespace
