// The processor's host-state and document parsers, and applying what they return.

#include "FuzzSupport.h"
#include "processor/QuarrionAudioProcessor.h"
#include "state/ComponentStateCheck.h"

#include <cmath>
#include <memory>

using namespace veltrano;

namespace
{
struct Rig
{
    juce::ScopedJuceInitialiser_GUI juce;
    QuarrionAudioProcessor processor;
};
std::unique_ptr<Rig> rig;

void checkParameters()
{
    for (int i = 0; i < veltrano::numParameters; ++i)
    {
        const float v = rig->processor.parameter(i).getValue();
        if (!std::isfinite(v) || v < 0.0f || v > 1.0f)
            veltrano::fuzz::fail("parameter out of range after a document");
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    veltrano::fuzz::scratchFolder();
    rig = std::make_unique<Rig>();
    std::atexit([] { rig.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const auto* data = reinterpret_cast<const char*>(bytes);
    if (size > (1 << 20))
        return 0;

    // As the host hands it over.
    rig->processor.setStateInformation(data, static_cast<int>(size));
    checkParameters();

    if (auto element = veltrano::StateDocument::parseHostState(data, static_cast<int>(size)))
    {
        // The same document applied again, as a preset load would.
        veltrano::StateDocument::read(*element, rig->processor,
                                      veltrano::StateDocument::Kind::presetFile);
        checkParameters();
    }

    // As text, the way preset files reach the document parser.
    if (veltrano::isValidUtf8(data, size))
        if (auto element = veltrano::StateDocument::parse(
                juce::String::fromUTF8(data, static_cast<int>(size))))
        {
            veltrano::StateDocument::read(*element, rig->processor,
                                          veltrano::StateDocument::Kind::presetFile);
            checkParameters();
        }
    return 0;
}
