/*
 * Sets the diode clipper up for a rate and builds its guess table. The table holds a sweep of
 * solved outputs from tableMin to tableMax, the state that sweep leaves behind, and a grid of
 * Newton solutions with their slopes. computeGuessTable runs all of this on a scratch clipper, so
 * channels can copy the result with applyGuessTable. prepareClipper must run first, because the
 * sweep reads its rate and G.
 */
#include "circuit/DiodeClipper.h"

#include "circuit/CircuitMath.h"

#include <algorithm>

namespace veltrano
{
void prepareClipper(DiodeClipper& clipper, double circuitRate) noexcept
{
    // At 44100 Hz the low branch would give 0.43 × 44100 = 18963 Hz, so the two branches meet near
    // 19000 Hz.
    const double r = sanitisedRate(circuitRate);
    // The RC corner sits at the cutoff limit: 0.43 r below 44100 Hz, else 19000 Hz, with the
    // single-precision constants of the rest of the model.
    const double w = r < 44100.0 ? static_cast<double>(0.43f) * r * static_cast<double>(3.14159265f)
                                 : 19000.0 * static_cast<double>(3.14159265f);
    clipper.rate = r;
    clipper.warpedCutoff = std::tan(w / r);
    // Trapezoidal one-pole gain: for example, a warped cutoff of 1 gives G = 0.5.
    clipper.G = clipper.warpedCutoff / (clipper.warpedCutoff + 1.0);
    clipper.model = diodeModelA;
    clipper.state = 0.0;
    clipper.iterationCounter = 0;
}

namespace
{
// Each node solved to the last bits by Newton's method from its neighbour's solution.
void tabulateSolutions(const DiodeClipper& clipper, GuessTable& table) noexcept
{
    const DiodeModel& m = clipper.model;
    // Each node solves h = e·sinh(v/voltage) + v. Slope is dv/dh = -1/derivative at the last step.
    const double e = 2.0 * clipper.G * m.resistance * m.saturationCurrent;
    const double voltage = m.emissionCoefficient * m.thermalVoltage;
    // Each node's iteration starts from the previous node's v, so a non-finite v also carries into
    // every later node.
    double v = -1.0;
    table.hasSolutions = true;
    for (int i = 0; i < solutionNodes; ++i)
    {
        const double h = -predictionLimit + i * solutionNodeSpacing;
        double slope = 0.0;
        for (int step = 0; step < 100; ++step)
        {
            const double a = v / voltage;
            const double derivative = -1.0 - e / voltage * std::cosh(a);
            const double change = (h - e * std::sinh(a) - v) / derivative;
            v -= change;
            slope = -1.0 / derivative;
            if (std::fabs(change) < 1e-14)
                break;
        }
        if (!std::isfinite(v))
            table.hasSolutions = false;
        table.solutions[static_cast<size_t>(i)] = static_cast<float>(v);
        table.slopes[static_cast<size_t>(i)] = static_cast<float>(slope);
    }
}
} // namespace

void buildGuessTable(DiodeClipper& clipper) noexcept
{
    const double span = std::fabs(clipper.tableMin) + 1.0 + clipper.tableMax;
    // One entry per 0.01 of span, truncated and clamped to the capacity; a negative span gives
    // count 0.
    const int n = std::clamp(static_cast<int>(span / 0.01), 0, guessTableCapacity);

    GuessTable& table = clipper.guessTable;
    table.values.fill(0.0f);
    table.count = n;

    const auto lo = static_cast<float>(clipper.tableMin);
    const auto range = static_cast<float>(clipper.tableMax - clipper.tableMin);
    const auto steps = static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i)
    {
        // With a single entry, steps would be 0, so that entry sits at tableMin.
        const float x = n > 1 ? lo + static_cast<float>(i) * range / steps : lo;
        const double v = solveClipper(clipper, static_cast<double>(x), 0.0);
        table.values[static_cast<size_t>(i)] = static_cast<float>(v);
        // The state becomes 2v minus its old value, carried through the sweep into finalState.
        clipper.state = v + (v - clipper.state);
    }
    clipper.iterationCounter = 0;
    // restartClipper uses a shared table only when its rate equals this one.
    table.rate = clipper.rate;
    table.finalState = clipper.state;
    tabulateSolutions(clipper, table);
}

GuessTable computeGuessTable(double circuitRate) noexcept
{
    DiodeClipper scratch;
    prepareClipper(scratch, circuitRate);
    buildGuessTable(scratch);
    return scratch.guessTable;
}

void applyGuessTable(DiodeClipper& clipper, const GuessTable& table) noexcept
{
    clipper.guessTable = table;
    // Starting from finalState gives the same state the sweep would have left here.
    clipper.state = table.finalState;
    clipper.iterationCounter = 0;
}
} // namespace veltrano
