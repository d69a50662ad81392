/*
 * Turns raw MIDI bytes into pending foot-controller requests held in atomics: read records them on
 * the audio thread, and takePresetRequest decodes and clears the preset slot on the message
 * thread. The preset slot holds a program number (0 or more), or -2 for next, -3 for previous, -1
 * for none.
 */
#include "processor/MidiRequests.h"

namespace veltrano
{

void MidiRequests::setControllers(Controllers numbers) noexcept
{
    auto valid = [](int n)
    {
        // -1 never equals a masked data byte (0..127), so an out-of-range number switches that
        // controller off.
        return n >= 0 && n <= 127 ? n : -1;
    };
    powerController.store(valid(numbers.power));
    nextController.store(valid(numbers.nextPreset));
    previousController.store(valid(numbers.previousPreset));
}

void MidiRequests::read(const juce::MidiBuffer& midi) noexcept
{
    const int powerNumber = powerController.load();
    const int nextNumber = nextController.load();
    const int previousNumber = previousController.load();

    // The raw bytes: a juce::MidiMessage would copy a long system-exclusive message to the heap.
    for (const auto event : midi)
    {
        if (event.numBytes < 2 || event.data == nullptr)
            continue;
        // Masking the channel nibble makes every MIDI channel count, e.g. 0xC3 becomes 0xc0.
        const int status = event.data[0] & 0xf0;
        if (status == 0xc0)
        {
            // Overwrites any pending next or previous; only the latest request survives.
            preset.store(event.data[1] & 0x7f);
        }
        else if (status == 0xb0 && event.numBytes >= 3)
        {
            const int number = event.data[1] & 0x7f, value = event.data[2] & 0x7f;
            // Power is tested first, so a number shared with a step controller only switches the
            // power.
            if (number == powerNumber)
                power.store(value >= 64 ? 1 : 0);
            else if (number == nextNumber && value >= 64)
                preset.store(nextRequest);
            else if (number == previousNumber && value >= 64)
                preset.store(previousRequest);
        }
    }
}

MidiRequests::PresetRequest MidiRequests::takePresetRequest() noexcept
{
    // The exchange clears the slot, so each request is acted on once.
    const int request = preset.exchange(noRequest);
    if (request >= 0)
        return {PresetRequest::Kind::program, request};
    if (request == nextRequest)
        return {PresetRequest::Kind::next, 0};
    if (request == previousRequest)
        return {PresetRequest::Kind::previous, 0};
    return {};
}

} // namespace veltrano
