// How parameter values reach the circuit through the processor's control update.

#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::test;

namespace
{
// Each test works through the processor's control update: writes made with rig.set take effect
// only when update() runs the fixture's silent 32-sample buffer through processBlock, which is how
// every check below reads the applied state.
struct MappingFixture : ::testing::Test
{
    MappingFixture()
    {
        rig.prepare(44100.0, 32);
        buffer.clear();
        // One block at construction applies the defaults, so each test starts from a circuit that
        // already follows its parameters.
        update();
    }

    void update() { rig.processor.processBlock(buffer, midi); }

    void setCircuit(float realIndex)
    {
        // The circuit parameter is normalised over 0..23, so a real index r is written as r / 23;
        // for example, 2.5 becomes about 0.1087.
        rig.set(circuitTypeIndex, realIndex / 23.0f);
        update();
    }

    ProcessorRig rig;
    juce::AudioBuffer<float> buffer{2, 32};
    juce::MidiBuffer midi;
};
} // namespace

TEST_F(MappingFixture, GateSwitchesOnOnlyAboveOneThousandth)
{
    struct Case
    {
        float gate;
        bool active;
    };
    // Activation needs a value strictly above 0.001: 0.001 itself stays off, while 0.0011 switches
    // the gate on.
    for (const auto c :
         {Case{0.0f, false}, Case{0.001f, false}, Case{0.0011f, true}, Case{1.0f, true}})
    {
        rig.set(gateIndex, c.gate);
        update();
        EXPECT_EQ(rig.processor.isGateActive(), c.active) << c.gate;
    }
    // Checked after the 1.0 case: full GATE gives a linear threshold of 10^(-10/20) ≈ 0.316228,
    // read here from channel 1's gate.
    EXPECT_NEAR(rig.processor.getGate(1).threshold, 0.31622776f, 1e-6f) << "-10 dB at full GATE";
}

TEST_F(MappingFixture, InputAndOutputGainInDecibels)
{
    struct Case
    {
        float normalised, linear;
    };
    // The gains map 0..1 onto -24..+24 dB, so 0 gives 10^(-24/20) ≈ 0.0631, 0.5 gives 1 and 1
    // gives ≈ 15.85; output is set to the mirrored value, so it must come out as the reciprocal.
    for (const auto c : {Case{0.0f, 0.0630957f}, Case{0.5f, 1.0f}, Case{1.0f, 15.8489f}})
    {
        rig.set(inputGainIndex, c.normalised);
        rig.set(outputGainIndex, 1.0f - c.normalised);
        update();
        EXPECT_NEAR(rig.processor.getInputGainLinear(), c.linear, c.linear * 1e-5f);
        EXPECT_NEAR(rig.processor.getOutputGainLinear(), 1.0f / c.linear, 1e-5f / c.linear);
    }
}

TEST_F(MappingFixture, CircuitIndexRoundsToNearestWithTiesToEven)
{
    struct Case
    {
        float real;
        int index;
        const char* name;
        double stageCCapacitor;
    };
    // Ties go to even (0.5 gives 0, 2.5 gives 2), and 3.0 and 23.0 lie past the last variant yet
    // land on Sharp; Sharp and Default use a 2.2 nF stage-C capacitor, Bright uses 220 pF.
    const Case cases[] = {
        {1.0f, 1, "Bright", 220e-12}, {2.5f, 2, "Sharp", 2.2e-9},   {0.5f, 0, "Default", 2.2e-9},
        {3.0f, 2, "Sharp", 2.2e-9},   {1.4f, 1, "Bright", 220e-12}, {23.0f, 2, "Sharp", 2.2e-9},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.real);
        setCircuit(c.real);
        EXPECT_EQ(rig.processor.circuitIndex.load(), c.index);
        EXPECT_EQ(rig.processor.getCircuitName(), c.name);
        EXPECT_EQ(rig.processor.getChannel(0).components.stageCFeedbackCapacitor,
                  c.stageCCapacitor);
        EXPECT_EQ(rig.processor.getChannel(1).components.stageCFeedbackCapacitor,
                  c.stageCCapacitor);
        EXPECT_TRUE(rig.processor.getChannel(0).fadeIn.active) << "every new index fades in";
    }
}

