// Loading a preset file (".vlp") through the processor's preset store.

#include "FuzzSupport.h"
#include "processor/QuarrionAudioProcessor.h"

#include <cmath>
#include <fstream>
#include <memory>

using namespace veltrano;

namespace
{
// The GUI initialiser is declared before the processor, so JUCE is set up before the processor is
// built and shut down only after it is destroyed.
struct Rig
{
    juce::ScopedJuceInitialiser_GUI juce;
    QuarrionAudioProcessor processor;
};
// One processor serves the whole run, so each input loads on top of whatever state earlier inputs
// left.
std::unique_ptr<Rig> rig;
std::string presetPath;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    presetPath = (veltrano::fuzz::scratchFolder() / "fuzz.vlp").string();
    rig = std::make_unique<Rig>();
    // The handler tears the processor down before static destruction.
    std::atexit([] { rig.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    {
        std::ofstream out(presetPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }
    rig->processor.presetStore.loadPresetFile(presetPath);

    // The load's result is ignored, so parameters are checked either way, and every normalised
    // value must be finite and within 0 to 1.
    for (int i = 0; i < veltrano::numParameters; ++i)
    {
        const float v = rig->processor.parameter(i).getValue();
        if (!std::isfinite(v) || v < 0.0f || v > 1.0f)
            veltrano::fuzz::fail("parameter out of range after a preset");
    }
    return 0;
}
