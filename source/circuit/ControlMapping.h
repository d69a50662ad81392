#pragma once

#include <array>

namespace veltrano
{
// Input and output gain run over plus and minus this many decibels; circuit indices over 0 to
// the highest index (only the first few name a variant).
inline constexpr float trimRangeDecibels = 24.0f;
inline constexpr float highestCircuitIndex = 23.0f;

// The host parameters by the index the host sees them at; the parameter table (state room)
// describes each. The order is part of every saved session: never reorder or insert.
enum ParameterIndex : int
{
    powerIndex = 0,
    gainIndex,
    bassIndex,
    contourIndex,
    trebleIndex,
    volumeIndex,
    inputGainIndex,
    outputGainIndex,
    mixIndex,
    hqIndex,
    gateIndex,
    circuitTypeIndex,
    numParameters
};

// The host controls as the control update reads them: each parameter's value normalised to
// 0..1, by its index.
using ControlValues = std::array<float, numParameters>;

// What the controls set in the circuit and around it.
struct ControlSettings
{
    float powerTarget = 1.0f; // crossfade targets
    float mixTarget = 1.0f;
    float gain = 0.5f; // knob positions
    float bass = 0.5f;
    float contour = 0.5f;
    float treble = 0.5f;
    float volume = 0.5f;
    float inputGainLinear = 1.0f;
    float outputGainLinear = 1.0f;
    bool gateActive = false;
    float gateThreshold = 0.0f;
    int circuitVariant = 0;
};

ControlSettings mapControls(const ControlValues& values) noexcept;
} // namespace veltrano
