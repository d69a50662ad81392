#include "circuit/CircuitChannel.h"

#include "circuit/CircuitMath.h"

#include <algorithm>

// The control laws: the five knobs into the stages' gains, the first stage's feedback cutoff,
// the tone networks' control targets and the volume.

namespace veltrano
{
namespace
{
float knob(float x) noexcept
{
    return x > 0.0f ? std::min(x, 1.0f) : 0.0f;
}
} // namespace

void setCircuitControls(CircuitChannel& ch, const ControlSettings& settings) noexcept
{
    const float gain = knob(settings.gain);
    const float bass = knob(settings.bass);
    const float contour = knob(settings.contour);
    const float treble = knob(settings.treble);
    const float volume = knob(settings.volume);
    const CircuitComponents& k = ch.components;

    // Stage A: non-inverting, the gain pot over 3.3k.
    const auto potShare = static_cast<float>(static_cast<double>(gain) * k.gainPot);
    ch.stageA.gain =
        static_cast<double>(1.0f + potShare / static_cast<float>(k.stageAGainResistor));

    // Stage B: inverting, 680k over 4.7k + 4.7k plus the pot's remaining share.
    const double inputResistance = k.stageBInputResistor1 + k.stageBInputResistor2 +
                                   static_cast<double>(1.0f - gain) * k.gainPot;
    ch.stageB.gain = static_cast<double>(-static_cast<float>(k.stageBFeedbackResistor) /
                                         static_cast<float>(inputResistance));

    // Stage A's feedback capacitor across the pot: infinite cutoff at GAIN 0, clamped.
    const auto fc = static_cast<float>(
        1.0 / (k.stageAFeedbackCapacitor * 2.0 * pi * (static_cast<double>(gain) * k.gainPot)));
    OnePoleSection& feedback = ch.section(RcSection::stageAFeedbackLowPass);
    feedback.g = limitedCutoffCoefficient(fc, feedback.rate);

    ch.bassTrebleStack.controlIncrements[0] =
        (1.0 - static_cast<double>(audioTaper81(bass))) * toneControlStep;
    ch.bassTrebleStack.controlIncrements[1] = (1.0 - static_cast<double>(treble)) * toneControlStep;
    ch.contourStack.controlIncrements[0] =
        (1.0 - static_cast<double>(contour * 0.9f + 0.1f)) * toneControlStep;

    const float level = audioTaper81(volume);
    if (ch.volumeSmoother.target != level)
        ch.volumeSmoother.target = level;
}
} // namespace veltrano
