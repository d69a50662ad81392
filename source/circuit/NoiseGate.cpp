/*
 * Drives a noise gate one sample at a time from a detector signal. The detector's envelope is
 * compared with the threshold to pick a target gain of 0 or 1. The gain then moves toward that
 * target only after a hold. In adaptive mode a squared crest factor sets the attack and release
 * times on every sample. prepareGate must run before processGateSample, since it supplies the
 * rate, the hold and the starting coefficients.
 */
#include "circuit/NoiseGate.h"

#include "circuit/CircuitMath.h"
#include "circuit/Exponential.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace veltrano
{
namespace
{
// Counts saturate instead of wrapping after 13 hours of rest at 44.1 kHz.
inline int incremented(int count) noexcept
{
    return count < INT_MAX ? count + 1 : count;
}

inline float timeCoefficient(float milliseconds, double rate) noexcept
{
    // One-pole coefficient e^(-1/(ms * rate / 1000)). For 10 ms at 44.1 kHz, a = -1/441 ≈
    // -0.00227, giving about 0.99773.
    const double a = -1.0 / (static_cast<double>(milliseconds) * rate * 0.001);
    // The inline exponential for what the audio thread asks (a few ms at audio rates); the
    // library's for anything outside its range.
    return static_cast<float>(a > -700.0 ? exponential(a) : std::exp(a));
}
} // namespace

void prepareGate(NoiseGate& gate, GateSidechainFilter& filter, double hostRate) noexcept
{
    const double h = sanitisedRate(hostRate);
    prepareSidechainFilter(filter, h);

    gate.rate = h;
    gate.threshold = 3.1622778e-05f; // -90 dB until the knob is mapped
    // At 44.1 kHz this is 132.3 samples, so gain first moves on the 133rd sample of a direction.
    gate.holdSamples = static_cast<float>(3.0 * h * 0.001);
    gate.crestCoefficient = timeCoefficient(200.0f, h);
    gate.attackAverageMs = 40.0f;
    gate.releaseAverageMs = 40.0f;
    gate.adaptive = true;
    gate.attackCoefficient = timeCoefficient(10.0f, h);
    gate.releaseCoefficient = timeCoefficient(100.0f, h);
    gate.attackCoefficientMs = 10.0f;
    gate.releaseCoefficientMs = 100.0f;
}

float processGateSample(NoiseGate& gate, float detector, float signal) noexcept
{
    const float x = std::isfinite(detector) ? detector : 0.0f;

    if (gate.adaptive)
    {
        // Squared crest factor of the detector; a spiky signal gets a faster attack.
        const float c = gate.crestCoefficient;
        const float x2 = x * x;
        // The peak follows a rise at once and decays with c.
        gate.peakSquare = std::max(x2 * (1.0f - c) + c * gate.peakSquare, x2);
        gate.meanSquare =
            static_cast<float>(static_cast<double>((1.0f - c) * x2 + c * gate.meanSquare) + 1e-13);
        const auto crest2 =
            static_cast<float>(static_cast<double>(gate.peakSquare / gate.meanSquare) + 1e-13);

        // With both averages at 40 ms, a steady signal (crest2 = 1) gives an 80 ms attack. The
        // release works out as 80 - 80, so it always sits at the 3 ms floor. crest2 of 16 gives a
        // 5 ms attack.
        const float attackMs = std::max(3.0f, 2.0f * gate.attackAverageMs / crest2);
        const float releaseMs = std::max(3.0f, 2.0f * gate.releaseAverageMs / crest2 -
                                                   2.0f * gate.attackAverageMs / crest2);
        if (attackMs != gate.attackCoefficientMs)
        {
            gate.attackCoefficient = timeCoefficient(attackMs, gate.rate);
            gate.attackCoefficientMs = attackMs;
        }
        if (releaseMs != gate.releaseCoefficientMs)
        {
            gate.releaseCoefficient = timeCoefficient(releaseMs, gate.rate);
            gate.releaseCoefficientMs = releaseMs;
        }
    }

    const float attack = gate.attackCoefficient;
    const float release = gate.releaseCoefficient;

    // The envelope climbs by (1 - attack) of the excess over it, and otherwise decays by the
    // release factor.
    const double excess =
        std::max(static_cast<double>(std::fabs(x)) - static_cast<double>(gate.envelope), 0.0);
    gate.envelope = static_cast<float>(excess * static_cast<double>(1.0f - attack) +
                                       static_cast<double>(release * gate.envelope));

    gate.target = gate.envelope < gate.threshold ? 0.0f : 1.0f;

    // Closing moves with the attack coefficient and opening with the release coefficient. Each
    // direction restarts its own hold count.
    if (gate.gain > gate.target)
    {
        gate.openCount = 0;
        gate.closeCount = incremented(gate.closeCount);
        if (!(gate.holdSamples > static_cast<float>(gate.closeCount)))
            gate.gain = static_cast<float>(static_cast<double>(attack * gate.gain) +
                                           static_cast<double>((1.0f - attack) * gate.target));
    }
    else
    {
        gate.closeCount = 0;
        gate.openCount = incremented(gate.openCount);
        if (!(gate.holdSamples > static_cast<float>(gate.openCount)))
            gate.gain = static_cast<float>(static_cast<double>(release * gate.gain) +
                                           static_cast<double>((1.0f - release) * gate.target));
    }

    // A detector far beyond any audio level can overflow the squares; start those afresh.
    if (!std::isfinite(gate.peakSquare + gate.meanSquare + gate.envelope + gate.gain))
    {
        if (!std::isfinite(gate.peakSquare) || !std::isfinite(gate.meanSquare))
        {
            gate.peakSquare = 0.0f;
            // Matches the struct's starting mean, keeping the crest division finite.
            gate.meanSquare = 1.0f;
        }
        if (!std::isfinite(gate.envelope))
            gate.envelope = 0.0f;
        if (!std::isfinite(gate.gain))
            gate.gain = 0.0f;
    }

    return gate.gain * signal;
}

float gateThresholdFromParameter(float v) noexcept
{
    // v = 0 gives -100 dB and v = 1 gives -10 dB. At v = 0.5, t = 0.35 and u = 0.685, so the
    // threshold is -68.5 dB.
    const float t = powf(3.4489799f, v) * 0.4083333f - 0.4083333f;
    const float u = t * -0.9f + 1.0f;
    return powf(10.0f, (-100.0f * u) / 20.0f);
}
} // namespace veltrano
