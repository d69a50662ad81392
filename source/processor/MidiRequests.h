#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace veltrano
{

// What a MIDI foot controller asks of the instance: a preset (program change, next, previous)
// and the power switch. The audio thread only records the latest request of each kind, without
// locks or allocation; the message thread takes them and acts.
class MidiRequests
{
public:
    // The control changes that switch the power and step through the presets; -1 switches one
    // off. The power switches on at values from 64 and off below; the steps act at 64 and up.
    struct Controllers
    {
        int power = 80;
        int nextPreset = 81;
        int previousPreset = 82;
    };
    void setControllers(Controllers numbers) noexcept;

    // Audio thread: records what the messages ask; everything else in them is ignored.
    void read(const juce::MidiBuffer& midi) noexcept;

    // A host's program change from a thread other than the message thread.
    void requestProgram(int program) noexcept { preset.store(program < 0 ? noRequest : program); }

    struct PresetRequest
    {
        enum class Kind
        {
            none,
            program,
            next,
            previous
        };
        Kind kind = Kind::none;
        int program = 0;
    };
    // Message thread: the latest preset request since the last call.
    PresetRequest takePresetRequest() noexcept;
    // Message thread: the latest power request since the last call: 1 on, 0 off, -1 none.
    int takePowerRequest() noexcept { return power.exchange(-1); }

private:
    static constexpr int noRequest = -1, nextRequest = -2, previousRequest = -3;

    std::atomic<int> powerController{80}, nextController{81}, previousController{82};
    std::atomic<int> preset{noRequest};
    std::atomic<int> power{-1};
};

} // namespace veltrano
