#include "support/ProcessorRig.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::test;

namespace
{
constexpr double rate = 44100.0;

Channels stereoGuitar(double seconds)
{
    return {guitarLikeSignal(rate, seconds, 1), guitarLikeSignal(rate, seconds, 2)};
}

float maxAbsDifference(const std::vector<float>& a, const std::vector<float>& b, size_t from = 0,
                       size_t to = SIZE_MAX)
{
    float worst = 0.0f;
    for (size_t n = from; n < std::min(to, a.size()); ++n)
        worst = std::max(worst, std::abs(a[n] - b[n]));
    return worst;
}

float peakOf(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    float peak = 0.0f;
    for (size_t n = from; n < std::min(to, x.size()); ++n)
        peak = std::max(peak, std::abs(x[n]));
    return peak;
}

// x delayed by a fractional number of samples with linear interpolation, as the dry path's ring
// delivers it; the ring was emptied at sample `start`, so what came before reads as silence.
std::vector<float> delayedBy(const std::vector<float>& x, float latency, size_t start = 0)
{
    std::vector<float> out(x.size(), 0.0f);
    auto at = [&](long k)
    {
        return k < (long)start ? 0.0f : x[(size_t)k];
    };
    for (size_t n = start; n < x.size(); ++n)
    {
        const double position = (double)n - (double)latency;
        const long i = (long)std::floor(position);
        const float frac = (float)(position - (double)i);
        out[n] = (1.0f - frac) * at(i) + frac * at(i + 1);
    }
    return out;
}

Channels slice(const Channels& x, size_t from, size_t to)
{
    Channels out;
    for (const auto& ch : x)
        out.emplace_back(ch.begin() + (long)from, ch.begin() + (long)to);
    return out;
}

std::vector<float> concatenated(const std::vector<float>& a, const std::vector<float>& b)
{
    auto out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Sets knobs away from their defaults on an instance that has been prepared (the first prepare
// returns parameters to their defaults).
void setKnobs(ProcessorRig& rig)
{
    rig.set(gainIndex, 0.3f);
    rig.set(bassIndex, 0.7f);
    rig.set(contourIndex, 0.2f);
    rig.set(trebleIndex, 0.65f);
    rig.set(volumeIndex, 0.6f);
}
} // namespace

TEST(ProcessorFrame, MixAndPowerBlendWetAndUndelayedDryWithHqOff)
{
    // Once the smoothers have settled, the output is p*(m*wet + (1-m)*dry) + (1-p)*dry, where
    // wet is what an identical instance at full mix and power produces.
    const auto input = stereoGuitar(1.5);
    const size_t settled = static_cast<size_t>(rate); // 100 Hz smoothers: settled well before 1 s

    struct Case
    {
        float mix, power;
    };
    for (const auto c : {Case{0.3f, 1.0f}, Case{0.0f, 1.0f}, Case{1.0f, 0.0f}, Case{0.6f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << "mix " << c.mix << " power " << c.power);
        ProcessorRig wetRig, rig;
        wetRig.prepare(rate, 256);
        rig.set(mixIndex, c.mix);
        rig.set(powerIndex, c.power);
        rig.prepare(rate, 256);
        rig.set(mixIndex, c.mix); // the first prepare returns parameters to their defaults
        rig.set(powerIndex, c.power);

        const auto wet = wetRig.run(input, 256);
        const auto out = rig.run(input, 256);
        for (size_t ch = 0; ch < 2; ++ch)
        {
            std::vector<float> expected(input[ch].size());
            for (size_t n = 0; n < expected.size(); ++n)
                expected[n] = c.power * (c.mix * wet[ch][n] + (1.0f - c.mix) * input[ch][n]) +
                              (1.0f - c.power) * input[ch][n];
            EXPECT_LT(maxAbsDifference(out[ch], expected, settled), 1e-5f);
        }
    }
}

TEST(ProcessorFrame, HqDryPathIsDelayedByTheOversamplerLatency)
{
    // MIX 0, or POWER 0, with HQ on: the output is the input delayed by the oversampler's
    // fractional latency, in step with the reported (rounded) latency.
    struct Case
    {
        float mix, power;
    };
    const auto input = stereoGuitar(0.7);
    for (const auto c : {Case{0.0f, 1.0f}, Case{1.0f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << "mix " << c.mix << " power " << c.power);
        ProcessorRig rig;
        rig.prepare(rate, 128);
        setKnobs(rig);
        rig.set(mixIndex, c.mix);
        rig.set(powerIndex, c.power);
        rig.set(hqIndex, 1.0f);
        const auto out = rig.run(input, 128);

        ASSERT_TRUE(rig.processor.isHqActive());
        const float latency = rig.processor.getOversamplerLatency();
        EXPECT_GT(latency, 0.5f);
        EXPECT_EQ(rig.processor.getLatencySamples(), juce::roundToInt(latency));
        EXPECT_NE(latency, std::round(latency)) << "the dry path uses the fractional latency";
        // Settled: the 100 Hz smoothers run at twice the rate, so a tenth of a second is plenty.
        for (size_t ch = 0; ch < 2; ++ch)
            EXPECT_LT(maxAbsDifference(out[ch], delayedBy(input[ch], latency), 8000), 1e-5f);
    }
}

TEST(ProcessorFrame, HalfMixWithHqBlendsAlignedDryAndWet)
{
    const auto input = stereoGuitar(0.7);
    ProcessorRig wetRig, rig;
    for (auto* r : {&wetRig, &rig})
    {
        r->prepare(rate, 128);
        setKnobs(*r);
        r->set(hqIndex, 1.0f);
    }
    rig.set(mixIndex, 0.5f);
    const auto wet = wetRig.run(input, 128);
    const auto out = rig.run(input, 128);
    const float latency = rig.processor.getOversamplerLatency();
    for (size_t ch = 0; ch < 2; ++ch)
    {
        const auto dry = delayedBy(input[ch], latency);
        std::vector<float> expected(dry.size());
        for (size_t n = 0; n < expected.size(); ++n)
            expected[n] = 0.5f * wet[ch][n] + 0.5f * dry[n];
        EXPECT_LT(maxAbsDifference(out[ch], expected, 8000), 1e-5f);
        EXPECT_GT(maxAbsDifference(wet[ch], dry, 8000), 0.05f) << "wet and dry must differ";
    }
}

TEST(ProcessorFrame, LatencyFollowsHqWithinOneBlock)
{
    ProcessorRig rig;
    rig.prepare(rate, 64);
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    juce::MidiBuffer midi;

    rig.processor.processBlock(buffer, midi);
    EXPECT_EQ(rig.processor.getLatencySamples(), 0);
    rig.set(hqIndex, 1.0f);
    rig.processor.processBlock(buffer, midi);
    EXPECT_GT(rig.processor.getLatencySamples(), 0);
    rig.set(hqIndex, 0.0f);
    rig.processor.processBlock(buffer, midi);
    EXPECT_EQ(rig.processor.getLatencySamples(), 0);
}

TEST(ProcessorFrame, SmoothersStartFromDryAtEachPreparation)
{
    // After a preparation the output glides from the dry signal with a 100 Hz one-pole at the
    // circuit rate.
    ProcessorRig rig;
    rig.prepare(rate, 100);
    juce::AudioBuffer<float> buffer(2, 100);
    buffer.clear();
    juce::MidiBuffer midi;

    auto expectGlide = [&](double circuitRate, bool preparedAlready)
    {
        if (preparedAlready)
        {
            EXPECT_EQ(rig.processor.getPowerSmoother().current, 0.0f);
            EXPECT_EQ(rig.processor.getMixSmoother().current, 0.0f);
        }
        rig.processor.processBlock(buffer, midi);
        const double expected = 1.0 - std::exp(-2.0 * M_PI * 100.0 * 100.0 / circuitRate);
        EXPECT_NEAR(rig.processor.getPowerSmoother().current, expected, 1e-4);
        EXPECT_NEAR(rig.processor.getMixSmoother().current, expected, 1e-4);
    };
    expectGlide(rate, true);

    rig.set(hqIndex, 1.0f); // an HQ switch prepares again at twice the rate, at the next block
    expectGlide(2.0 * rate, false);

    rig.prepare(48000.0, 100); // and so does a new sample rate (HQ still on)
    expectGlide(96000.0, true);
}

TEST(ProcessorFrame, SecondPrepareAtTheSameRateChangesNothing)
{
    const auto input = stereoGuitar(0.4);
    const Channels first{{input[0].begin(), input[0].begin() + 8000},
                         {input[1].begin(), input[1].begin() + 8000}};
    const Channels second{{input[0].begin() + 8000, input[0].end()},
                          {input[1].begin() + 8000, input[1].end()}};

    ProcessorRig a, b;
    a.prepare(rate, 512);
    b.prepare(rate, 512);
    a.run(first, 512);
    b.run(first, 512);
    b.set(gainIndex, 0.9f);
    a.set(gainIndex, 0.9f);
    b.prepare(rate, 512);
    const auto outA = a.run(second, 512);
    const auto outB = b.run(second, 512);
    EXPECT_EQ(outA, outB);
    EXPECT_FLOAT_EQ(b.processor.parameter(gainIndex).getValue(), 0.9f);
}

TEST(ProcessorFrame, SampleRateChangeKeepsParameterValues)
{
    ProcessorRig rig;
    rig.prepare(rate, 256);
    rig.set(gainIndex, 0.8f);
    rig.set(mixIndex, 0.25f);
    rig.prepare(96000.0, 256);
    EXPECT_FLOAT_EQ(rig.processor.parameter(gainIndex).getValue(), 0.8f);
    EXPECT_FLOAT_EQ(rig.processor.parameter(mixIndex).getValue(), 0.25f);
    EXPECT_EQ(rig.processor.getCurrentSampleRate(), 96000.0);
    EXPECT_EQ(rig.processor.getChannel(0).rate, 96000.0);
}

TEST(ProcessorFrame, FirstPrepareKeepsARestoredStateAndResetsOtherwise)
{
    juce::MemoryBlock state;
    {
        ProcessorRig source;
        source.set(gainIndex, 0.9f);
        source.processor.getStateInformation(state);
    }

    ProcessorRig restored;
    restored.processor.setStateInformation(state.getData(), (int)state.getSize());
    restored.prepare(rate, 64);
    EXPECT_FLOAT_EQ(restored.processor.parameter(gainIndex).getValue(), 0.9f);

    ProcessorRig untouched;
    untouched.set(gainIndex, 0.9f); // changed without a state document
    untouched.prepare(rate, 64);
    EXPECT_FLOAT_EQ(untouched.processor.parameter(gainIndex).getValue(), 0.5f);
}

TEST(ProcessorFrame, MonoRunsAndGatesChannelZeroOnly)
{
    const auto input = guitarLikeSignal(rate, 0.6);
    for (float gate : {0.0f, 0.6f})
    {
        SCOPED_TRACE(testing::Message() << "gate " << gate);
        ProcessorRig mono(1), stereo;
        ASSERT_EQ(mono.processor.getTotalNumInputChannels(), 1);
        for (auto* r : {&mono, &stereo})
        {
            r->prepare(rate, 256);
            r->set(gateIndex, gate);
        }
        const auto out = mono.run({input}, 256);
        const auto reference = stereo.run({input, input}, 256);
        EXPECT_EQ(out[0], reference[0]);
        EXPECT_EQ(mono.processor.getChannel(1).fadeIn.counter, 0) << "channel 1 never ran";
        EXPECT_GT(mono.processor.getChannel(0).fadeIn.counter, 0);
        // Channel 1's gate and side-chain never ran either.
        EXPECT_EQ(mono.processor.getGate(1).envelope, 0.0f);
        EXPECT_EQ(mono.processor.getGate(1).openCount, 0);
        EXPECT_EQ(mono.processor.getGate(0).envelope > 0.0f, gate > 0.0f);
    }
}

TEST(ProcessorFrame, BypassPassesTheInputUnchangedAlsoWithHq)
{
    ProcessorRig rig;
    rig.prepare(rate, 64);
    rig.set(hqIndex, 1.0f);
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    rig.processor.processBlock(buffer, midi);
    ASSERT_GT(rig.processor.getLatencySamples(), 0);

    const auto tone = sine(rate, 440.0, 0.5, 64);
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom(c, 0, tone.data(), 64);
    rig.processor.processBlockBypassed(buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 64; ++n)
            ASSERT_EQ(buffer.getSample(c, n), tone[(size_t)n]);
}

TEST(ProcessorFrame, BlocksLongerThanPreparedAreProcessedInPieces)
{
    const auto input = stereoGuitar(0.5);
    for (float hq : {0.0f, 1.0f})
    {
        ProcessorRig pieces, whole;
        pieces.set(hqIndex, hq);
        whole.set(hqIndex, hq);
        pieces.prepare(rate, 100);
        whole.prepare(rate, 100);
        pieces.set(hqIndex, hq);
        whole.set(hqIndex, hq);
        const auto expected = pieces.run(input, 100);
        const auto out = whole.run(input, 1000); // ten times what prepareToPlay announced
        EXPECT_EQ(out, expected) << "hq " << hq;
    }
}

TEST(ProcessorFrame, NonFiniteInputDoesNotStickAround)
{
    for (float hq : {0.0f, 1.0f})
    {
        ProcessorRig rig, clean;
        rig.prepare(rate, 256);
        clean.prepare(rate, 256);
        rig.set(hqIndex, hq);
        clean.set(hqIndex, hq);
        rig.set(gateIndex, 0.3f);
        clean.set(gateIndex, 0.3f);

        auto input = stereoGuitar(1.0);
        auto poisoned = input;
        poisoned[0][3000] = std::numeric_limits<float>::quiet_NaN();
        poisoned[1][3001] = std::numeric_limits<float>::infinity();
        poisoned[1][3002] = -std::numeric_limits<float>::infinity();
        const auto out = rig.run(poisoned, 256);
        const auto reference = clean.run(input, 256);
        for (size_t c = 0; c < 2; ++c)
        {
            for (float v : out[c])
                ASSERT_TRUE(std::isfinite(v));
            // Half a second later the two instances sound the same again.
            EXPECT_LT(maxAbsDifference(out[c], reference[c], 25000), 1e-3f) << "hq " << hq;
        }
    }
}

TEST(ProcessorFrame, OutOfRangeAndNonFiniteParameterValuesAreReadSafely)
{
    // Hosts and documents can store any float: the sound must stay finite and bounded.
    ProcessorRig rig;
    rig.prepare(rate, 256);
    const float hostile[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 1.0e30f, -5.0f};
    const auto input = stereoGuitar(0.3);
    for (float v : hostile)
    {
        for (int i = 0; i < numParameters; ++i)
            rig.set(i, v);
        const auto out = rig.run(input, 256);
        for (const auto& ch : out)
            for (float s : ch)
            {
                ASSERT_TRUE(std::isfinite(s)) << "value " << v;
                ASSERT_LT(std::abs(s), 16.0f) << "value " << v;
            }
    }
}

TEST(ProcessorFrame, InputAndOutputGainReachTheSound)
{
    // Output gain scales the finished sound; input gain drives the circuit harder, which sounds
    // different from the same amount of output gain.
    const auto input = stereoGuitar(0.8);
    auto render = [&](float inputDb, float outputDb)
    {
        ProcessorRig rig;
        rig.prepare(rate, 256);
        setKnobs(rig);
        rig.set(inputGainIndex, (inputDb + 24.0f) / 48.0f);
        rig.set(outputGainIndex, (outputDb + 24.0f) / 48.0f);
        return rig.run(input, 256);
    };
    const auto reference = render(0.0f, 0.0f);
    const auto halved = render(0.0f, -6.0f);
    const auto louderIn = render(6.0f, 0.0f);
    const auto louderOut = render(0.0f, 6.0f);
    const size_t settled = 22050;
    for (size_t ch = 0; ch < 2; ++ch)
    {
        std::vector<float> expected(reference[ch]);
        for (float& v : expected)
            v *= 0.5011872f; // -6 dB
        EXPECT_LT(maxAbsDifference(halved[ch], expected, settled), 1e-5f * peakOf(expected));
        EXPECT_GT(maxAbsDifference(louderIn[ch], louderOut[ch], settled),
                  0.2f * peakOf(louderOut[ch], settled));
    }
}

TEST(ProcessorFrame, RateChangeMidStreamSoundsLikeAFreshInstanceAtTheNewRate)
{
    // After a new sample rate every knob is in force again: once the filters have settled the
    // instance plays what one prepared at that rate from the start plays.
    const double newRate = 48000.0;
    const Channels before{guitarLikeSignal(rate, 0.3, 1), guitarLikeSignal(rate, 0.3, 2)};
    const Channels after{guitarLikeSignal(newRate, 1.0, 3), guitarLikeSignal(newRate, 1.0, 4)};
    for (float hq : {0.0f, 1.0f})
    {
        SCOPED_TRACE(testing::Message() << "hq " << hq);
        ProcessorRig moved, fresh;
        moved.prepare(rate, 256);
        setKnobs(moved);
        moved.set(hqIndex, hq);
        moved.run(before, 256);
        moved.prepare(newRate, 256);

        fresh.prepare(newRate, 256);
        setKnobs(fresh);
        fresh.set(hqIndex, hq);

        const auto out = moved.run(after, 256);
        const auto expected = fresh.run(after, 256);
        const size_t settled = 24000;
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const float peak = peakOf(expected[ch], settled);
            ASSERT_GT(peak, 0.05f);
            EXPECT_LT(maxAbsDifference(out[ch], expected[ch], settled), 1e-3f * peak);
        }
    }
}

TEST(ProcessorFrame, HqSwitchMidStreamStartsFromAFreshDelayedDryAndGlides)
{
    // Switching HQ on empties the dry ring, resets the oversampler and restarts the crossfades:
    // the output of the switching block is the input delayed by the fractional latency, with
    // silence before the switch, and the processed sound fades in from there.
    const auto input = stereoGuitar(0.6);
    const size_t switchAt = 128 * 100; // a block boundary
    const auto first = slice(input, 0, switchAt);
    const auto second = slice(input, switchAt, input[0].size());

    // POWER 0: the dry path alone.
    ProcessorRig dryOnly;
    dryOnly.prepare(rate, 128);
    dryOnly.set(powerIndex, 0.0f);
    const auto beforeSwitch = dryOnly.run(first, 128);
    dryOnly.set(hqIndex, 1.0f);
    const auto afterSwitch = dryOnly.run(second, 128);
    const float latency = dryOnly.processor.getOversamplerLatency();
    for (size_t ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ(beforeSwitch[ch], first[ch]) << "HQ off: the dry signal undelayed";
        const auto whole = concatenated(beforeSwitch[ch], afterSwitch[ch]);
        EXPECT_LT(maxAbsDifference(whole, delayedBy(input[ch], latency, switchAt), switchAt),
                  1e-5f);
    }

    // Full power and mix: from the delayed dry signal to the processed one. Both crossfades
    // start at 0 with a 100 Hz one-pole at twice the host rate, so the wet share is p^2 with
    // p = 1 - a^(n+1).
    ProcessorRig full;
    full.prepare(rate, 128);
    full.run(first, 128);
    full.set(hqIndex, 1.0f);
    const auto played = full.run(second, 128);
    const double a = std::exp(-2.0 * M_PI * 100.0 / (2.0 * rate));
    for (size_t ch = 0; ch < 2; ++ch)
    {
        const auto dry = delayedBy(input[ch], latency, switchAt);
        const float wetBound = 2.0f * peakOf(played[ch], 8000);
        for (size_t n = 0; n < 128; ++n)
        {
            const double p = 1.0 - std::pow(a, (double)n + 1.0);
            ASSERT_LE(std::abs(played[ch][n] - dry[switchAt + n]),
                      p * p * (wetBound + std::abs(dry[switchAt + n])) + 1e-6)
                << "sample " << n << " after the switch";
        }
        EXPECT_GT(maxAbsDifference(played[ch], slice({dry}, switchAt, dry.size())[0], 10000), 0.05f)
            << "later the processed sound plays";
    }
}

TEST(ProcessorFrame, HqSwitchForgetsWhatTheOversamplerHeldBefore)
{
    // Two instances that differ only in an earlier HQ stretch, then play the same for a second
    // with HQ off, must sound the same when HQ comes on again.
    const auto loud = sine(rate, 1000.0, 0.9, 11025);
    const auto quiet = std::vector<float>(loud.size(), 0.0f);
    const auto common = stereoGuitar(1.5);
    ProcessorRig a, b;
    for (auto* r : {&a, &b})
    {
        r->prepare(rate, 128);
        r->set(hqIndex, 1.0f);
    }
    a.run({loud, loud}, 128);
    b.run({quiet, quiet}, 128);
    const size_t hqOffFor = 44032; // a multiple of the block
    for (auto* r : {&a, &b})
    {
        r->set(hqIndex, 0.0f);
        r->run(slice(common, 0, hqOffFor), 128);
        r->set(hqIndex, 1.0f);
    }
    const auto outA = a.run(slice(common, hqOffFor, hqOffFor + 1280), 128);
    const auto outB = b.run(slice(common, hqOffFor, hqOffFor + 1280), 128);
    for (size_t ch = 0; ch < 2; ++ch)
    {
        ASSERT_GT(peakOf(outB[ch]), 0.01f);
        EXPECT_LT(maxAbsDifference(outA[ch], outB[ch]), 1e-5f);
    }
}

TEST(ProcessorFrame, GateListensToTheDryInputUnderHighGain)
{
    // Full GAIN turns faint hiss into an audible hiss; GATE at 0.5 (-68.5 dB) sits above the
    // hiss on the dry input, so the gate closes on it, opens for a note and closes again after.
    const size_t part = 22050;
    std::vector<float> input;
    uint32_t state = 99;
    auto hiss = [&]
    {
        state = state * 1664525u + 1013904223u;
        return ((float)(state >> 8) / 16777216.0f - 0.5f) * 4.0e-4f; // about -74 dBFS peak
    };
    for (size_t n = 0; n < part; ++n)
        input.push_back(hiss());
    const auto note = sine(rate, 440.0, 0.3, part);
    for (size_t n = 0; n < part; ++n)
        input.push_back(note[n] + hiss());
    for (size_t n = 0; n < part; ++n)
        input.push_back(hiss());

    auto render = [&](float gate)
    {
        ProcessorRig rig;
        rig.prepare(rate, 256);
        rig.set(gainIndex, 1.0f);
        rig.set(gateIndex, gate);
        return rig.run({input, input}, 256)[0];
    };
    const auto open = render(0.0f);
    const auto gated = render(0.5f);

    const size_t quietFrom = part / 2, noteFrom = part + part / 4, tailFrom = 2 * part + part / 2;
    const float hissLevel = peakOf(open, quietFrom, part);
    ASSERT_GT(hissLevel, 0.01f) << "the hiss must be audible without the gate";
    EXPECT_LT(peakOf(gated, quietFrom, part), 0.01f * hissLevel);
    EXPECT_LT(maxAbsDifference(gated, open, noteFrom, 2 * part), 0.01f * peakOf(open, noteFrom));
    EXPECT_LT(peakOf(gated, tailFrom), 0.01f * peakOf(open, tailFrom));
}
