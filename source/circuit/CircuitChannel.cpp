#include "circuit/CircuitChannel.h"

#include "circuit/CircuitMath.h"
#include "circuit/LaneMath.h"

#include <algorithm>
#include <cmath>

namespace veltrano
{
namespace
{
float knob(float x) noexcept
{
    return x > 0.0f ? std::min(x, 1.0f) : 0.0f;
}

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
    for (auto* s : {&c.inputBlocker, &c.stageAFeedbackLowPass, &c.stageAInputHighPass,
                    &c.stageBInputHighPass, &c.stageBFeedbackLowPass, &c.stageCInputHighPass,
                    &c.stageCFeedbackLowPass, &c.stageDInputHighPass, &c.stageDFeedbackLowPass})
        fn(*s);
}

template <typename Channel, typename Fn>
void forEachStage(Channel& c, Fn&& fn)
{
    for (auto* s : {&c.stageA, &c.stageB, &c.stageC, &c.stageD})
        fn(*s);
}
} // namespace

bool CircuitComponents::operator==(const CircuitComponents& o) const noexcept
{
    return gainPot == o.gainPot && stageAGainResistor == o.stageAGainResistor &&
           stageAInputCapacitor == o.stageAInputCapacitor &&
           stageAFeedbackCapacitor == o.stageAFeedbackCapacitor &&
           stageBInputResistor1 == o.stageBInputResistor1 &&
           stageBInputResistor2 == o.stageBInputResistor2 &&
           stageBInputCapacitor == o.stageBInputCapacitor &&
           stageBFeedbackResistor == o.stageBFeedbackResistor &&
           stageBFeedbackCapacitor == o.stageBFeedbackCapacitor &&
           stageCGainResistor == o.stageCGainResistor &&
           stageCCouplingCapacitor == o.stageCCouplingCapacitor &&
           stageCFeedbackResistor == o.stageCFeedbackResistor &&
           stageCFeedbackCapacitor == o.stageCFeedbackCapacitor &&
           stageDInputResistor == o.stageDInputResistor &&
           stageDCouplingCapacitor == o.stageDCouplingCapacitor &&
           stageDFeedbackResistor == o.stageDFeedbackResistor &&
           stageDFeedbackCapacitor == o.stageDFeedbackCapacitor;
}

CircuitComponents variantComponents(int index) noexcept
{
    CircuitComponents c;
    if (index == 1)
        c.stageCFeedbackCapacitor = 220e-12; // stage C low-pass ten times higher
    else if (index == 2)
        c.stageDFeedbackCapacitor = 100e-12; // final low-pass ten times higher
    return c;
}

const char* variantNameOf(int index) noexcept
{
    switch (index)
    {
    case 0:
        return "Default";
    case 1:
        return "Bright";
    case 2:
        return "Sharp";
    default:
        return nullptr;
    }
}

int circuitVariantForIndex(int index) noexcept
{
    return std::clamp(index, 0, numCircuitVariants - 1);
}

void updateSectionCoefficients(CircuitChannel& ch) noexcept
{
    const CircuitComponents& k = ch.components;
    auto set = [](OnePoleSection& s, double r, double c)
    {
        s.g = rcSectionCoefficient(r, c, s.rate);
    };
    set(ch.stageAInputHighPass, k.stageAGainResistor, k.stageAInputCapacitor);
    set(ch.stageBInputHighPass, k.stageBInputResistor1 + k.stageBInputResistor2,
        k.stageBInputCapacitor);
    set(ch.stageBFeedbackLowPass, k.stageBFeedbackResistor, k.stageBFeedbackCapacitor);
    set(ch.stageCInputHighPass, k.stageCGainResistor, k.stageCCouplingCapacitor);
    set(ch.stageCFeedbackLowPass, k.stageCFeedbackResistor, k.stageCFeedbackCapacitor);
    set(ch.stageDInputHighPass, k.stageDInputResistor, k.stageDCouplingCapacitor);
    set(ch.stageDFeedbackLowPass, k.stageDFeedbackResistor, k.stageDFeedbackCapacitor);
}

