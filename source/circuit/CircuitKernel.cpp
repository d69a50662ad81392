#include "circuit/CircuitChannel.h"

#include "circuit/LaneMath.h"

#include <cmath>

// The circuit's per-sample kernel over a block, for one channel or two in two lanes: the same
// template, so the two-lane path does for each channel exactly what the one-lane path does.

namespace veltrano
{
namespace
{
// The op-amp stages in signal order.
constexpr OpAmpStage CircuitChannel::*opAmpStages[] = {
    &CircuitChannel::stageA, &CircuitChannel::stageB, &CircuitChannel::stageC,
    &CircuitChannel::stageD};
constexpr int numOpAmpStages = 4;

// One block's working copy of one channel's (or two channels') coefficients and states, a lane
// per channel: locals the compiler can keep in registers, written back after the block.
template <int numLanes>
struct CircuitLanes
{
    using F = typename LaneTypes<numLanes>::F;
    using D = typename LaneTypes<numLanes>::D;

    using Tone = ToneRecursion<D>;

    CircuitChannel* channels[numLanes];
    // g and g + 1 of each section, the latter as the step would compute it.
    F sectionG[numRcSections], sectionGPlusOne[numRcSections], sectionState[numRcSections];
    F bandG[numOpAmpStages], bandGPlusOne[numOpAmpStages], bandState[numOpAmpStages];
    D stageGain[numOpAmpStages];
    F upperRail[numOpAmpStages], lowerRail[numOpAmpStages];
    ClipperLanes<numLanes> clipper;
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
                const OnePoleSection& section = ch.sections[static_cast<size_t>(i)];
                setLane(sectionG[i], l, section.g);
                setLane(sectionGPlusOne[i], l, section.g + 1.0f);
                setLane(sectionState[i], l, section.state);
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

            clipper.load(ch.clipper, l);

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
                ch.sections[static_cast<size_t>(i)].state = laneOf(sectionState[i], l);
            for (int i = 0; i < numOpAmpStages; ++i)
                (ch.*opAmpStages[i]).bandLimitState = laneOf(bandState[i], l);
            ch.clipper.state = laneOf(clipper.state, l);
            storeTone(bassTreble, ch.bassTrebleStack, l);
            storeTone(contour, ch.contourStack, l);
            ch.volumeSmoother.current = laneOf(volumeCurrent, l);
        }
    }
};

template <int numLanes>
struct CircuitStep
{
    using Lanes = CircuitLanes<numLanes>;
    using F = typename Lanes::F;
    using D = typename Lanes::D;
    using S = RcSection;

    Lanes& c;

    F lowPass(S s, F x) noexcept
    {
        const auto i = static_cast<int>(s);
        return onePoleStep(c.sectionG[i], c.sectionGPlusOne[i], c.sectionState[i], x);
    }
    F highPass(S s, F x) noexcept { return x - lowPass(s, x); }
    F lowPassInverted(S s, F x) noexcept { return lowPass(s, -x); }

    F gained(F x, D gain) noexcept { return narrowed(widened(x) * gain); }

    // Rails, then the stage's band limit.
    F opAmp(int i, F x) noexcept
    {
        const F y = railClamp(c.upperRail[i], c.lowerRail[i], x);
        return onePoleStep(c.bandG[i], c.bandGPlusOne[i], c.bandState[i], y);
    }

    [[gnu::always_inline]] D clipper(F u) noexcept
    {
        int counters[numLanes];
        return c.clipper.process(u, counters);
    }

    F tone(typename Lanes::Tone& t, F in) noexcept { return narrowed(t.step(widened(in))); }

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

        x = highPass(S::inputBlocker, x);

        x = gained(highPass(S::stageAInputHighPass, x), c.stageGain[0]);
        x = opAmp(0, x);
        x = lowPass(S::stageAFeedbackLowPass, x);

        x = gained(highPass(S::stageBInputHighPass, x), c.stageGain[1]);
        x = opAmp(1, x);
        const F u = lowPassInverted(S::stageBFeedbackLowPass, x);

        return narrowed(clipper(u));
    }

    [[gnu::always_inline]] F back(F x, float outputGain) noexcept
    {
        x = bassTreble(x);

        x = highPass(S::stageCInputHighPass, x);
        x = lowPass(S::stageCFeedbackLowPass, x);
        x = gained(x, c.stageGain[2]);
        x = opAmp(2, x);
        x = contour(x);

        x = gained(highPass(S::stageDInputHighPass, x), c.stageGain[3]);
        x = opAmp(3, x);
        x = lowPassInverted(S::stageDFeedbackLowPass, x);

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
