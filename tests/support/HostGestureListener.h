#pragma once

// What a host hears from a plug-in's parameters: changes and change gestures, per parameter
// index.

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace veltrano::test
{

struct HostGestureListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        ++changes[index];
        // Every value the host hears must arrive inside a gesture.
        if (begins[index] == ends[index])
            outsideGesture.add(value);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        ++begins[index];
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        ++ends[index];
    }

    std::map<int, int> changes, begins, ends;
    juce::Array<float> outsideGesture;
};

} // namespace veltrano::test
