/*
 * Checks the tone stack's discrete filters: the rate clamp, unit DC gain of the contour section
 * and zero DC gain of the bass/treble section, and poles inside the unit circle over the control
 * range. It also checks the cancelled pole at Nyquist when the first bass/treble control is 1, the
 * control glide, and that per-sample processing matches coefficients recomputed every sample bit
 * for bit. `cubicRoots` finds the recursion's poles by Durand-Kerner, and `evaluate` computes a
 * coefficient polynomial in 1/z, which the tests take at z = 1 for DC and z = -1 for Nyquist.
 */
#include "circuit/ToneStack.h"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

using namespace veltrano;

namespace
{
using Complex = std::complex<double>;

// Roots of a0 z^3 + a1 z^2 + a2 z + a3 (the poles of the recursion), Durand-Kerner.
std::array<Complex, 3> cubicRoots(const std::array<double, 4>& a)
{
    // The cubic made monic by dividing through by a0, in Horner form.
    auto p = [&](Complex z)
    {
        return ((z + a[1] / a[0]) * z + a[2] / a[0]) * z + a[3] / a[0];
    };
    // The start points are the first three powers of 0.4 + 0.9i: distinct and off the real axis.
    // Real starts would stay real under the real-coefficient update and never reach complex poles.
    std::array<Complex, 3> r{Complex(0.4, 0.9), Complex(0.4, 0.9) * Complex(0.4, 0.9),
                             Complex(0.4, 0.9) * Complex(0.4, 0.9) * Complex(0.4, 0.9)};
    // A fixed 500 sweeps with no convergence test; each root is updated in place, so later roots
    // in a sweep use the new values.
    for (int it = 0; it < 500; ++it)
        for (size_t i = 0; i < 3; ++i)
        {
            Complex d = 1.0;
            for (size_t j = 0; j < 3; ++j)
                if (j != i)
                    d *= r[i] - r[j];
            // Weierstrass correction: p(r_i) over the product of the distances to the other
            // estimates.
            r[i] -= p(r[i]) / d;
        }
    return r;
}

Complex evaluate(const std::array<double, 4>& k, Complex z)
{
    // k0 + k1/z + k2/z^2 + k3/z^3; at z = 1 this is the plain sum of the coefficients, and at z =
    // -1 their alternating sum.
    const Complex zi = 1.0 / z;
    return k[0] + zi * (k[1] + zi * (k[2] + zi * k[3]));
}

ToneStack preparedStack(double rate)
{
    ToneStack s;
    prepareToneStack(s, rate);
    return s;
}

const std::vector<double> rates{22050.0, 44100.0, 96000.0, 192000.0};
} // namespace

TEST(ToneStack, RateClampedTo192k)
{
    // c holds the rate clamped to [1, 192000], while rate keeps the requested value.
    EXPECT_EQ(preparedStack(384000.0).c, 192000.0);
    EXPECT_EQ(preparedStack(384000.0).rate, 384000.0);
    EXPECT_EQ(preparedStack(48000.0).c, 48000.0);
    EXPECT_EQ(preparedStack(0.5).c, 1.0);
}

TEST(ToneStack, ContourPassesDcAndBassTrebleBlocksIt)
{
    for (double rate : rates)
    {
        const ToneStack s = preparedStack(rate);
        for (double control : {0.0, 0.3, 0.9})
        {
            const auto contour = contourCoefficients(s, control);
            // The ratio of the coefficient sums is the gain at DC, which must be 1 for every
            // contour setting.
            EXPECT_NEAR(std::abs(evaluate(contour.b, 1.0) / evaluate(contour.a, 1.0)), 1.0, 1e-7);
            const auto bt = bassTrebleCoefficients(s, control, 1.0 - control);
            EXPECT_NEAR(std::abs(evaluate(bt.b, 1.0) / evaluate(bt.a, 1.0)), 0.0, 1e-7);
        }
    }

    // Running DC through with settled controls.
    ToneStack contour = preparedStack(44100.0), bassTreble = preparedStack(44100.0);
    // Controls are placed at the values their increments glide to (target times toneControlStep),
    // so they stay put during the run.
    contour.controls = {0.45, 0.0};
    contour.controlIncrements = {0.45 * toneControlStep, 0.0};
    bassTreble.controls = {0.5, 0.5};
    bassTreble.controlIncrements = {0.5 * toneControlStep, 0.5 * toneControlStep};
    float yc = 0, yb = 0;
    for (int n = 0; n < 44100; ++n)
    {
        yc = processContour(contour, 1.0f);
        yb = processBassTreble(bassTreble, 1.0f);
    }
    EXPECT_NEAR(yc, 1.0f, 1e-5);
    EXPECT_NEAR(yb, 0.0f, 1e-5);
}

TEST(ToneStack, PolesInsideUnitCircleOverTheControlRange)
{
    for (double rate : rates)
    {
        const ToneStack s = preparedStack(rate);
        // a stops short of 1, the setting whose Nyquist pole is tested on its own below.
        for (double a = 0.0; a < 0.9999; a += 0.05)
            for (double b = 0.0; b <= 1.0001; b += 0.25)
                for (Complex root : cubicRoots(bassTrebleCoefficients(s, a, b).a))
                    ASSERT_LT(std::abs(root), 1.0) << "rate " << rate << " a " << a << " b " << b;
        for (double c = 0.0; c <= 0.9001; c += 0.05)
            for (Complex root : cubicRoots(contourCoefficients(s, c).a))
                ASSERT_LT(std::abs(root), 1.0) << "rate " << rate << " contour " << c;
    }
}

