/*
 * Tests of the circuit channel: how preparation follows the sample rate, how the knobs map to
 * stage gains, tone controls and volume, variant selection, the fade-in, and behaviour on odd
 * block sizes, non-finite input and a poisoned state. It also checks the two-lane pair against
 * single channels and the frame mix of wet and dry signals. Most tests build a channel with
 * test::preparedChannel, feed it test::guitarSignal or test::sine, and compare the result either
 * with a value worked out from component values or with an identical copy run beside it. When two
 * copies are compared, the only difference between them is the one under test.
 */
#include "CircuitTestSupport.h"

#include "circuit/FrameMix.h"

#include <gtest/gtest.h>

#include <limits>

using namespace veltrano;
using veltrano::test::pi;

namespace
{
// The trapezoidal-rule coefficient tan(pi fc / fs) a section is expected to hold; for example,
// 10.5 Hz at 44.1 kHz gives about 7.48e-4.
float sectionG(double fc, double rate)
{
    return static_cast<float>(std::tan(pi * fc / rate));
}

// Cutoff of an R-C section in Hz.
double rc(double r, double c)
{
    // For example, 3.3k with 47 nF gives 1 / (2 pi × 1.551e-4), about 1026 Hz.
    return 1.0 / (2 * pi * r * c);
}
} // namespace

TEST(CircuitRates, CutoffLimit)
{
    // Below 44.1 kHz the limit is 0.43 of the rate: 32000 gives 13760 and 22050 gives 9481.5. From
    // 44.1 kHz upward it is a flat 19000. At 44100 Hz the limit is 19000 rather than 0.43 × 44100
    // = 18963, so it steps up there; 44099 Hz still gives 18962.57.
    EXPECT_EQ(cutoffLimit(32000.0), 13760.0f);
    EXPECT_EQ(cutoffLimit(22050.0), 9481.5f);
    EXPECT_NEAR(cutoffLimit(44099.0), 0.43f * 44099.0f, 0.01f);
    EXPECT_EQ(cutoffLimit(44100.0), 19000.0f);
    EXPECT_EQ(cutoffLimit(192000.0), 19000.0f);
}

TEST(CircuitRates, SetUpFollowsTheRate)
{
    struct Case
    {
        double rate;
        double bandLimitHz;
        double clipperCutoffHz;
        double toneC;
    };
    // bandLimitHz and clipperCutoffHz follow cutoffLimit. toneC is the rate the tone networks use,
    // which is clamped at 192 kHz, so 384 kHz expects 192000.
    for (Case c :
         {Case{32000.0, 13760.0, 0.43 * 32000.0, 32000.0}, Case{44100.0, 19000.0, 19000.0, 44100.0},
          Case{48000.0, 19000.0, 19000.0, 48000.0}, Case{384000.0, 19000.0, 19000.0, 192000.0}})
    {
        SCOPED_TRACE(c.rate);
        const CircuitChannel ch = test::preparedChannel(c.rate, 0);
        EXPECT_EQ(ch.rate, c.rate);
        // Every op-amp stage is prepared with the same rate and the same band-limit coefficient.
        for (const OpAmpStage* s : {&ch.stageA, &ch.stageB, &ch.stageC, &ch.stageD})
        {
            EXPECT_EQ(s->rate, c.rate);
            EXPECT_NEAR(s->bandLimitG, sectionG(c.bandLimitHz, c.rate), 2e-6f * s->bandLimitG);
        }
        EXPECT_NEAR(ch.clipper.warpedCutoff, std::tan(pi * c.clipperCutoffHz / c.rate),
                    1e-6 * ch.clipper.warpedCutoff);
        // The 10.5 Hz input high-pass and the R-C sections keep their true cutoffs.
        EXPECT_NEAR(ch.section(RcSection::inputBlocker).g, sectionG(10.5, c.rate),
                    1e-6f * ch.section(RcSection::inputBlocker).g);
        EXPECT_NEAR(ch.section(RcSection::stageAInputHighPass).g,
                    sectionG(rc(3.3e3, 47e-9), c.rate),
                    2e-6f * ch.section(RcSection::stageAInputHighPass).g);
        EXPECT_NEAR(ch.section(RcSection::stageDInputHighPass).g,
                    sectionG(rc(100e3, 220e-9), c.rate),
                    2e-6f * ch.section(RcSection::stageDInputHighPass).g);
        EXPECT_EQ(ch.section(RcSection::stageDInputHighPass).rate, c.rate);
        // Tone networks clamp their rate at 192 kHz while the sections use the true rate.
        EXPECT_EQ(ch.bassTrebleStack.c, c.toneC);
        EXPECT_EQ(ch.contourStack.c, c.toneC);
        // At these rates a tenth of the rate in hundreds is a whole number, for example 441
        // samples at 44.1 kHz.
        EXPECT_EQ(ch.fadeIn.length, static_cast<int>(c.rate / 100));
    }
    // At 32 kHz the clipper's tan(W / r) no longer depends on the rate.
    EXPECT_NEAR(test::preparedChannel(32000.0, 0).clipper.warpedCutoff, std::tan(0.43 * pi),
                1e-6 * std::tan(0.43 * pi));
}

