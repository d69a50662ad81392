#include "CircuitTestSupport.h"

#include "circuit/LaneMath.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace
{
// DC operating point of the RC + diode pair: the resistor's current feeds both diodes,
// (u - v) / R = 2 Is sinh(v / (n Vt)). Solved by bisection, independently of the solver.
double diodeDcVoltage(double u)
{
    const DiodeModel m = diodeModelA;
    auto f = [&](double v)
    {
        return (u - v) / m.resistance -
               2.0 * m.saturationCurrent *
                   std::sinh(v / (m.emissionCoefficient * m.thermalVoltage));
    };
    double lo = -std::fabs(u), hi = std::fabs(u);
    for (int i = 0; i < 200; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        (f(mid) > 0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}
} // namespace

TEST(GuessTable, SweepAt44100SpansTheDiodeVoltages)
{
    const GuessTable table = computeGuessTable(44100.0);
    ASSERT_EQ(table.count, 1100);
    EXPECT_EQ(table.rate, 44100.0);
    EXPECT_NEAR(table.values.front(), -0.787, 0.002);
    EXPECT_NEAR(table.values[1099], 0.789, 0.002);
    EXPECT_NEAR(table.finalState, 0.789, 0.002);
    // Every entry is a diode voltage, and the sweep crosses 0 V where its input does (between
    // entries 549 and 550).
    for (int i = 0; i < table.count; ++i)
        ASSERT_LT(std::fabs(table.values[static_cast<size_t>(i)]), 0.8f) << "entry " << i;
    EXPECT_LT(table.values[549], 0.0f);
    EXPECT_GT(table.values[550], 0.0f);
}

TEST(GuessTable, CopiedTableIsBitIdenticalToSweepingInPlace)
{
    for (double rate : {32000.0, 44100.0, 48000.0, 96000.0, 384000.0})
    {
        SCOPED_TRACE(rate);
        DiodeClipper inPlace;
        prepareClipper(inPlace, rate);
        buildGuessTable(inPlace);

        const GuessTable copy = computeGuessTable(rate);
        ASSERT_EQ(copy.count, inPlace.guessTable.count);
        EXPECT_EQ(copy.values, inPlace.guessTable.values);
        EXPECT_EQ(copy.finalState, inPlace.state);

        // A channel given the copy and one that has to run the sweep itself (no usable table)
        // produce the same audio.
        CircuitChannel a, b;
        prepareChannel(a, rate, 0, copy);
        prepareChannel(b, rate, 0, GuessTable{});
        EXPECT_EQ(a.clipper.guessTable.values, b.clipper.guessTable.values);
        EXPECT_EQ(a.clipper.state, b.clipper.state);
        for (auto* ch : {&a, &b})
            setCircuitControls(*ch, test::knobs(0.8f, 0.5f, 0.5f, 0.5f, 0.7f));
        auto x = test::guitarSignal(4000, rate);
        auto y = x;
        processChannel(a, x.data(), 4000, 1.0f, 1.0f);
        processChannel(b, y.data(), 4000, 1.0f, 1.0f);
        EXPECT_EQ(x, y);
    }
}

TEST(GuessTable, TableForAnotherRateIsNotUsed)
{
    CircuitChannel channel;
    prepareChannel(channel, 48000.0, 0, computeGuessTable(44100.0));
    const GuessTable own = computeGuessTable(48000.0);
    EXPECT_EQ(channel.clipper.guessTable.values, own.values);
    EXPECT_EQ(channel.clipper.state, own.finalState);
}

TEST(DiodeClipper, DcInputSettlesOnTheDiodeOperatingPoint)
{
    // A few volts in gives about +-0.79 V out; beyond the table's +-5 V the guess comes from its
    // end entries but the solve still uses the true input. The trapezoidal state rings at
    // Nyquist for a while after the step, hence the long run.
    for (double u : {0.05, 0.5, 1.0, 3.0, -3.0, 5.0, -5.0, 7.4, -7.4, 20.0})
    {
        SCOPED_TRACE(u);
        DiodeClipper clipper;
        prepareClipper(clipper, 44100.0);
        buildGuessTable(clipper);
        double v = 0.0;
        for (int n = 0; n < 20000; ++n)
            v = processClipperSample(clipper, static_cast<float>(u));
        EXPECT_NEAR(v, diodeDcVoltage(static_cast<double>(static_cast<float>(u))), 1e-6);
        if (std::fabs(u) >= 3.0 && std::fabs(u) <= 7.5)
        {
            EXPECT_GT(std::fabs(v), 0.75);
            EXPECT_LT(std::fabs(v), 0.82);
        }
    }
}

TEST(DiodeClipper, SmallSignalPassesAsTheRcLowPass)
{
    // Far below the diodes' knee the clipper is the RC low-pass at the cutoff limit: at
    // 1 kHz and 44.1 kHz it passes the signal essentially unchanged.
    DiodeClipper clipper;
    prepareClipper(clipper, 44100.0);
    buildGuessTable(clipper);
    clipper.state = 0.0;
    std::vector<float> out(8820);
    for (size_t n = 0; n < out.size(); ++n)
        out[n] = static_cast<float>(processClipperSample(
            clipper, static_cast<float>(1e-3 * std::sin(2 * test::pi * 1000.0 * n / 44100.0))));
    EXPECT_NEAR(test::amplitudeAt(out, 4410, 8820, 44100.0, 1000.0), 1e-3, 3e-6);
}

TEST(DiodeClipper, ClipperRateRules)
{
    // Below 44.1 kHz the corner scales with the rate (tan(W / r) is fixed at tan(0.43 pi));
    // above it stays at 19 kHz. A small signal near the corner comes through as the R-C
    // low-pass mapped by the trapezoidal rule:
    // |H(f)| = 1 / sqrt(1 + (tan(pi f / fs) / tan(pi fc / fs))^2).
    struct Case
    {
        double rate;
        double cutoff;
    };
    for (Case c : {Case{32000.0, 0.43 * 32000.0}, Case{22050.0, 0.43 * 22050.0},
                   Case{44100.0, 19000.0}, Case{96000.0, 19000.0}, Case{384000.0, 19000.0}})
    {
        SCOPED_TRACE(c.rate);
        DiodeClipper clipper;
        prepareClipper(clipper, c.rate);
        const double m = std::tan(test::pi * c.cutoff / c.rate);
        EXPECT_NEAR(clipper.warpedCutoff / m, 1.0, 1e-6);

        buildGuessTable(clipper);
        clipper.state = 0.0;
        const double f = 0.8 * c.cutoff;
        const int count = static_cast<int>(c.rate / 5);
        std::vector<float> out(static_cast<size_t>(count));
        const auto in = test::sine(count, c.rate, f, 1e-3);
        for (size_t n = 0; n < out.size(); ++n)
            out[n] = static_cast<float>(processClipperSample(clipper, in[n]));
        const double r = std::tan(test::pi * f / c.rate) / m;
        EXPECT_NEAR(test::amplitudeAt(out, out.size() / 2, out.size(), c.rate, f),
                    1e-3 / std::sqrt(1.0 + r * r), 2e-6);
    }
}

TEST(DiodeClipper, ExponentialIsWithinTwoUlpsInEveryLane)
{
    // The solver's inline exponential against the library's over the range it is used in
    // (|a| < 300), with the table's edges (multiples of ln2 / 64) and both signs; the two-lane
    // version must give each lane the scalar's value (to the last bit where the compiler fuses
    // multiply-adds alike in both).
    std::vector<double> points{0.0, -0.0, 1e-300, 1e-12, 0.5, 1.0, -1.0, 299.9, -299.9};
    for (int k = -64; k <= 64; ++k)
        for (double nudge : {-1e-13, 0.0, 1e-13})
            points.push_back(k * 0.6931471805599453 / 64.0 + nudge);
    uint64_t seed = 1;
    for (int i = 0; i < 20000; ++i)
    {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        points.push_back((static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5) * 600.0);
    }
    for (size_t i = 0; i + 1 < points.size(); i += 2)
    {
        const double a = points[i], b = points[i + 1];
        for (double x : {a, b})
        {
            const double expected = std::exp(x);
            ASSERT_LE(std::fabs(exponential(x) - expected), 2.0 * 2.220446e-16 * expected) << x;
        }
        const Double2 lanes = exponential(Double2{a, b});
        ASSERT_NEAR(lanes[0], exponential(a), 2.3e-16 * exponential(a)) << a;
        ASSERT_NEAR(lanes[1], exponential(b), 2.3e-16 * exponential(b)) << b;
    }
}

TEST(DiodeClipper, GuessFromThePredictionIsOneNewtonStepFromTheSolution)
{
    // Inside the nodes' span the starting guess comes from the integrator's prediction h: it
    // must sit within 1e-6 V of the solution (found here by bisection) so that the solver
    // stops after its first step, at every rate and across the diodes' knee.
    for (double rate : {22050.0, 48000.0, 192000.0})
    {
        SCOPED_TRACE(rate);
        DiodeClipper clipper;
        prepareClipper(clipper, rate);
        buildGuessTable(clipper);
        ASSERT_TRUE(clipper.guessTable.hasSolutions);
        const GuessLookup sweep = guessLookupFor(clipper);
        const DiodeModel m = clipper.model;
        const double e = 2.0 * clipper.G * m.resistance * m.saturationCurrent;
        for (double h = -7.99; h < 8.0; h += 0.0137)
        {
            double lo = -std::fabs(h) - 1.0, hi = std::fabs(h) + 1.0;
            for (int i = 0; i < 200; ++i)
            {
                const double mid = 0.5 * (lo + hi);
                const double f =
                    h - e * std::sinh(mid / (m.emissionCoefficient * m.thermalVoltage)) - mid;
                (f > 0 ? lo : hi) = mid;
            }
            const double guess = startingGuess(clipper.guessTable, sweep, h, 0.0f);
            ASSERT_NEAR(guess, 0.5 * (lo + hi), 1e-6) << h;

            clipper.state = 0.0;
            solveClipper(clipper, h / clipper.G, guess);
            ASSERT_EQ(clipper.iterationCounter, -1) << h;
        }
    }
}
