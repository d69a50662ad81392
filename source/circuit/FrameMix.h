#pragma once

#include "circuit/CrossfadeSmoother.h"
#include "circuit/DryDelayLine.h"
#include "circuit/GateSidechainFilter.h"
#include "circuit/NoiseGate.h"

namespace veltrano
{
// What surrounds the circuit in one block of one or two channels, in place.
//
// The dry/wet mix and the power crossfade: `wet` holds the circuit's output and becomes
//   p (m wet + (1 - m) dry) + (1 - p) dry,
// with m and p stepped once per sample and shared by the channels. While `delayDry` is set the
// dry term comes through the channels' rings, `latency` host samples late, in step with the
// oversampled circuit; every dry sample is written into the rings either way.
void mixWithDry(float* const* wet, const float* const* dry, int numChannels, int numSamples,
                DryDelayLine* rings, bool delayDry, float latency, CrossfadeSmoother& mix,
                CrossfadeSmoother& power) noexcept;

// The noise gate, keyed from the undelayed dry input of each channel.
void gateWithDry(float* const* out, const float* const* dry, int numChannels, int numSamples,
                 GateSidechainFilter* sidechains, NoiseGate* gates) noexcept;
} // namespace veltrano
