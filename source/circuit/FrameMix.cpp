#include "circuit/FrameMix.h"

namespace veltrano
{
namespace
{
// A smoother whose next step gives its current value again gives it for ever.
bool settled(const CrossfadeSmoother& s) noexcept
{
    return s.current * s.coefficient + s.target * s.inputCoefficient == s.current;
}
} // namespace

void mixWithDry(float* const* wet, const float* const* dry, int numChannels, int numSamples,
                DryDelayLine* rings, bool delayDry, float latency, CrossfadeSmoother& mix,
                CrossfadeSmoother& power) noexcept
{
    if (!delayDry && settled(mix) && settled(power))
    {
        // The usual case, both crossfades at rest: the same sums with fixed weights, in loops
        // the compiler vectorises.
        const float m = mix.current;
        const float p = power.current;
        for (int c = 0; c < numChannels; ++c)
        {
            float* out = wet[c];
            const float* in = dry[c];
            for (int n = 0; n < numSamples; ++n)
                out[n] = p * (m * out[n] + (1.0f - m) * in[n]) + (1.0f - p) * in[n];
            rings[c].writeAll(in, numSamples);
        }
        return;
    }

    for (int n = 0; n < numSamples; ++n)
    {
        // Each ring is read before the current sample goes in, so it yields the sample written
        // `latency` samples ago.
        float d[2] = {};
        for (int c = 0; c < numChannels; ++c)
            d[c] = delayDry ? rings[c].read(latency) : dry[c][n];
        for (int c = 0; c < numChannels; ++c)
            rings[c].write(dry[c][n]);

        const float m = mix.step();
        const float p = power.step();
        for (int c = 0; c < numChannels; ++c)
        {
            const float w = wet[c][n];
            wet[c][n] = p * (m * w + (1.0f - m) * d[c]) + (1.0f - p) * d[c];
        }
    }
}

void gateWithDry(float* const* out, const float* const* dry, int numChannels, int numSamples,
                 GateSidechainFilter* sidechains, NoiseGate* gates) noexcept
{
    for (int n = 0; n < numSamples; ++n)
        for (int c = 0; c < numChannels; ++c)
        {
            const float detector = sidechainDetector(sidechains[c], dry[c][n]);
            out[c][n] = processGateSample(gates[c], detector, out[c][n]);
        }
}
} // namespace veltrano