TEST(CircuitRates, PrepareResetsGainsAndKeepsSectionStates)
{
    // Knob arguments follow the variant index; here the gain is 0. The channel runs 2000 samples
    // so its filter states are non-zero before the rate changes.
    CircuitChannel ch = test::preparedChannel(44100.0, 0, 0.0f);
    auto x = test::guitarSignal(2000, 44100.0);
    processChannel(ch, x.data(), 2000, 1.0f, 1.0f);
    const float blockerState = ch.section(RcSection::inputBlocker).state;
    const float bandState = ch.stageB.bandLimitState;
    ASSERT_NE(blockerState, 0.0f);

    // Preparing at a new rate resets the gains, the tone controls, the volume smoother and the
    // fade, but leaves the filter states as they were.
    prepareChannel(ch, 96000.0, 0, computeGuessTable(96000.0));
    EXPECT_EQ(ch.stageB.gain, -72.34042358398438); // full-GAIN value until the knob is mapped
    // Stage C is non-inverting, 1 + 220k / 47k, about 5.681, and it does not depend on the knob.
    EXPECT_NEAR(ch.stageC.gain, 1.0 + 220.0 / 47.0, 1e-6);
    EXPECT_EQ(ch.stageD.gain, -1.0);
    EXPECT_EQ(ch.section(RcSection::inputBlocker).state, blockerState);
    EXPECT_EQ(ch.stageB.bandLimitState, bandState);
    EXPECT_EQ(ch.bassTrebleStack.controls[0], 0.0);
    EXPECT_EQ(ch.contourStack.w1, 0.0);
    EXPECT_EQ(ch.volumeSmoother.current, 0.0f);
    EXPECT_TRUE(ch.fadeIn.active);
    EXPECT_EQ(ch.fadeIn.counter, 0);
}

TEST(CircuitControls, GainStagesFollowTheGainPot)
{
    // Stage A: 1 + pot share / 3.3k. Stage B: -680k over 9.4k plus the remaining share. Stage A's
    // feedback low-pass: 100 pF across the pot share, at most the 19 kHz limit.
    struct Case
    {
        float gain;
        double stageA;
        double stageB;
        double feedbackHz;
    };
    for (Case c : {Case{0.0f, 1.0, -6.2157, 19000.0}, Case{0.5f, 16.151515, -11.447811, 19000.0},
                   Case{1.0f, 31.30303, -72.34042, 15915.494}})
    {
        SCOPED_TRACE(c.gain);
        const CircuitChannel ch = test::preparedChannel(44100.0, 0, c.gain);
        EXPECT_NEAR(ch.stageA.gain, c.stageA, 1e-5 * c.stageA);
        // Stage B's gain is negative, so the relative tolerance is multiplied by -c.stageB to keep
        // it positive.
        EXPECT_NEAR(ch.stageB.gain, c.stageB, 1e-5 * -c.stageB);
        EXPECT_NEAR(ch.section(RcSection::stageAFeedbackLowPass).g, sectionG(c.feedbackHz, 44100.0),
                    2e-6f * ch.section(RcSection::stageAFeedbackLowPass).g);
    }
    // With no pot share in the feedback, stage A is exactly a unity follower.
    EXPECT_EQ(test::preparedChannel(44100.0, 0, 0.0f).stageA.gain, 1.0);
    // At 32 kHz GAIN 0 puts stage A's feedback low-pass at the 13760 Hz limit.
    EXPECT_NEAR(test::preparedChannel(32000.0, 0, 0.0f).section(RcSection::stageAFeedbackLowPass).g,
                sectionG(13760.0, 32000.0), 1e-5f);
}

