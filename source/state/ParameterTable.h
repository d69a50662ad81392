#pragma once

#include "circuit/CircuitChannel.h"
#include "circuit/ControlMapping.h"

#include <array>

namespace veltrano
{

// How a parameter's value reads: a knob's position over its range, a switch (off at 0, on
// otherwise), or one of named choices (the circuit, by index over the range's whole numbers).
enum class ControlKind
{
    continuous,
    onOff,
    choice
};

// Everything the program says about one host parameter. The IDs, names, ranges, defaults and
// document attributes are part of every saved session and preset file: never change them.
struct ParameterInfo
{
    const char* id;
    const char* name;
    float start;
    float end;
    float defaultValue; // real units
    const char* label;
    ControlKind kind;
    // The attribute that holds the value in state documents (host states and preset files): a
    // normalised value, or for a choice its index.
    const char* attribute;
    // Whether loading a preset sets it; the random button only draws those too.
    bool recalledByPresets;
    // Whether a user can lock it, so that preset loads and the random button leave it alone.
    bool lockable;
    // A choice's names, index by index (the indices past them play the last).
    const char* const* choices = nullptr;
    int numChoices = 0;
};

// ParameterIndex (circuit/ControlMapping.h) gives each row's place.
inline constexpr std::array<ParameterInfo, numParameters> parameterTable{{
    {"POWER", "Power", 0.0f, 1.0f, 1.0f, "", ControlKind::onOff, "Power", true, true},
    {"GAIN", "Gain", 0.0f, 100.0f, 50.0f, "%", ControlKind::continuous, "Gain", true, true},
    {"BASS", "Bass", 0.0f, 100.0f, 50.0f, "%", ControlKind::continuous, "Bass", true, true},
    {"CONT", "Contour", 0.0f, 100.0f, 50.0f, "%", ControlKind::continuous, "Contour", true, true},
    {"TREB", "Treble", 0.0f, 100.0f, 50.0f, "%", ControlKind::continuous, "Treble", true, true},
    {"VOL", "Volume", 0.0f, 100.0f, 50.0f, "%", ControlKind::continuous, "Volume", true, true},
    {"IGAIN", "Input Gain", -trimRangeDecibels, trimRangeDecibels, 0.0f, "dB",
     ControlKind::continuous, "InputGain", true, false},
    {"OGAIN", "Output Gain", -trimRangeDecibels, trimRangeDecibels, 0.0f, "dB",
     ControlKind::continuous, "OutputGain", true, false},
    {"MIX", "Mix", 0.0f, 100.0f, 100.0f, "%", ControlKind::continuous, "Mix", true, false},
    // HQ is a setting of the machine, not of the sound: host states keep it ("isHQ"), presets
    // leave it as it is.
    {"HQ", "HQ", 0.0f, 1.0f, 0.0f, "", ControlKind::onOff, "HQ", false, false},
    {"GATE", "Noise Gate", 0.0f, 100.0f, 0.0f, "%", ControlKind::continuous, "NoiseGate", true,
     false},
    // Only the first indices name circuits; the wider range is kept for sessions that stored more.
    {"MODS", "Circuit Type", 0.0f, highestCircuitIndex, 0.0f, "", ControlKind::choice,
     "CircuitType", true, false, circuitVariantNames.data(), numCircuitVariants},
}};

} // namespace veltrano
