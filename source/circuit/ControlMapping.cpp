#include "circuit/ControlMapping.h"

#include "circuit/CircuitChannel.h"
#include "circuit/ControlLaws.h"
#include "circuit/NoiseGate.h"

namespace veltrano
{
namespace
{
// A normalised value in real units over [start, end], as the host parameters' linear ranges
// convert it (single precision, in this order).
float realValue(float normalised, float start, float end) noexcept
{
    return start + (end - start) * normalised;
}
} // namespace

ControlSettings mapControls(const ControlValues& v) noexcept
{
    ControlSettings s;
    s.powerTarget = v[powerIndex];
    s.mixTarget = v[mixIndex];
    s.gain = v[gainIndex];
    s.bass = v[bassIndex];
    s.contour = v[contourIndex];
    s.treble = v[trebleIndex];
    s.volume = v[volumeIndex];
    s.inputGainLinear =
        decibelsToGain(realValue(v[inputGainIndex], -trimRangeDecibels, trimRangeDecibels));
    s.outputGainLinear =
        decibelsToGain(realValue(v[outputGainIndex], -trimRangeDecibels, trimRangeDecibels));
    // Against the float 0.001f: GATE set to 0.001 (shown as 0.1 %) must leave the gate off, and
    // the float nearest 0.001 lies just above the double 0.001.
    s.gateActive = v[gateIndex] > 0.001f;
    s.gateThreshold = gateThresholdFromParameter(v[gateIndex]);
    s.circuitVariant = circuitVariantForIndex(
        roundCircuitIndex(realValue(v[circuitTypeIndex], 0.0f, highestCircuitIndex)));
    return s;
}
} // namespace veltrano
