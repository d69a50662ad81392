#pragma once

#include "newsfeed/RK_NewsfeedProcessor.h"
#include "presets/PresetStore.h"
#include "settings/PluginSettings.h"
#include "state/StateDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace veltrano
{
// Everything an editor works with, handed over by the plug-in instance that opens it. Every part
// belongs to the instance and outlives the editor; the editor never sees the processor's class,
// so it builds and tests without it.
struct EditorContext
{
    // The instance as the host knows it (the editor's base class needs it).
    juce::AudioProcessor& processor;
    // Parameters, the circuit type and the editor's saved values.
    StateDocument::Target& instance;
    PresetStore& presets;
    PluginSettings& settings;
    RK_NewsfeedProcessor& newsfeed;
};
} // namespace veltrano
