#pragma once

#include <cmath>

namespace veltrano
{
inline constexpr double pi = 3.14159265358979323846;

// A rate that is not a positive finite number is taken as 44100 Hz.
inline double sanitisedRate(double rate) noexcept
{
    return (rate > 0.0 && std::isfinite(rate)) ? rate : 44100.0;
}

// The trapezoidal integrator's prewarped gain for a cutoff in Hz: tan(pi fc / rate), evaluated
// in double precision from the single-precision cutoff.
inline float warpedCoefficient(float cutoffHz, double rate) noexcept
{
    return static_cast<float>(std::tan(static_cast<double>(cutoffHz) * pi / rate));
}
} // namespace veltrano