TEST(ToneStack, BassAtMinimumPutsACancelledPoleAtNyquist)
{
    // a = 1: the third-order terms vanish; the recursion keeps a pole at z = -1, and the
    // numerator has a zero there, so the network stays a second-order one.
    for (double rate : rates)
        for (double b : {0.0, 0.5, 1.0})
        {
            const auto k = bassTrebleCoefficients(preparedStack(rate), 1.0, b);
            int atNyquist = 0;
            for (Complex root : cubicRoots(k.a))
            {
                // A root within 1e-6 of z = -1 is the cancelled pole; every other root must be
                // strictly inside the unit circle.
                if (std::abs(root + 1.0) < 1e-6)
                    ++atNyquist;
                else
                    EXPECT_LT(std::abs(root), 1.0);
            }
            EXPECT_EQ(atNyquist, 1) << "rate " << rate << " b " << b;
            // Both denominator and numerator vanish at z = -1, to a tolerance scaled by a0.
            EXPECT_NEAR(std::abs(evaluate(k.a, -1.0)), 0.0, 1e-12 * std::abs(k.a[0]));
            EXPECT_NEAR(std::abs(evaluate(k.b, -1.0)), 0.0, 1e-12 * std::abs(k.a[0]));
        }

    // Driven with audio at that setting the output stays bounded.
    ToneStack s = preparedStack(44100.0);
    s.controls = {1.0, 0.5};
    s.controlIncrements = {toneControlStep, 0.5 * toneControlStep};
    float peak = 0;
    for (int n = 0; n < 441000; ++n)
        peak = std::max(peak, std::fabs(processBassTreble(s, (n % 100) < 50 ? 1.0f : -1.0f)));
    EXPECT_LT(peak, 4.0f);
    EXPECT_TRUE(std::isfinite(s.w1) && std::isfinite(s.w2) && std::isfinite(s.w3));
}

TEST(ToneStack, ControlsGlideToTheirTargets)
{
    ToneStack s = preparedStack(44100.0);
    s.controlIncrements = {0.6 * toneControlStep, 0.2 * toneControlStep};
    // 3000 samples are about 21 time constants of 142, leaving the controls within 1e-6 of their
    // targets.
    for (int n = 0; n < 3000; ++n)
        processBassTreble(s, 0.0f);
    EXPECT_NEAR(s.controls[0], 0.6, 1e-6);
    EXPECT_NEAR(s.controls[1], 0.2, 1e-6);
    // 0.7 % of the remaining distance per sample: one time constant is about 142 samples.
    ToneStack t = preparedStack(44100.0);
    t.controlIncrements = {toneControlStep, 0.0};
    for (int n = 0; n < 142; ++n)
        processContour(t, 0.0f);
    // Gliding from 0 toward 1 for 142 samples leaves 1 - 0.993^142, about 1 - exp(-1) = 0.632.
    EXPECT_NEAR(t.controls[0], 1.0 - std::exp(-1.0), 0.01);
}

TEST(ToneStack, ReusedCoefficientsFollowControlsAndRate)
{
    // Against coefficients computed afresh every sample: after the controls settle, after a
    // direct change of the controls, and after a new rate with the controls back at 0.
    ToneStack bassTreble = preparedStack(44100.0), contour = preparedStack(44100.0);
    // The copies start from the same prepared state; the Fresh ones are run by hand below as the
    // reference.
    ToneStack bassTrebleFresh = bassTreble, contourFresh = contour;
    auto run = [&](int numSamples)
    {
        for (int n = 0; n < numSamples; ++n)
        {
            const float x = (n % 37) < 18 ? 0.5f : -0.3f;
            const float yb = processBassTreble(bassTreble, x);
            const float yc = processContour(contour, x);

            // The reference glides each control first and then computes coefficients from the new
            // values; ASSERT_EQ demands the processed outputs match this bit for bit.
            for (int i = 0; i < 2; ++i)
                bassTrebleFresh.controls[i] = bassTrebleFresh.controls[i] * toneControlPole +
                                              bassTrebleFresh.controlIncrements[i];
            // The contour section uses only the first control.
            contourFresh.controls[0] =
                contourFresh.controls[0] * toneControlPole + contourFresh.controlIncrements[0];
            const auto kb = bassTrebleCoefficients(bassTrebleFresh, bassTrebleFresh.controls[0],
                                                   bassTrebleFresh.controls[1]);
            const auto kc = contourCoefficients(contourFresh, contourFresh.controls[0]);
            ASSERT_EQ(yb, runToneStack(bassTrebleFresh, kb, x)) << n;
            ASSERT_EQ(yc, runToneStack(contourFresh, kc, x)) << n;
        }
    };

    run(2000); // controls stay at 0
    for (ToneStack* s : {&bassTreble, &bassTrebleFresh, &contour, &contourFresh})
        s->controlIncrements = {0.3 * toneControlStep, 0.8 * toneControlStep};
    run(20000); // glide, then settled
    // The controls are changed directly, not through the glide.
    bassTreble.controls = bassTrebleFresh.controls = {0.9, 0.1};
    contour.controls = contourFresh.controls = {0.05, 0.0};
    run(500);
    for (ToneStack* s : {&bassTreble, &bassTrebleFresh, &contour, &contourFresh})
    {
        s->controls = {0.0, 0.0};
        s->controlIncrements = {0.0, 0.0};
    }
    run(100);
    for (ToneStack* s : {&bassTreble, &bassTrebleFresh, &contour, &contourFresh})
        prepareToneStack(*s, 96000.0);
    run(500);
}