namespace
{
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
    ch.inputBlocker.g = warpedCoefficient(std::min(cutoffLimit(r), 10.5f), r);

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

void setCircuitControls(CircuitChannel& ch, float gain, float bass, float contour, float treble,
                        float volume) noexcept
{
    gain = knob(gain);
    bass = knob(bass);
    contour = knob(contour);
    treble = knob(treble);
    volume = knob(volume);
    const CircuitComponents& k = ch.components;

    // Stage A: non-inverting, the gain pot over 3.3k.
    const auto potShare = static_cast<float>(static_cast<double>(gain) * k.gainPot);
    ch.stageA.gain =
        static_cast<double>(1.0f + potShare / static_cast<float>(k.stageAGainResistor));

    // Stage B: inverting, 680k over 4.7k + 4.7k plus the pot's remaining share.
    const double inputResistance = k.stageBInputResistor1 + k.stageBInputResistor2 +
                                   static_cast<double>(1.0f - gain) * k.gainPot;
    ch.stageB.gain = static_cast<double>(-static_cast<float>(k.stageBFeedbackResistor) /
                                         static_cast<float>(inputResistance));

    // Stage A's feedback capacitor across the pot: infinite cutoff at GAIN 0, clamped.
    const auto fc = static_cast<float>(
        1.0 / (k.stageAFeedbackCapacitor * 2.0 * pi * (static_cast<double>(gain) * k.gainPot)));
    ch.stageAFeedbackLowPass.g = limitedCutoffCoefficient(fc, ch.stageAFeedbackLowPass.rate);

    ch.bassTrebleStack.controlIncrements[0] =
        (1.0 - static_cast<double>(audioTaper81(bass))) * toneControlStep;
    ch.bassTrebleStack.controlIncrements[1] = (1.0 - static_cast<double>(treble)) * toneControlStep;
    ch.contourStack.controlIncrements[0] =
        (1.0 - static_cast<double>(contour * 0.9f + 0.1f)) * toneControlStep;

    const float level = audioTaper81(volume);
    if (ch.volumeSmoother.target != level)
        ch.volumeSmoother.target = level;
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

namespace
{
template <int numLanes>
struct LaneTypes
{
    using F = float;
    using D = double;
};
template <>
struct LaneTypes<2>
{
    using F = Float2;
    using D = Double2;
};

// The R-C sections and the op-amp band limits in signal order.
constexpr OnePoleSection CircuitChannel::*rcSections[] = {
    &CircuitChannel::inputBlocker,          &CircuitChannel::stageAInputHighPass,
    &CircuitChannel::stageAFeedbackLowPass, &CircuitChannel::stageBInputHighPass,
    &CircuitChannel::stageBFeedbackLowPass, &CircuitChannel::stageCInputHighPass,
    &CircuitChannel::stageCFeedbackLowPass, &CircuitChannel::stageDInputHighPass,
    &CircuitChannel::stageDFeedbackLowPass};
constexpr OpAmpStage CircuitChannel::*opAmpStages[] = {
    &CircuitChannel::stageA, &CircuitChannel::stageB, &CircuitChannel::stageC,
    &CircuitChannel::stageD};
constexpr int numRcSections = 9;
constexpr int numOpAmpStages = 4;

// One block's working copy of one channel's (or two channels') coefficients and states, a lane
// per channel: locals the compiler can keep in registers, written back after the block.
template <int numLanes>
struct CircuitLanes
{
    using F = typename LaneTypes<numLanes>::F;
    using D = typename LaneTypes<numLanes>::D;

    struct Tone
    {
        D a1, a2, a3, b0, b1, b2, b3, inverseA0;
        D w1, w2, w3;
    };

    CircuitChannel* channels[numLanes];
    // g and g + 1 of each section, the latter as the step would compute it.
    F sectionG[numRcSections], sectionGPlusOne[numRcSections], sectionState[numRcSections];
    F bandG[numOpAmpStages], bandGPlusOne[numOpAmpStages], bandState[numOpAmpStages];
    GuessLookup guess[numLanes];
    const GuessTable* guessTables[numLanes];
    D stageGain[numOpAmpStages];
    F upperRail[numOpAmpStages], lowerRail[numOpAmpStages];
    D clipperState, clipperG, halfE, halfScale, e, derivativeScale, inverseVoltage;
    Tone bassTreble, contour;
    F volumeCoefficient, volumeInputCoefficient, volumeCurrent, volumeTarget;
    // Per-sample work that a block can skip: the tone controls of every lane at rest, and no
    // lane fading in.
    bool tonesAtRest = true;
    bool fadesDone = true;

    static void loadCoefficients(Tone& t, const ToneStackCoefficients& k, int lane) noexcept
    {
        setLane(t.a1, lane, k.a[1]);
        setLane(t.a2, lane, k.a[2]);
        setLane(t.a3, lane, k.a[3]);
        setLane(t.b0, lane, k.b[0]);
        setLane(t.b1, lane, k.b[1]);
        setLane(t.b2, lane, k.b[2]);
        setLane(t.b3, lane, k.b[3]);
        setLane(t.inverseA0, lane, k.inverseA0);
    }

    static void loadTone(Tone& t, const ToneStack& stack, int lane) noexcept
    {
        loadCoefficients(t, stack.coefficients, lane);
        setLane(t.w1, lane, stack.w1);
        setLane(t.w2, lane, stack.w2);
        setLane(t.w3, lane, stack.w3);
    }

    static void storeTone(const Tone& t, ToneStack& stack, int lane) noexcept
    {
        stack.w1 = laneOf(t.w1, lane);
        stack.w2 = laneOf(t.w2, lane);
        stack.w3 = laneOf(t.w3, lane);
    }

    void load() noexcept
    {
        for (int l = 0; l < numLanes; ++l)
        {
            CircuitChannel& ch = *channels[l];
            for (int i = 0; i < numRcSections; ++i)
            {
                setLane(sectionG[i], l, (ch.*rcSections[i]).g);
                setLane(sectionGPlusOne[i], l, (ch.*rcSections[i]).g + 1.0f);
                setLane(sectionState[i], l, (ch.*rcSections[i]).state);
            }
            for (int i = 0; i < numOpAmpStages; ++i)
            {
                const OpAmpStage& s = ch.*opAmpStages[i];
                setLane(bandG[i], l, s.bandLimitG);
                setLane(bandGPlusOne[i], l, s.bandLimitG + 1.0f);
                setLane(bandState[i], l, s.bandLimitState);
                setLane(stageGain[i], l, s.gain);
                setLane(upperRail[i], l, static_cast<float>(s.positiveRail));
                setLane(lowerRail[i], l, static_cast<float>(s.negativeRail));
            }

            // The solver's constants, as solveClipper derives them.
            const DiodeClipper& c = ch.clipper;
            const DiodeModel& m = c.model;
            const double ce = 2.0 * c.G * m.resistance * m.saturationCurrent;
            const double scale = ce / m.emissionCoefficient / m.thermalVoltage;
            guess[l] = guessLookupFor(c);
            guessTables[l] = &c.guessTable;
            setLane(clipperState, l, c.state);
            setLane(clipperG, l, c.G);
            setLane(e, l, ce);
            setLane(derivativeScale, l, scale);
            setLane(inverseVoltage, l, 1.0 / (m.emissionCoefficient * m.thermalVoltage));
            setLane(halfE, l, 0.5 * ce);
            setLane(halfScale, l, 0.5 * scale);

            loadTone(bassTreble, ch.bassTrebleStack, l);
            loadTone(contour, ch.contourStack, l);

            setLane(volumeCoefficient, l, ch.volumeSmoother.coefficient);
            setLane(volumeInputCoefficient, l, ch.volumeSmoother.inputCoefficient);
            setLane(volumeCurrent, l, ch.volumeSmoother.current);
            setLane(volumeTarget, l, ch.volumeSmoother.target);

            tonesAtRest = tonesAtRest && bassTrebleControlsAtRest(ch.bassTrebleStack) &&
                          contourControlAtRest(ch.contourStack);
            fadesDone = fadesDone && !ch.fadeIn.active;
        }
    }

    void store() const noexcept
    {
        for (int l = 0; l < numLanes; ++l)
        {
            CircuitChannel& ch = *channels[l];
            for (int i = 0; i < numRcSections; ++i)
                (ch.*rcSections[i]).state = laneOf(sectionState[i], l);
            for (int i = 0; i < numOpAmpStages; ++i)
                (ch.*opAmpStages[i]).bandLimitState = laneOf(bandState[i], l);
            ch.clipper.state = laneOf(clipperState, l);
            storeTone(bassTreble, ch.bassTrebleStack, l);
            storeTone(contour, ch.contourStack, l);
            ch.volumeSmoother.current = laneOf(volumeCurrent, l);
        }
    }
};

// onePoleStep with g + 1 precomputed.
template <typename F>
[[gnu::always_inline]] inline F onePole(F g, F gPlusOne, F& state, F x) noexcept
{
    const F y = (g * x + state) / gPlusOne;
    state = (y + y) - state;
    return y;
}

template <int numLanes>
struct CircuitStep
{
    using Lanes = CircuitLanes<numLanes>;
    using F = typename Lanes::F;
    using D = typename Lanes::D;
    enum Section
    {
        inputBlocker,
        stageAInputHighPass,
        stageAFeedbackLowPass,
        stageBInputHighPass,
        stageBFeedbackLowPass,
        stageCInputHighPass,
        stageCFeedbackLowPass,
        stageDInputHighPass,
        stageDFeedbackLowPass
    };

    Lanes& c;

    F lowPass(int i, F x) noexcept
    {
        return onePole(c.sectionG[i], c.sectionGPlusOne[i], c.sectionState[i], x);
    }
    F highPass(int i, F x) noexcept { return x - lowPass(i, x); }
    F lowPassInverted(int i, F x) noexcept
    {
        return onePole(c.sectionG[i], c.sectionGPlusOne[i], c.sectionState[i], -x);
    }

    F gained(F x, D gain) noexcept { return narrowed(widened(x) * gain); }

    // Rails, then the stage's band limit.
    F opAmp(int i, F x) noexcept
    {
        F y = select(c.upperRail[i] < x, c.upperRail[i], x);
        y = select(x < c.lowerRail[i], c.lowerRail[i], y);
        return onePole(c.bandG[i], c.bandGPlusOne[i], c.bandState[i], y);
    }

    // solveClipper on every lane: the lanes step together until each has met its own end, and a
    // lane that has finished keeps its result.
    [[gnu::always_inline]] D clipper(F u) noexcept
    {
        const D ud = widened(u);
        const D h = (ud - c.clipperState) * c.clipperG + c.clipperState;
        constexpr double tolerance = static_cast<double>(1e-5f);

        D v{};
        for (int l = 0; l < numLanes; ++l)
            setLane(v, l, startingGuess(*c.guessTables[l], c.guess[l], laneOf(h, l), laneOf(u, l)));
        D result = v;
        int counters[numLanes];
        bool running[numLanes];
        for (int l = 0; l < numLanes; ++l)
        {
            counters[l] = -1;
            running[l] = true;
        }

        bool firstStep = true;
        for (;;)
        {
            const D a = v * c.inverseVoltage;
            D step;
            if (allLanes((a < 300.0) & (a > -300.0)))
            {
                // f / d with f = h - E sinh(a) - v and d = -1 - E' cosh(a), both times exp(a).
                const D up = exponential(a);
                const D upSquared = up * up;
                step = ((h - v) * up - c.halfE * (upSquared - 1.0)) /
                       (-up - c.halfScale * (upSquared + 1.0));
            }
            else
            {
                for (int l = 0; l < numLanes; ++l)
                    setLane(step, l, solverStep(l, laneOf(a, l), laneOf(h, l), laneOf(v, l)));
            }
            const D next = v - step;
            if (numLanes > 1 && firstStep)
            {
                // Usually every lane meets the tolerance at once: one check for all.
                const D change = next - v;
                if (allLanes((change < tolerance) & (change > -tolerance)))
                {
                    result = next;
                    break;
                }
                firstStep = false;
            }

            bool anyRunning = false;
            for (int l = 0; l < numLanes; ++l)
            {
                if (!running[l])
                    continue;
                const double vl = laneOf(v, l), nextl = laneOf(next, l);
                if (std::fabs(nextl - vl) < tolerance ||
                    !(++counters[l] < c.channels[l]->clipper.maxIterations))
                {
                    setLane(result, l, nextl);
                    running[l] = false;
                    continue;
                }
                setLane(v, l, nextl);
                anyRunning = true;
            }
            if (!anyRunning)
                break;
        }
        c.clipperState = result + (result - c.clipperState);
        return result;
    }

    // One lane's Newton step, for when a lane's exp(a) squared would overflow (NaN too).
    double solverStep(int l, double a, double h, double v) const noexcept
    {
        if (std::fabs(a) < 300.0)
        {
            const double up = exponential(a);
            const double upSquared = up * up;
            return ((h - v) * up - laneOf(c.halfE, l) * (upSquared - 1.0)) /
                   (-up - laneOf(c.halfScale, l) * (upSquared + 1.0));
        }
        return (h - std::sinh(a) * laneOf(c.e, l) - v) /
               (-1.0 - std::cosh(a) * laneOf(c.derivativeScale, l));
    }

    F tone(typename Lanes::Tone& t, F in) noexcept
    {
        const D x = widened(in);
        const D w = x - (t.a1 * t.w1 + t.a2 * t.w2 + t.a3 * t.w3) * t.inverseA0;
        const D y = (t.b0 * w + t.b1 * t.w1 + t.b2 * t.w2 + t.b3 * t.w3) * t.inverseA0;
        t.w3 = t.w2;
        t.w2 = t.w1;
        t.w1 = w;
        return narrowed(y);
    }

    // One tone network: its smoothed controls moved on in every lane (new coefficients where
    // they moved), then the sample.
    template <bool (*advanceControls)(ToneStack&)>
    F toneNetwork(typename Lanes::Tone& t, ToneStack CircuitChannel::*network, F x) noexcept
    {
        if (!c.tonesAtRest)
            for (int l = 0; l < numLanes; ++l)
            {
                ToneStack& stack = c.channels[l]->*network;
                if (advanceControls(stack))
                    Lanes::loadCoefficients(t, stack.coefficients, l);
            }
        return tone(t, x);
    }

    F bassTreble(F x) noexcept
    {
        return toneNetwork<advanceBassTrebleControls>(c.bassTreble,
                                                      &CircuitChannel::bassTrebleStack, x);
    }

    F contour(F x) noexcept
    {
        return toneNetwork<advanceContourControl>(c.contour, &CircuitChannel::contourStack, x);
    }

    // The circuit in two halves, each with its own states: the input up to the clipper, and
    // the rest. Sample n + 1's front half does not wait for sample n's back half.
    [[gnu::always_inline]] F front(F input, float inputGain) noexcept
    {
        F x = input * inputGain;
        x = select(finiteLanes(x), x, F{}); // one bad sample must not poison every state after it

        x = highPass(inputBlocker, x);

        x = gained(highPass(stageAInputHighPass, x), c.stageGain[0]);
        x = opAmp(0, x);
        x = lowPass(stageAFeedbackLowPass, x);

        x = gained(highPass(stageBInputHighPass, x), c.stageGain[1]);
        x = opAmp(1, x);
        const F u = lowPassInverted(stageBFeedbackLowPass, x);

        return narrowed(clipper(u));
    }

    [[gnu::always_inline]] F back(F x, float outputGain) noexcept
    {
        x = bassTreble(x);

        x = highPass(stageCInputHighPass, x);
        x = lowPass(stageCFeedbackLowPass, x);
        x = gained(x, c.stageGain[2]);
        x = opAmp(2, x);
        x = contour(x);

        x = gained(highPass(stageDInputHighPass, x), c.stageGain[3]);
        x = opAmp(3, x);
        x = lowPassInverted(stageDFeedbackLowPass, x);

        c.volumeCurrent =
            c.volumeCurrent * c.volumeCoefficient + c.volumeTarget * c.volumeInputCoefficient;
        x = x * c.volumeCurrent;
        if (!c.fadesDone)
        {
            F fade{};
            for (int l = 0; l < numLanes; ++l)
                setLane(fade, l, nextFadeInGain(c.channels[l]->fadeIn));
            x = x * fade;
        }
        return x * outputGain;
    }

    // A block, in place: the front half runs one sample ahead of the back half, so the
    // processor overlaps the two halves' dependency chains. Each sample sees the same
    // arithmetic as in signal order.
    template <typename Read, typename Write>
    void run(int numSamples, float inputGain, float outputGain, Read read, Write write) noexcept
    {
        F middle = front(read(0), inputGain);
        for (int n = 1; n < numSamples; ++n)
        {
            const F next = front(read(n), inputGain);
            write(n - 1, back(middle, outputGain));
            middle = next;
        }
        write(numSamples - 1, back(middle, outputGain));
    }
};

// After a block: a channel whose state has gone non-finite is reset, faded in again and its
// block's bad samples silenced.
void recoverIfNonFinite(CircuitChannel& ch, float* samples, int numSamples) noexcept
{
    ch.clipper.iterationCounter = 0;
    if (channelStateIsFinite(ch))
        return;
    resetChannelState(ch);
    restartFadeIn(ch);
    for (int n = 0; n < numSamples; ++n)
        if (!std::isfinite(samples[n]))
            samples[n] = 0.0f;
}
} // namespace

void processChannel(CircuitChannel& ch, float* samples, int numSamples, float inputGain,
                    float outputGain) noexcept
{
    if (samples == nullptr || numSamples <= 0)
        return;

    CircuitLanes<1> lanes;
    lanes.channels[0] = &ch;
    lanes.load();
    CircuitStep<1>{lanes}.run(
        numSamples, inputGain, outputGain, [samples](int n) { return samples[n]; },
        [samples](int n, float y) { samples[n] = y; });
    lanes.store();
    recoverIfNonFinite(ch, samples, numSamples);
}

void processChannelPair(CircuitChannel& first, float* firstSamples, CircuitChannel& second,
                        float* secondSamples, int numSamples, float inputGain,
                        float outputGain) noexcept
{
    if (firstSamples == nullptr || secondSamples == nullptr || numSamples <= 0)
    {
        processChannel(first, firstSamples, numSamples, inputGain, outputGain);
        processChannel(second, secondSamples, numSamples, inputGain, outputGain);
        return;
    }

    // The two channels in the two lanes of each operation: one chain of divisions and
    // exponentials serves both.
    CircuitLanes<2> lanes;
    lanes.channels[0] = &first;
    lanes.channels[1] = &second;
    lanes.load();
    CircuitStep<2>{lanes}.run(
        numSamples, inputGain, outputGain,
        [=](int n) {
            return Float2{firstSamples[n], secondSamples[n]};
        },
        [=](int n, Float2 y)
        {
            firstSamples[n] = y[0];
            secondSamples[n] = y[1];
        });
    lanes.store();
    recoverIfNonFinite(first, firstSamples, numSamples);
    recoverIfNonFinite(second, secondSamples, numSamples);
}
} // namespace veltrano
