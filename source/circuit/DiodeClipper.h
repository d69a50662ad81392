#pragma once

#include "circuit/DiodeModel.h"
#include "circuit/Exponential.h"
#include "circuit/LaneMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace veltrano
{
constexpr int guessTableCapacity = 1100;

// The diode equation's solution v over the integrator's prediction h, at evenly spaced h from
// -predictionLimit to +predictionLimit, with its slope dv/dh.
constexpr int solutionNodes = 512;
constexpr double predictionLimit = 8.0;
constexpr double solutionNodeSpacing = 2.0 * predictionLimit / (solutionNodes - 1);

// Starting guesses of the Newton solver, recorded by a slow sweep of the clipper over its input
// range. Depends only on the circuit rate. Fixed capacity so that copying never allocates.
struct GuessTable
{
    double rate = 0.0;
    std::array<float, guessTableCapacity> values{};
    int count = 0;
    double finalState = 0.0; // clipper state left by the sweep
    // The solution depends on h alone, so a guess read from these nodes is within about 1e-7 V
    // of it and Newton's first step already meets the tolerance; the sweep's values, which
    // follow the input, are the guess where h lies beyond the nodes.
    std::array<float, solutionNodes> solutions{};
    std::array<float, solutionNodes> slopes{};
    bool hasSolutions = false;
};

// RC low-pass at the cutoff limit loaded by anti-parallel diodes, trapezoidal discretisation,
// solved per sample by Newton's method.
struct DiodeClipper
{
    DiodeModel model = diodeModelA;
    double rate = 44100.0;
    double warpedCutoff = 0.0; // M = tan(W / rate)
    double G = 0.0;            // M / (1 + M)
    double state = 0.0;        // trapezoidal state, volts
    double tableMin = -5.0;
    double tableMax = 5.0;
    int iterationCounter = 0;
    int maxIterations = 100;
    GuessTable guessTable;
};

// Cutoff, G and model for a circuit rate; state to 0. The table is left alone.
void prepareClipper(DiodeClipper&, double circuitRate) noexcept;

// The sweep, into the clipper's own table; leaves the clipper at the sweep's final state.
void buildGuessTable(DiodeClipper&) noexcept;

// The sweep on a scratch clipper prepared for the rate. Slow: call it off the audio thread.
GuessTable computeGuessTable(double circuitRate) noexcept;

// Table and final state copied in; same result as running buildGuessTable in place.
void applyGuessTable(DiodeClipper&, const GuessTable&) noexcept;

// The table's range and step, worked out once for a run of lookups.
struct GuessLookup
{
    float lo = 0.0f;
    float hi = 0.0f;
    float scale = 0.0f; // entries per volt
    int count = 0;
    const float* values = nullptr;
};

inline GuessLookup guessLookupFor(const DiodeClipper& clipper) noexcept
{
    GuessLookup g;
    g.lo = static_cast<float>(clipper.tableMin);
    g.hi = static_cast<float>(clipper.tableMax);
    g.count = clipper.guessTable.count;
    g.scale =
        static_cast<float>(g.count - 1) / static_cast<float>(clipper.tableMax - clipper.tableMin);
    g.values = clipper.guessTable.values.data();
    return g;
}

// Starting guess interpolated from the table; a NaN input maps to the low end.
inline float lookUpGuess(const GuessLookup& g, float u) noexcept
{
    const float t = u > g.lo ? (u < g.hi ? u : g.hi) : g.lo;
    const float pos = (t - g.lo) * g.scale + 0.0f;
    const int i = static_cast<int>(pos);
    const float frac = pos - static_cast<float>(i);
    const float t0 = (i >= 0 && i < g.count) ? g.values[i] : 0.0f;
    const float t1 = (i + 1 >= 0 && i + 1 < g.count) ? g.values[i + 1] : 0.0f;
    return t1 * frac + (1.0f - frac) * t0;
}

inline float clipperGuess(const DiodeClipper& clipper, float u) noexcept
{
    return lookUpGuess(guessLookupFor(clipper), u);
}

// The solution at prediction h by cubic Hermite interpolation between the nodes, or the
// sweep's guess for input u where h lies beyond them (NaN too) or the nodes are missing.
inline double startingGuess(const GuessTable& table, const GuessLookup& sweep, double h,
                            float u) noexcept
{
    if (!(h > -predictionLimit && h < predictionLimit) || !table.hasSolutions)
        return static_cast<double>(lookUpGuess(sweep, u));
    const double position = (h + predictionLimit) * (1.0 / solutionNodeSpacing);
    const int i = std::min(static_cast<int>(position), solutionNodes - 2);
    const double t = position - i;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const auto node = static_cast<size_t>(i);
    const double v0 = static_cast<double>(table.solutions[node]);
    const double v1 = static_cast<double>(table.solutions[node + 1]);
    const double m0 = static_cast<double>(table.slopes[node]) * solutionNodeSpacing;
    const double m1 = static_cast<double>(table.slopes[node + 1]) * solutionNodeSpacing;
    return (2.0 * t3 - 3.0 * t2 + 1.0) * v0 + (t3 - 2.0 * t2 + t) * m0 +
           (3.0 * t2 - 2.0 * t3) * v1 + (t3 - t2) * m1;
}

// The solver of one clipper, or of two side by side (a lane each): Newton's method on
// h - E sinh(v / (n Vt)) - v = 0, with h the trapezoidal integrator's prediction for input u.
// The lanes step together until each has met its own end; a lane that has finished keeps its
// result, so each lane gives the bits its clipper gives alone.
template <int numLanes>
struct ClipperLanes
{
    using F = typename LaneTypes<numLanes>::F;
    using D = typename LaneTypes<numLanes>::D;

    D state{}, G{}, e{}, derivativeScale{}, inverseVoltage{}, halfE{}, halfScale{};
    GuessLookup guess[numLanes];
    const GuessTable* tables[numLanes] = {};
    int maxIterations[numLanes] = {};

    void load(const DiodeClipper& c, int lane) noexcept
    {
        const DiodeModel& m = c.model;
        const double ce = 2.0 * c.G * m.resistance * m.saturationCurrent;
        const double scale = ce / m.emissionCoefficient / m.thermalVoltage;
        setLane(state, lane, c.state);
        setLane(G, lane, c.G);
        setLane(e, lane, ce);
        setLane(derivativeScale, lane, scale);
        setLane(inverseVoltage, lane, 1.0 / (m.emissionCoefficient * m.thermalVoltage));
        setLane(halfE, lane, 0.5 * ce);
        setLane(halfScale, lane, 0.5 * scale);
        guess[lane] = guessLookupFor(c);
        tables[lane] = &c.guessTable;
        maxIterations[lane] = c.maxIterations;
    }

    D prediction(D u) const noexcept { return (u - state) * G + state; }

    // From the guess v at prediction h. counters[l] ends at the steps lane l took past the first
    // (-1 when the first step met the tolerance), or at maxIterations when it gave up.
    [[gnu::always_inline]] D solve(D h, D v, int (&counters)[numLanes]) const noexcept
    {
        constexpr double tolerance = static_cast<double>(1e-5f);
        D result = v;
        bool running[numLanes];
        for (int l = 0; l < numLanes; ++l)
        {
            counters[l] = -1;
            running[l] = true;
        }

        bool firstStep = true;
        for (;;)
        {
            const D a = v * inverseVoltage;
            D step;
            if (allLanes((a < 300.0) & (a > -300.0)))
            {
                // f / d with f = h - E sinh(a) - v and d = -1 - E' cosh(a), both multiplied by
                // exp(a): one exponential and one division per step, on the critical path.
                const D up = exponential(a);
                const D upSquared = up * up;
                step = ((h - v) * up - halfE * (upSquared - 1.0)) /
                       (-up - halfScale * (upSquared + 1.0));
            }
            else
            {
                for (int l = 0; l < numLanes; ++l)
                    setLane(step, l, laneStep(l, laneOf(a, l), laneOf(h, l), laneOf(v, l)));
            }
            const D next = v - step;
            if (numLanes > 1 && firstStep)
            {
                // Usually every lane meets the tolerance at once: one check for all.
                const D change = next - v;
                if (allLanes((change < tolerance) & (change > -tolerance)))
                    return next;
                firstStep = false;
            }

            bool anyRunning = false;
            for (int l = 0; l < numLanes; ++l)
            {
                if (!running[l])
                    continue;
                const double vl = laneOf(v, l), nextl = laneOf(next, l);
                if (std::fabs(nextl - vl) < tolerance || !(++counters[l] < maxIterations[l]))
                {
                    setLane(result, l, nextl);
                    running[l] = false;
                    continue;
                }
                setLane(v, l, nextl);
                anyRunning = true;
            }
            if (!anyRunning)
                return result;
        }
    }

    // One sample: the starting guess for the prediction, the solve, the state advanced. Returns
    // the diode voltage, unrounded.
    [[gnu::always_inline]] D process(F u, int (&counters)[numLanes]) noexcept
    {
        const D h = prediction(widened(u));
        D v{};
        for (int l = 0; l < numLanes; ++l)
            setLane(v, l, startingGuess(*tables[l], guess[l], laneOf(h, l), laneOf(u, l)));
        const D result = solve(h, v, counters);
        state = result + (result - state);
        return result;
    }

    // One lane's Newton step, for when its exp(a) squared would overflow (NaN lands here too).
    double laneStep(int l, double a, double h, double v) const noexcept
    {
        if (std::fabs(a) < 300.0)
        {
            const double up = exponential(a);
            const double upSquared = up * up;
            return ((h - v) * up - laneOf(halfE, l) * (upSquared - 1.0)) /
                   (-up - laneOf(halfScale, l) * (upSquared + 1.0));
        }
        return (h - std::sinh(a) * laneOf(e, l) - v) /
               (-1.0 - std::cosh(a) * laneOf(derivativeScale, l));
    }
};

// The solve alone, from the guess v for input u; the clipper's iteration counter records it.
inline double solveClipper(DiodeClipper& clipper, double u, double v) noexcept
{
    ClipperLanes<1> solver;
    solver.load(clipper, 0);
    int counters[1];
    const double result = solver.solve(solver.prediction(u), v, counters);
    clipper.iterationCounter = counters[0];
    return result;
}

// One sample through the clipper: returns the diode voltage (unrounded) and advances the state.
inline double processClipperSample(DiodeClipper& clipper, float u) noexcept
{
    ClipperLanes<1> solver;
    solver.load(clipper, 0);
    int counters[1];
    const double v = solver.process(u, counters);
    clipper.state = solver.state;
    clipper.iterationCounter = counters[0];
    return v;
}
} // namespace veltrano