TEST_F(MappingFixture, AnIndexPastTheLastVariantKeepsItsSoundThroughHqAndRateChanges)
{
    // 17 lies past the last variant; the name, the parameter text and both channels' components
    // must stay Sharp's across an HQ switch and a re-prepare at another rate.
    setCircuit(17.0f);
    const auto sharp = variantComponents(2);
    auto expectSharp = [&](const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(rig.processor.getCircuitName(), "Sharp");
        EXPECT_EQ(rig.processor.parameter(circuitTypeIndex).getCurrentValueAsText(), "Sharp");
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE(rig.processor.getChannel(c).components == sharp);
    };
    expectSharp("selected");
    rig.set(hqIndex, 1.0f);
    update();
    expectSharp("HQ on");
    rig.prepare(48000.0, 32);
    update();
    expectSharp("new rate");
}

TEST_F(MappingFixture, HqSwitchPreparesTheCircuitAtOnce)
{
    rig.set(hqIndex, 1.0f);
    update();
    EXPECT_TRUE(rig.processor.isHqActive());
    // HQ runs the channels at twice the host rate (2 × 44100 = 88200), so the 10 ms fade-in is
    // 0.01 × 88200 = 882 samples, while the gate stays at the host rate.
    EXPECT_EQ(rig.processor.getChannel(0).rate, 88200.0);
    EXPECT_EQ(rig.processor.getChannel(0).fadeIn.length, 882) << "10 ms at the new rate";
    EXPECT_EQ(rig.processor.getGate(0).rate, 44100.0) << "the gate counts host samples";

    rig.set(hqIndex, 0.0f);
    update();
    EXPECT_EQ(rig.processor.getChannel(1).rate, 44100.0);
}

namespace
{
// An instance whose parameter reads during the control update each let a host write land right
// after them: GAIN and VOLUME get a new value at every read, so whatever the update's reading
// order, the last writes arrive after at least one of the two has been read.
struct InterruptedProcessor : QuarrionAudioProcessor
{
    // While writesLeft is positive, each read of any parameter first writes GAIN and VOLUME
    // through the base class, so those writes do not count down again. Each value differs from the
    // one before: with 11 writes left, GAIN is 0.65 and VOLUME 0.35, and the last write leaves 0.1
    // and 0.9.
    RK_NewFloatParameter& parameter(int index) const override
    {
        if (writesLeft > 0)
        {
            --writesLeft;
            lastGain = 0.1f + 0.05f * (float)writesLeft;
            lastVolume = 0.9f - 0.05f * (float)writesLeft;
            QuarrionAudioProcessor::parameter(gainIndex).setValue(lastGain);
            QuarrionAudioProcessor::parameter(volumeIndex).setValue(lastVolume);
        }
        return QuarrionAudioProcessor::parameter(index);
    }

    // These are mutable because parameter() is const, yet it counts down and records the values it
    // wrote last.
    mutable int writesLeft = 0;
    mutable float lastGain = 0.0f, lastVolume = 0.0f;
};
} // namespace

TEST(ControlMapping, AWriteDuringAnUpdateIsAppliedByTheNextOne)
{
    // The processor is built directly, not through ProcessorRig, so that the subclass's
    // parameter() override is the one the update calls; JUCE stays initialised for the whole test.
    juce::ScopedJuceInitialiser_GUI juceInit;
    InterruptedProcessor processor;
    processor.setRateAndBufferSizeDetails(44100.0, 32);
    processor.prepareToPlay(44100.0, 32);
    juce::AudioBuffer<float> buffer(2, 32);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);

    processor.parameter(gainIndex).setValue(1.0f);
    processor.writesLeft = 12; // the update reads HQ and the eleven others
    processor.processBlock(buffer, midi);
    ASSERT_EQ(processor.writesLeft, 0) << "the update read fewer parameters than expected";
    // This block must apply the writes that landed after the interrupted update had already read
    // GAIN or VOLUME.
    processor.processBlock(buffer, midi);

    // What an instance given those values before an update makes of them.
    ProcessorRig reference;
    // The reference gets 0.1 and 0.9 before its only update, which is the state the interrupted
    // processor must reach after its follow-up block.
    reference.prepare(44100.0, 32);
    reference.set(gainIndex, processor.lastGain);
    reference.set(volumeIndex, processor.lastVolume);
    reference.processor.processBlock(buffer, midi);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(processor.getChannel(c).stageA.gain,
                  reference.processor.getChannel(c).stageA.gain);
        EXPECT_EQ(processor.getChannel(c).volumeSmoother.target,
                  reference.processor.getChannel(c).volumeSmoother.target);
    }
}
