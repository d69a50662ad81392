/*
 * Turns a cutoff into a section coefficient: rcSectionCoefficient derives the cutoff from R and C,
 * limitedCutoffCoefficient clamps it, and warpedCoefficient does the conversion.
 */
#include "circuit/OnePoleSection.h"

#include "circuit/CircuitMath.h"

#include <algorithm>
#include <cmath>

namespace veltrano
{
float cutoffLimit(double rate) noexcept
{
    // At 22050 Hz the ceiling is about 9481.5 Hz; from 44100 Hz up it stays 19000 Hz.
    if (rate < 44100.0)
        return static_cast<float>(rate) * 0.43f;
    return 19000.0f;
}

float limitedCutoffCoefficient(float cutoffHz, double rate) noexcept
{
    float fc = cutoffHz;
    if (fc < 1.0f)
        fc = 1.0f;
    else
        fc = std::min(fc, cutoffLimit(rate));
    return warpedCoefficient(fc, rate);
}

float rcSectionCoefficient(double resistance, double capacitance, double rate) noexcept
{
    const auto fc = static_cast<float>(1.0 / (2.0 * pi * resistance * capacitance));
    return limitedCutoffCoefficient(fc, rate);
}
} // namespace veltrano
