#pragma once

namespace veltrano
{
// Highest cutoff any section may take at a given rate: 0.43 of the rate (single precision)
// below 44100 Hz, else 19000 Hz.
float cutoffLimit(double rate) noexcept;

// Trapezoidal (topology-preserving) first-order section; all arithmetic in single precision.
struct OnePoleSection
{
    double rate = 44100.0;
    float state = 0.0f;
    float g = 0.0f; // tan(pi * fc / rate)
};

// g for an R-C section at the section's rate: fc = 1/(2 pi R C), at least 1 Hz, at most the
// cutoff limit.
float rcSectionCoefficient(double resistance, double capacitance, double rate) noexcept;

// g for a cutoff in Hz, clamped to [1 Hz, cutoffLimit(rate)].
float limitedCutoffCoefficient(float cutoffHz, double rate) noexcept;

// One step of the trapezoidal integrator with gain g, given g + 1 (a block computes it once):
// the low-pass output, and the new state. One value or two lanes (LaneMath.h).
template <typename F>
[[gnu::always_inline]] inline F onePoleStep(F g, F gPlusOne, F& state, F x) noexcept
{
    const F y = (g * x + state) / gPlusOne;
    state = (y + y) - state;
    return y;
}

inline float onePoleStep(float g, float& state, float x) noexcept
{
    return onePoleStep(g, g + 1.0f, state, x);
}

inline float lowPass(OnePoleSection& section, float x) noexcept
{
    return onePoleStep(section.g, section.state, x);
}

inline float highPass(OnePoleSection& section, float x) noexcept
{
    return x - lowPass(section, x);
}

// The low-pass fed with -x (an inverting stage's feedback network).
inline float lowPassInverted(OnePoleSection& section, float x) noexcept
{
    return onePoleStep(section.g, section.state, -x);
}
} // namespace veltrano