TEST(CircuitControls, KnobLaws)
{
    EXPECT_EQ(audioTaper81(0.0f), 0.0f);
    EXPECT_NEAR(audioTaper81(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(audioTaper81(0.5f), 0.1f, 1e-6f); // 9 * 0.0125 - 0.0125
    // decibelsToGain is 10^(dB/20), so -24 dB gives 0.0631 and +24 dB gives 15.85.
    EXPECT_NEAR(decibelsToGain(-24.0f), 0.0630957f, 1e-6f);
    EXPECT_NEAR(decibelsToGain(24.0f), 15.8489f, 1e-4f);
    EXPECT_EQ(decibelsToGain(0.0f), 1.0f);

    struct Case
    {
        float value;
        int index;
    };
    // The rounding is to nearest with ties to even: 0.5 goes to 0, while 1.5 and 2.5 both go to 2.
    // NaN gives index 0.
    for (Case c : {Case{2.5f, 2}, Case{0.5f, 0}, Case{1.5f, 2}, Case{23.0f, 23}, Case{1.4999f, 1},
                   Case{0.0f, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0}})
        EXPECT_EQ(roundCircuitIndex(c.value), c.index) << c.value;

    // Tone controls and volume targets; the tone controls settle on them.
    CircuitChannel ch = test::preparedChannel(44100.0, 0, 0.5f, 0.0f, 1.0f, 0.25f, 0.5f);
    // Tone targets are checked as fractions of toneControlStep, the increment per control move.
    EXPECT_NEAR(ch.bassTrebleStack.controlIncrements[0] / toneControlStep, 1.0, 1e-12);
    EXPECT_NEAR(ch.bassTrebleStack.controlIncrements[1] / toneControlStep, 0.75, 1e-7);
    EXPECT_NEAR(ch.contourStack.controlIncrements[0] / toneControlStep, 0.0, 1e-7);
    // The volume target is audioTaper81 of the volume knob, so 0.5 gives 0.1.
    EXPECT_NEAR(ch.volumeSmoother.target, 0.1f, 1e-6f);
    // Out-of-range knob values are clamped rather than driving the stages past their design.
    CircuitChannel wild = test::preparedChannel(44100.0, 0, 7.0f, -3.0f, 2.0f,
                                                std::numeric_limits<float>::quiet_NaN(), 2.0f);
    // A gain of 7 lands on the full-gain value of 31.30303. A volume of 2 gives audioTaper81(1),
    // which is 1. The NaN tone knob ends on a full increment.
    EXPECT_NEAR(wild.stageA.gain, 31.30303, 1e-4);
    EXPECT_NEAR(wild.bassTrebleStack.controlIncrements[1] / toneControlStep, 1.0, 1e-12);
    EXPECT_NEAR(wild.volumeSmoother.target, 1.0f, 1e-6f);
}

TEST(CircuitStages, RailsAreAsymmetric)
{
    const OpAmpStage stage;
    // The rails are asymmetric, +7.65 and -7.47, and values inside them pass through unchanged.
    EXPECT_EQ(clampToRails(stage, 100.0f), 7.65f);
    EXPECT_EQ(clampToRails(stage, -100.0f), -7.47f);
    EXPECT_EQ(clampToRails(stage, 7.6f), 7.6f);
    EXPECT_EQ(clampToRails(stage, -7.4f), -7.4f);
    EXPECT_NEAR(stage.positiveRail, 7.65, 1e-6);
    EXPECT_NEAR(stage.negativeRail, -7.47, 1e-6);

    // A stage driven far beyond its supply settles on the rails after its band limit.
    OpAmpStage driven;
    resetOpAmpStage(driven);
    float y = 0;
    // The band limit smooths the clamped drive, so after 64 steps its output sits within 1e-5 of
    // the rail.
    for (int n = 0; n < 64; ++n)
        y = bandLimit(driven, clampToRails(driven, 100.0f));
    EXPECT_NEAR(y, 7.65f, 1e-5f);
    for (int n = 0; n < 64; ++n)
        y = bandLimit(driven, clampToRails(driven, -100.0f));
    EXPECT_NEAR(y, -7.47f, 1e-5f);
}

TEST(CircuitVariants, SelectionSetsCapacitorsAndOtherIndicesAreOnlyRecorded)
{
    const GuessTable table = computeGuessTable(44100.0);
    // Variant 1, "Bright", differs in the stage C and stage D feedback capacitors.
    CircuitChannel ch = test::preparedChannel(44100.0, 1);
    EXPECT_STREQ(ch.variantName, "Bright");
    EXPECT_EQ(ch.components.stageCFeedbackCapacitor, 220e-12);
    EXPECT_EQ(ch.components.stageDFeedbackCapacitor, 1e-9);

    auto x = test::guitarSignal(1000, 44100.0);
    processChannel(ch, x.data(), 1000, 1.0f, 1.0f);
    const CircuitChannel before = ch;
    // An index with no variant of its own only updates variantIndex. The name, the components, the
    // coefficients, the clipper state and the gains keep their values.
    selectVariant(ch, 23, table);
    EXPECT_EQ(ch.variantIndex, 23);
    EXPECT_STREQ(ch.variantName, "Bright");
    EXPECT_TRUE(ch.components == before.components);
    EXPECT_EQ(ch.section(RcSection::stageCFeedbackLowPass).g,
              before.section(RcSection::stageCFeedbackLowPass).g);
    EXPECT_EQ(ch.clipper.state, before.clipper.state);
    EXPECT_EQ(ch.stageB.gain, before.stageB.gain);

    // A later preparation with that index runs on the Default capacitors.
    prepareChannel(ch, 44100.0, 23, table);
    EXPECT_EQ(ch.variantIndex, 23);
    EXPECT_TRUE(ch.components == variantComponents(0));

    // Selecting a real variant resets the clipper to the guess table's final state and stage B to
    // its full-gain value.
    selectVariant(ch, 2, table);
    EXPECT_STREQ(ch.variantName, "Sharp");
    EXPECT_EQ(ch.components.stageDFeedbackCapacitor, 100e-12);
    EXPECT_EQ(ch.clipper.state, table.finalState);
    EXPECT_EQ(ch.stageB.gain, -72.34042358398438);
}

TEST(CircuitVariants, LowPassCornersShowInTheMeasuredResponse)
{
    // At a small level the chain is linear, so the ratio of two variants' outputs is the ratio
    // of the one low-pass they differ in: an R-C corner mapped by the trapezoidal rule,
    // |H(f)| = 1 / sqrt(1 + (tan(pi f / fs) / tan(pi fc / fs))^2).
    const double fs = 44100.0;
    // The trapezoidal low-pass magnitude. At f = fc the magnitude is 1/sqrt(2).
    auto lowPassMagnitude = [fs](double f, double fc)
    {
        const double r = std::tan(pi * f / fs) / std::tan(pi * fc / fs);
        return 1.0 / std::sqrt(1.0 + r * r);
    };
    auto measure = [fs](int variant, double f)
    {
        // Each measurement uses a fresh channel at gain 0 and a 1e-3 sine lasting 1.5 s at 44.1
        // kHz.
        CircuitChannel ch = test::preparedChannel(fs, variant, 0.0f);
        auto x = test::sine(66150, fs, f, 1e-3);
        test::processInBlocks(ch, x, 512);
        return test::amplitudeAt(x, 44100, 66150, fs, f);
    };
    struct Case
    {
        // The corners come from R and C: 220k with 2.2 nF gives 328.8 Hz, and 220k with 220 pF
        // gives 3288 Hz. 100k with 1 nF gives 1591.6 Hz, and 100k with 100 pF gives 15915 Hz. The
        // ratio is variant over Default, so Default holds the narrow corner and the variant the
        // wide one. At f = narrowHz that is about 0.995 / 0.707, roughly 1.41.
        int variant;
        double narrowHz;
        double wideHz;
    };
    // 220k with 2.2 nF or 220 pF, 100k with 1 nF or 100 pF.
    for (Case c : {Case{1, 328.833, 3288.33}, Case{2, 1591.55, 15915.5}})
        for (double f : {c.narrowHz, 2.0 * c.narrowHz, 0.3 * c.narrowHz})
        {
            SCOPED_TRACE(::testing::Message() << "variant " << c.variant << " at " << f << " Hz");
            // Default's output is the reference, so everything the two variants share cancels out
            // of the ratio.
            const double ratio = measure(c.variant, f) / measure(0, f);
            EXPECT_NEAR(ratio, lowPassMagnitude(f, c.wideHz) / lowPassMagnitude(f, c.narrowHz),
                        0.005 * ratio);
        }
}

TEST(CircuitFadeIn, OutputRisesLinearlyOverTenMilliseconds)
{
    for (double rate : {44100.0, 48000.0})
    {
        SCOPED_TRACE(rate);
        CircuitChannel faded = test::preparedChannel(rate, 0, 0.7f);
        // The reference is the same channel with its fade switched off, so the only difference
        // between the two is the ramp.
        CircuitChannel plain = faded;
        plain.fadeIn.active = false;
        const int length = faded.fadeIn.length;
        EXPECT_EQ(length, static_cast<int>(rate / 100));

        auto a = test::guitarSignal(length + 200, rate);
        auto b = a;
        processChannel(faded, a.data(), static_cast<int>(a.size()), 1.0f, 2.0f);
        processChannel(plain, b.data(), static_cast<int>(b.size()), 1.0f, 2.0f);
        for (int n = 0; n < static_cast<int>(a.size()); ++n)
        {
            // The ramp starts at 1/length on the first sample and reaches full level on sample
            // length - 1, not after it.
            const double ramp = n < length ? (n + 1.0) / length : 1.0;
            ASSERT_NEAR(a[static_cast<size_t>(n)], b[static_cast<size_t>(n)] * ramp,
                        1e-6 * std::fabs(b[static_cast<size_t>(n)]) + 1e-12)
                << "sample " << n;
        }
        EXPECT_FALSE(faded.fadeIn.active);
    }
    // Ten milliseconds rounded to the nearest sample, ties to even.
    for (auto [rate, length] : {std::pair{22050.0, 220}, std::pair{22150.0, 222},
                                std::pair{44100.0, 441}, std::pair{384000.0, 3840}})
    {
        // A tenth of the rate in hundreds is 220.5 samples at 22050 Hz, which rounds to 220. At
        // 22150 Hz it is 221.5, which rounds to 222. Only the rate is set here, because
        // restartFadeIn derives the length from it alone.
        CircuitChannel ch;
        ch.rate = rate;
        restartFadeIn(ch);
        EXPECT_EQ(ch.fadeIn.length, length) << rate;
        EXPECT_EQ(ch.fadeIn.inverseLength, 1.0f / static_cast<float>(length));
    }
    // A rate far too low for one sample still gives a finite one-sample ramp.
    CircuitChannel slow;
    // At 10 Hz ten milliseconds is 0.1 sample, which would round to 0. The length is held at one
    // sample instead, so inverseLength stays finite.
    slow.rate = 10.0;
    restartFadeIn(slow);
    EXPECT_EQ(slow.fadeIn.length, 1);
}

TEST(CircuitProcessing, BlockSizeDoesNotChangeTheOutput)
{
    const double rate = 48000.0;
    const auto input = test::guitarSignal(6000, rate, 0.6f);
    auto reference = input;
    // The copy made before processing lets each block pattern start from an identical state.
    CircuitChannel whole = test::preparedChannel(rate, 2, 0.9f, 0.3f, 0.7f, 0.6f, 0.8f);
    const CircuitChannel start = whole;
    processChannel(whole, reference.data(), static_cast<int>(reference.size()), 1.5f, 0.8f);

    auto perSample = input;
    CircuitChannel a = start;
    test::processInBlocks(a, perSample, 1, 1.5f, 0.8f);
    // The outputs are compared exactly, so any state kept per block, as opposed to per sample,
    // would show up here.
    EXPECT_EQ(perSample, reference);

    auto split = input;
    CircuitChannel b = start;
    const int sizes[] = {1, 2, 13, 25, 512};
    size_t pos = 0;
    for (int i = 0; pos < split.size(); ++i)
    {
        // The block sizes cycle through 1, 2, 13, 25 and 512, and the final block is cut to
        // whatever remains.
        const auto count = std::min(split.size() - pos, static_cast<size_t>(sizes[i % 5]));
        processChannel(b, split.data() + pos, static_cast<int>(count), 1.5f, 0.8f);
        pos += count;
    }
    EXPECT_EQ(split, reference);
    EXPECT_EQ(b.clipper.state, whole.clipper.state);
}

TEST(CircuitProcessing, OutputStaysBoundedForHotInput)
{
    for (double rate : {44100.0, 96000.0, 384000.0})
    {
        CircuitChannel ch = test::preparedChannel(rate, 0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        // A quarter second of an 82.4 Hz sine at amplitude 4, with an input gain of 15.8489 (+24
        // dB) and every knob at full. That is about 63 peak before the stages.
        auto x = test::sine(static_cast<int>(rate / 4), rate, 82.4, 4.0);
        processChannel(ch, x.data(), static_cast<int>(x.size()), 15.8489f, 1.0f);
        float peak = 0;
        for (float v : x)
        {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_GT(peak, 0.1f);
        EXPECT_LT(peak, 8.0f); // the last stage's rails
    }
}

// Non-finite samples must behave exactly like zeros, including the state they leave behind. The
// input is split at 2048 so that sample 2047, a NaN, is the last sample of the first block.
TEST(CircuitProcessing, NonFiniteInputSamplesCountAsSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CircuitChannel bad = test::preparedChannel(44100.0, 0, 0.8f);
    CircuitChannel good = bad;
    auto a = test::guitarSignal(4096, 44100.0);
    auto b = a;
    for (size_t i : {10u, 11u, 500u, 2047u})
    {
        a[i] = i % 2 ? inf : nan;
        b[i] = 0.0f;
    }
    a[3000] = -inf;
    b[3000] = 0.0f;
    // 3.0e38 × 4 is beyond the largest float and becomes infinite. The test therefore shows that
    // the finiteness check comes after the input gain.
    a[3001] = 3.0e38f; // finite, but overflows once the input gain is applied
    b[3001] = 0.0f;
    processChannel(bad, a.data(), 2048, 4.0f, 1.0f);
    processChannel(bad, a.data() + 2048, 2048, 4.0f, 1.0f);
    processChannel(good, b.data(), 2048, 4.0f, 1.0f);
    processChannel(good, b.data() + 2048, 2048, 4.0f, 1.0f);
    EXPECT_EQ(a, b);
}

TEST(CircuitProcessing, ChannelRecoversFromAPoisonedState)
{
    const double rate = 44100.0;
    const auto input = test::guitarSignal(44100, rate);
    CircuitChannel bad = test::preparedChannel(rate, 0, 0.6f);
    CircuitChannel good = bad;
    auto a = input;
    auto b = input;
    const int block = 441;
    processChannel(bad, a.data(), block, 1.0f, 1.0f);
    processChannel(good, b.data(), block, 1.0f, 1.0f);

    // A NaN section state and an infinite contour state stand in for any state that has become
    // non-finite.
    bad.section(RcSection::stageBInputHighPass).state = std::numeric_limits<float>::quiet_NaN();
    bad.contourStack.w2 = std::numeric_limits<double>::infinity();
    for (int start = block; start < 44100; start += block)
    {
        processChannel(bad, a.data() + start, block, 1.0f, 1.0f);
        processChannel(good, b.data() + start, block, 1.0f, 1.0f);
    }
    for (float v : a)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_TRUE(channelStateIsFinite(bad));

    // After the restarted fade and the coupling filters' settling the two agree.
    float peak = 0, diff = 0;
    // Only the second half second is compared, which leaves time for the restarted fade and the
    // settling. The two must then agree to within a thousandth of the good channel's peak.
    for (size_t n = 22050; n < a.size(); ++n)
    {
        peak = std::max(peak, std::fabs(b[n]));
        diff = std::max(diff, std::fabs(a[n] - b[n]));
    }
    EXPECT_GT(peak, 0.01f);
    EXPECT_LT(diff, 1e-3f * peak);
}

TEST(CircuitProcessing, EmptyOrNullBlockIsIgnored)
{
    CircuitChannel ch = test::preparedChannel(44100.0, 0);
    const CircuitChannel before = ch;
    // A null block with a non-zero count, or a real block with a count of zero, must touch neither
    // the samples nor any state.
    processChannel(ch, nullptr, 64, 1.0f, 1.0f);
    float x = 0.5f;
    processChannel(ch, &x, 0, 1.0f, 1.0f);
    EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(ch.fadeIn.counter, before.fadeIn.counter);
    EXPECT_EQ(ch.section(RcSection::inputBlocker).state,
              before.section(RcSection::inputBlocker).state);
}

TEST(CircuitProcessing, ChannelPairMatchesChannelsProcessedAlone)
{
    // The pair runs the channels in two lanes. Different variants, knobs and inputs per channel
    // (so the lanes need different numbers of Newton steps and their tone coefficients glide
    // apart), a knob move on one channel only, the second channel poisoned halfway (NaN input,
    // then an infinite state that sends its lane down the overflow path and restarts its fade),
    // in blocks of uneven lengths down to one sample: each must come out as from processChannel
    // alone.
    constexpr float tolerance = 1e-6f;
    // The blocks begin at samples 0, 1, 3, 1000, 1500, 1501 and 3000 and add up to 4000. So the
    // knob move at 1000 and the poisoning at 1501 both fall on block starts, and the NaN at 1500
    // gets a one-sample block of its own.
    const int blocks[] = {1, 2, 997, 500, 1, 1499, 1000};
    for (double rate : {44100.0, 96000.0})
    {
        CircuitChannel left = test::preparedChannel(rate, 0, 0.9f, 0.2f, 0.7f, 0.6f, 0.8f);
        CircuitChannel right = test::preparedChannel(rate, 2, 0.3f, 0.8f, 0.1f, 0.4f, 0.5f);
        CircuitChannel leftAlone = left, rightAlone = right;
        auto l = test::guitarSignal(4000, rate, 0.6f);
        auto r = test::sine(4000, rate, 196.0, 0.4);
        auto lAlone = l, rAlone = r;
        r[1500] = std::numeric_limits<float>::quiet_NaN();
        rAlone[1500] = r[1500];
        int start = 0;
        for (int length : blocks)
        {
            if (start == 1000)
                for (CircuitChannel* ch : {&left, &leftAlone})
                    setCircuitControls(*ch, test::knobs(0.4f, 0.9f, 0.3f, 0.1f, 0.6f));
            if (start == 1501)
                right.section(RcSection::stageCInputHighPass).state =
                    rightAlone.section(RcSection::stageCInputHighPass).state =
                        std::numeric_limits<float>::infinity();
            // The pair must match single-channel processing to within 1e-6 per sample, rather than
            // bit for bit.
            processChannelPair(left, l.data() + start, right, r.data() + start, length, 1.3f, 0.9f);
            processChannel(leftAlone, lAlone.data() + start, length, 1.3f, 0.9f);
            processChannel(rightAlone, rAlone.data() + start, length, 1.3f, 0.9f);
            start += length;
        }
        ASSERT_EQ(start, 4000);
        for (size_t n = 0; n < l.size(); ++n)
        {
            ASSERT_NEAR(l[n], lAlone[n], tolerance) << rate << " left, sample " << n;
            ASSERT_NEAR(r[n], rAlone[n], tolerance) << rate << " right, sample " << n;
        }
        // The right channel's fade counter shows that its lane restarted the fade at the same
        // point as the single channel.
        EXPECT_EQ(right.fadeIn.counter, rightAlone.fadeIn.counter);
        EXPECT_NEAR(left.clipper.state, leftAlone.clipper.state, tolerance);
        EXPECT_NEAR(right.clipper.state, rightAlone.clipper.state, tolerance);
    }
}

TEST(FrameMix, RestingCrossfadesMixAsPerSampleAndStillFillTheRings)
{
    // With both crossfades at rest (mix at 0.6, power on) a block mixes with fixed weights:
    // every sample must be the per-sample sum, and the dry samples must still reach the rings
    // (an HQ block reads them later), across the rings' wrap.
    auto restingAt = [](float target)
    {
        CrossfadeSmoother s;
        s.coefficient = crossfadeCoefficient(48000.0);
        s.inputCoefficient = 1.0f - s.coefficient;
        s.target = target;
        // Steps the smoother, at most 100000 times, until it holds still, so that the block below
        // sees constant weights.
        for (int i = 0;
             i < 100000 && s.step() != s.current * s.coefficient + s.target * s.inputCoefficient;)
            ++i;
        return s;
    };
    CrossfadeSmoother mix = restingAt(0.6f), power = restingAt(1.0f);
    const float m = mix.current, p = power.current;
    // With mix at 0.6 and power at 1, the expected output is about 0.6 × wet + 0.4 × dry.
    ASSERT_NEAR(m, 0.6f, 1e-5f);

    DryDelayLine rings[2];
    for (auto& ring : rings)
    {
        // Each ring is reserved for the rate before it is prepared. Two 300-sample blocks run past
        // the end of the ring.
        ring.reserveForRate(48000.0);
        ring.prepare(48000.0);
    }
    const int length = 300; // two blocks pass the 480-sample ring's end
    for (int block = 0; block < 2; ++block)
    {
        auto dryLeft = test::guitarSignal(length, 48000.0, 0.5f + 0.1f * block);
        auto dryRight = test::sine(length, 48000.0, 440.0, 0.3);
        auto wetLeft = test::sine(length, 48000.0, 97.0, 0.7);
        auto wetRight = test::guitarSignal(length, 48000.0, 0.9f);
        const auto wetLeftIn = wetLeft, wetRightIn = wetRight;
        float* wet[2] = {wetLeft.data(), wetRight.data()};
        const float* dry[2] = {dryLeft.data(), dryRight.data()};
        // Wet and dry are mixed in place in the wet buffers, one channel at a time, and each
        // channel's dry samples are written to its own ring.
        mixWithDry(wet, dry, 2, length, rings, false, 0.0f, mix, power);

        for (int n = 0; n < length; ++n)
        {
            const auto i = static_cast<size_t>(n);
            // Power blends the mixed signal with the plain dry signal, and the result must equal
            // the per-sample formula exactly.
            ASSERT_EQ(wetLeft[i],
                      p * (m * wetLeftIn[i] + (1.0f - m) * dryLeft[i]) + (1.0f - p) * dryLeft[i])
                << n;
            ASSERT_EQ(wetRight[i],
                      p * (m * wetRightIn[i] + (1.0f - m) * dryRight[i]) + (1.0f - p) * dryRight[i])
                << n;
        }
        // A resting smoother must not move across a whole block.
        EXPECT_EQ(mix.current, m);
        for (int back : {1, 2, 37, length})
        {
            // read(back) returns the dry sample written back samples ago: read(1) is the block's
            // last sample and read(length) its first, even after the ring has wrapped.
            EXPECT_EQ(rings[0].read(static_cast<float>(back)), dryLeft[length - back]) << back;
            EXPECT_EQ(rings[1].read(static_cast<float>(back)), dryRight[length - back]) << back;
        }
    }
}
