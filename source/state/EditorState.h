#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace veltrano
{
// What the editor reads and writes of a plug-in instance. It lives in the processor, so it
// survives every editor that is opened and closed. The text fields are for the message thread;
// the rest may also be read elsewhere.
struct EditorState
{
    std::atomic<int> savedEditorWidth{700};
    std::atomic<int> savedEditorHeight{600};
    // Per parameter index: a locked parameter keeps its value across documents and the
    // randomiser.
    std::array<std::atomic<juce::uint8>, 100> lockFlags{};
    // The circuit variant the audio thread plays (the parameter may already ask for another).
    std::atomic<int> circuitIndex{0};
    juce::String presetName;
    // The sound differs from the preset file it was loaded from.
    std::atomic<bool> presetModified{false};
    std::atomic<bool> newsfeedEnabled{true};
};
} // namespace veltrano
