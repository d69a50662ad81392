// The built VST3 module through its real entry points: each input goes to IComponent::setState,
// then getState and one processed block. A refused state must leave the previous one in force,
// and an accepted one must come back out as a state that loads again.

#include "FuzzSupport.h"
#include "host/Vst3Module.h"

#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <memory>
#include <vector>

using namespace veltrano::test;
using namespace Steinberg;

namespace
{
// Serves as both the maximum block size given to setupProcessing and the length of every processed
// block.
constexpr int blockSize = 64;
std::unique_ptr<Vst3Module> module;
std::unique_ptr<Vst3Component> plugin;

// Pushes one block of constant stereo input (0.25 left, -0.25 right) through a single input and
// output bus, in the real-time, 32-bit mode that setupProcessing announced.
void processOneBlock()
{
    // The buffers are static, so they are allocated once and the output buffers are simply
    // overwritten on each call.
    static std::vector<float> left(blockSize, 0.25f), right(blockSize, -0.25f);
    static std::vector<float> outLeft(blockSize), outRight(blockSize);
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};

    Vst::AudioBusBuffers in{}, out{};
    in.numChannels = out.numChannels = 2;
    in.channelBuffers32 = inputs;
    out.channelBuffers32 = outputs;

    // Value-initialised, so the fields left unset (events, parameter changes, process context) are
    // null or zero.
    Vst::ProcessData data{};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = blockSize;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    if (plugin->processor->process(data) != kResultOk)
        veltrano::fuzz::fail("process refused a block");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    veltrano::fuzz::scratchFolder();
    // The module is loaded once, and every input goes to the same component.
    module = std::make_unique<Vst3Module>(QUARRION_VST3_PATH);
    if (module->factory == nullptr)
        veltrano::fuzz::fail("the VST3 module does not load");
    plugin = std::make_unique<Vst3Component>(*module->factory);
    if (!plugin->initialised || plugin->processor == nullptr)
        veltrano::fuzz::fail("no audio component");

    // Setup must precede setActive, so the component knows the 48 kHz rate and the block size
    // before it starts.
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, blockSize, 48000.0};
    if (plugin->processor->setupProcessing(setup) != kResultOk ||
        plugin->component->setActive(true) != kResultOk)
        veltrano::fuzz::fail("the component does not start");
    plugin->processor->setProcessing(true);

    // The handler stops processing and deactivates in the reverse order of starting, and it
    // releases the component before the module that supplied its factory.
    std::atexit(
        []
        {
            plugin->processor->setProcessing(false);
            plugin->component->setActive(false);
            plugin.reset();
            module.reset();
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Taken first, so that a refused input can be checked to have changed nothing.
    const std::string before = plugin->getState();
    const auto result = plugin->setState(std::string(reinterpret_cast<const char*>(data), size));
    const std::string after = plugin->getState();

    // A refusal must leave the state byte-identical. An acceptance must yield a state that loads
    // again. Any other answer fails.
    if (result == kResultFalse)
    {
        if (after != before)
            veltrano::fuzz::fail("a refused state changed the plug-in");
    }
    else if (result != kResultTrue)
        veltrano::fuzz::fail("setState answered neither true nor false");
    else if (plugin->setState(after) != kResultTrue)
        veltrano::fuzz::fail("the state saved after a load does not load");

    // A block is processed after every input, accepted or refused, so a state that loads but
    // breaks processing still fails.
    processOneBlock();
    return 0;
}
