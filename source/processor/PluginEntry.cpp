#include "processor/QuarrionAudioProcessor.h"

// The entry every plug-in format calls to make an instance. It lives apart from the processor so
// that tests and tools can link the processor without a format wrapper.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new veltrano::QuarrionAudioProcessor();
}
