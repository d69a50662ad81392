#pragma once

namespace veltrano
{
// Input and output gain run over plus and minus this many decibels; circuit indices over 0 to
// the highest index (only the first few name a variant).
inline constexpr float trimRangeDecibels = 24.0f;
inline constexpr float highestCircuitIndex = 23.0f;

// The host controls as the control update reads them, each normalised to 0..1.
struct ControlValues
{
    float power = 1.0f;
    float gain = 0.5f;
    float bass = 0.5f;
    float contour = 0.5f;
    float treble = 0.5f;
    float volume = 0.5f;
    float inputGain = 0.5f;
    float outputGain = 0.5f;
    float mix = 1.0f;
    float gate = 0.0f;
    float circuitType = 0.0f;
};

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
