#include "circuit/CircuitChannel.h"

#include "circuit/CircuitMath.h"

#include <algorithm>
#include <cmath>

// A channel's set-up for a rate and a variant, and its state's checks and reset.

namespace veltrano
{
namespace
{
// Full-GAIN value of stage B, 680k over 4.7k + 4.7k, held until the knob is mapped again.
constexpr float stageBFullGain = -680000.0f / (4700.0f + 4700.0f);
constexpr float stageCGain = 220000.0f / 47000.0f + 1.0f;

void restartClipper(CircuitChannel& channel, const GuessTable& table) noexcept
{
    DiodeClipper& clipper = channel.clipper;
    clipper.model = diodeModelA;
    clipper.state = 0.0;
    if (table.count > 0 && table.rate == clipper.rate)
        applyGuessTable(clipper, table);
    else
        buildGuessTable(clipper);
}

template <typename Channel, typename Fn>
void forEachSection(Channel& c, Fn&& fn)
{
    for (auto& s : c.sections)
        fn(s);
}

template <typename Channel, typename Fn>
void forEachStage(Channel& c, Fn&& fn)
{
    for (auto* s : {&c.stageA, &c.stageB, &c.stageC, &c.stageD})
        fn(*s);
}

// Stages and clipper back to rest with their fixed gains, and every RC section for the current
// components: how both a preparation and a variant change start the circuit.
void restartCircuit(CircuitChannel& ch, const GuessTable& table) noexcept
{
    forEachStage(ch, [](OpAmpStage& s) { resetOpAmpStage(s); });
    ch.stageB.gain = static_cast<double>(stageBFullGain);
    ch.stageC.gain = static_cast<double>(stageCGain);
    ch.stageD.gain = -1.0;
    restartClipper(ch, table);
    updateSectionCoefficients(ch);
}
} // namespace

void selectVariant(CircuitChannel& ch, int index, const GuessTable& table) noexcept
{
    const char* name = variantNameOf(index);
    if (name != nullptr)
    {
        ch.variantName = name;
        ch.components = variantComponents(index);
        restartCircuit(ch, table);
    }
    ch.variantIndex = index;
}

void restartFadeIn(CircuitChannel& ch) noexcept
{
    startFadeIn(ch.fadeIn, ch.rate);
}

void prepareChannel(CircuitChannel& ch, double circuitRate, int variantIndex,
                    const GuessTable& table) noexcept
{
    const double r = sanitisedRate(circuitRate);
    ch.rate = r;

    // Section states carry over; only the rates and coefficients change.
    forEachSection(ch, [r](OnePoleSection& s) { s.rate = r; });
    ch.section(RcSection::inputBlocker).g = warpedCoefficient(std::min(cutoffLimit(r), 10.5f), r);

    prepareToneStack(ch.bassTrebleStack, r);
    prepareToneStack(ch.contourStack, r);

    prepareClipper(ch.clipper, r);
    forEachStage(ch, [r](OpAmpStage& s) { s.rate = r; });

    ch.volumeSmoother.coefficient = crossfadeCoefficient(r);
    ch.volumeSmoother.inputCoefficient = 1.0f - ch.volumeSmoother.coefficient;
    ch.volumeSmoother.current = 0.0f;

    // An index that names no variant is recorded and plays the Default components.
    if (const char* name = variantNameOf(variantIndex))
        ch.variantName = name;
    ch.components = variantComponents(variantIndex);
    restartCircuit(ch, table);
    ch.variantIndex = variantIndex;
    restartFadeIn(ch);
}

bool channelStateIsFinite(const CircuitChannel& ch) noexcept
{
    double sum = ch.clipper.state;
    forEachSection(ch, [&sum](const OnePoleSection& s) { sum += static_cast<double>(s.state); });
    forEachStage(ch, [&sum](const OpAmpStage& s) { sum += static_cast<double>(s.bandLimitState); });
    for (const ToneStack* t : {&ch.bassTrebleStack, &ch.contourStack})
        sum += t->w1 + t->w2 + t->w3 + t->controls[0] + t->controls[1];
    sum += static_cast<double>(ch.volumeSmoother.current);
    return std::isfinite(sum);
}

void resetChannelState(CircuitChannel& ch) noexcept
{
    forEachSection(ch, [](OnePoleSection& s) { s.state = 0.0f; });
    forEachStage(ch, [](OpAmpStage& s) { s.bandLimitState = 0.0f; });
    for (ToneStack* t : {&ch.bassTrebleStack, &ch.contourStack})
    {
        t->w1 = t->w2 = t->w3 = 0.0;
        for (double& control : t->controls)
            if (!std::isfinite(control))
                control = 0.0;
    }
    if (!std::isfinite(ch.volumeSmoother.current))
        ch.volumeSmoother.current = 0.0f;
    ch.clipper.state = ch.clipper.guessTable.finalState;
    ch.clipper.iterationCounter = 0;
}
} // namespace veltrano
