#pragma once

#include <array>
#include <limits>

namespace veltrano
{
// Digital coefficients: a[0] z^0 + a[1] z^-1 + ... over the same for b, both scaled so that
// the recursion normalises by a[0].
struct ToneStackCoefficients
{
    std::array<double, 4> a{};
    std::array<double, 4> b{};
    double inverseA0 = 0.0; // 1 / a[0]: the recursion multiplies instead of dividing
};

// Third-order passive tone network, bilinear-transformed (no prewarping) at the clamped rate c.
// The same record serves the bass/treble network (controls a, b) and the contour network
// (control C in slot 0).
struct ToneStack
{
    double rate = 44100.0;
    std::array<double, 2> controlIncrements{}; // (1 - 0.993) * target, per control
    std::array<double, 2> controls{};          // smoothed control values
    double c = 44100.0;                        // rate clamped to 1..192000
    double c2 = 44100.0 * 44100.0;             // c squared
    double c3 = 44100.0 * 44100.0 * 44100.0;   // c cubed
    double w1 = 0.0;
    double w2 = 0.0;
    double w3 = 0.0;
    // The coefficients last computed and the controls they were computed for: once the
    // smoothed controls stop moving the same coefficients are reused (NaN forces a computation).
    std::array<double, 2> coefficientControls{std::numeric_limits<double>::quiet_NaN(),
                                              std::numeric_limits<double>::quiet_NaN()};
    ToneStackCoefficients coefficients{};
};

// Rate, clamped c and its powers; controls and delays to 0; increments kept.
void prepareToneStack(ToneStack&, double rate) noexcept;

// Control smoothing: every sample each control moves 0.7 % of the way to its target.
constexpr double toneControlPole = 0.993;
constexpr double toneControlStep = 1.0 - toneControlPole;

ToneStackCoefficients bassTrebleCoefficients(const ToneStack&, double bass, double treble) noexcept;
ToneStackCoefficients contourCoefficients(const ToneStack&, double contour) noexcept;

// A network's recursion, normalised by a0, with its three delays: one network (double) or two
// side by side (Double2, LaneMath.h).
template <typename D>
struct ToneRecursion
{
    D a1{}, a2{}, a3{}, b0{}, b1{}, b2{}, b3{}, inverseA0{};
    D w1{}, w2{}, w3{};

    [[gnu::always_inline]] D step(D x) noexcept
    {
        const D w = x - (a1 * w1 + a2 * w2 + a3 * w3) * inverseA0;
        const D y = (b0 * w + b1 * w1 + b2 * w2 + b3 * w3) * inverseA0;
        w3 = w2;
        w2 = w1;
        w1 = w;
        return y;
    }
};

inline float runToneStack(ToneStack& stack, const ToneStackCoefficients& k, float in) noexcept
{
    ToneRecursion<double> network{k.a[1], k.a[2],      k.a[3],   k.b[0],   k.b[1],  k.b[2],
                                  k.b[3], k.inverseA0, stack.w1, stack.w2, stack.w3};
    const double y = network.step(static_cast<double>(in));
    stack.w1 = network.w1;
    stack.w2 = network.w2;
    stack.w3 = network.w3;
    return static_cast<float>(y);
}

// One sample's control smoothing; true if the coefficients had to be computed again.
inline bool advanceBassTrebleControls(ToneStack& stack) noexcept
{
    stack.controls[0] = stack.controls[0] * toneControlPole + stack.controlIncrements[0];
    stack.controls[1] = stack.controls[1] * toneControlPole + stack.controlIncrements[1];
    if (stack.controls == stack.coefficientControls)
        return false;
    stack.coefficients = bassTrebleCoefficients(stack, stack.controls[0], stack.controls[1]);
    stack.coefficientControls = stack.controls;
    return true;
}

inline bool advanceContourControl(ToneStack& stack) noexcept
{
    stack.controls[0] = stack.controls[0] * toneControlPole + stack.controlIncrements[0];
    if (stack.controls[0] == stack.coefficientControls[0])
        return false;
    stack.coefficients = contourCoefficients(stack, stack.controls[0]);
    stack.coefficientControls[0] = stack.controls[0];
    return true;
}

// True while the control steps change nothing: the controls sit at their fixed point and the
// coefficients were computed for them.
inline bool bassTrebleControlsAtRest(const ToneStack& stack) noexcept
{
    return stack.controls[0] * toneControlPole + stack.controlIncrements[0] == stack.controls[0] &&
           stack.controls[1] * toneControlPole + stack.controlIncrements[1] == stack.controls[1] &&
           stack.controls == stack.coefficientControls;
}

inline bool contourControlAtRest(const ToneStack& stack) noexcept
{
    return stack.controls[0] * toneControlPole + stack.controlIncrements[0] == stack.controls[0] &&
           stack.controls[0] == stack.coefficientControls[0];
}

inline float processBassTreble(ToneStack& stack, float x) noexcept
{
    advanceBassTrebleControls(stack);
    return runToneStack(stack, stack.coefficients, x);
}

inline float processContour(ToneStack& stack, float x) noexcept
{
    advanceContourControl(stack);
    return runToneStack(stack, stack.coefficients, x);
}
} // namespace veltrano
