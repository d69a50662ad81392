/*
 * These tests check the processor's parameter surface as a host sees it. They compare the twelve
 * parameters' IDs, names, defaults, flags and display texts with a table in host order, and they
 * cover the single named program, text parsing, write flagging and host notifications. The
 * fixture's JUCE initialiser is a member ahead of the processor, so JUCE is set up first. Tests
 * that look at the circuit text run silent blocks through processBlock, because that text follows
 * the circuit the processor has applied. An AudioProcessorListener counts per-index notifications
 * to prove that only changed values reach the host.
 */
#include "processor/QuarrionAudioProcessor.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace veltrano;

namespace
{
struct ProcessorFixture : ::testing::Test
{
    // This member is declared before processor because members are built in declaration order and
    // destroyed in reverse, so JUCE outlives the processor.
    juce::ScopedJuceInitialiser_GUI juce;
    QuarrionAudioProcessor processor;
};

struct ParameterRow
{
    int index;
    const char* id;
    const char* name;
    float defaultNormalised;
    float probe;           // a normalised value
    const char* probeText; // its text
};

// Every parameter the host sees, in host order.
const ParameterRow parameterRows[] = {
    {0, "POWER", "Power", 1.0f, 1.0f, "On"},
    {1, "GAIN", "Gain", 0.5f, 0.5f, "50.0 %"},
    {2, "BASS", "Bass", 0.5f, 0.25f, "25.0 %"},
    {3, "CONT", "Contour", 0.5f, 1.0f, "100.0 %"},
    {4, "TREB", "Treble", 0.5f, 0.0f, "0.0 %"},
    {5, "VOL", "Volume", 0.5f, 0.123f, "12.3 %"},
    {6, "IGAIN", "Input Gain", 0.5f, 0.5f, "0.0 dB"},
    {7, "OGAIN", "Output Gain", 0.5f, 0.375f, "-6.0 dB"},
    {8, "MIX", "Mix", 1.0f, 0.5f, "50.0 %"},
    {9, "HQ", "HQ", 0.0f, 0.0f, "Off"},
    {10, "GATE", "Noise Gate", 0.0f, 0.001f, "0.1 %"},
    {11, "MODS", "Circuit Type", 0.0f, 0.7f, ""}, // the circuit name, checked separately
};
} // namespace

TEST_F(ProcessorFixture, ParameterTableAsTheHostSeesIt)
{
    const auto& params = processor.getParameters();
    // Twelve parameters, indices 0..11, and parameterRows names each of them once.
    ASSERT_EQ(params.size(), 12);

    for (const auto& row : parameterRows)
    {
        SCOPED_TRACE(row.id);
        // Every parameter, the on/off switches included, must be an RK_NewFloatParameter; a failed
        // cast stops that row.
        auto* p = dynamic_cast<RK_NewFloatParameter*>(params[row.index]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterIndex(), row.index);
        EXPECT_EQ(p->getParameterID(), row.id);
        EXPECT_EQ(p->getName(256), row.name);
        EXPECT_EQ(p->getName(4), row.name) << "names are never shortened";
        EXPECT_TRUE(p->getLabel().isEmpty());
        EXPECT_FLOAT_EQ(p->getDefaultValue(), row.defaultNormalised);
        EXPECT_FLOAT_EQ(p->getValue(), row.defaultNormalised) << "constructed at its default";
        EXPECT_TRUE(p->isAutomatable());
        EXPECT_FALSE(p->isDiscrete());
        EXPECT_FALSE(p->isBoolean());
        EXPECT_FALSE(p->isMetaParameter());
        // 0x7fffffff is JUCE's default step count; together with isDiscrete and isBoolean being
        // false, it presents even POWER and HQ to the host as continuous.
        EXPECT_EQ(p->getNumSteps(), 0x7fffffff);
        // The Circuit Type text names the circuit the processor has applied, not the probe value,
        // so its own test covers it.
        if (row.index != 11)
        {
            // Percent rows show the normalised value × 100 with one decimal (0.123 gives 12.3 %),
            // and IGAIN and OGAIN show 0..1 as -24..+24 dB, so 0.375 gives -6.0 dB.
            EXPECT_EQ(p->getText(row.probe, 2), row.probeText);
        }
    }
}

TEST_F(ProcessorFixture, OneNamedProgram)
{
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), "Default") << "VST3 validation rejects unnamed programs";
}

TEST_F(ProcessorFixture, OnOffTextsAndTrailingBlankOfEmptyLabels)
{
    auto& power = processor.parameter(veltrano::powerIndex);
    // Any value above zero reads On; 0.01 is enough.
    EXPECT_EQ(power.getText(0.0f, 8), "Off");
    EXPECT_EQ(power.getText(0.01f, 8), "On");
    auto& hq = processor.parameter(veltrano::hqIndex);
    EXPECT_EQ(hq.getText(1.0f, 8), "On");
    // Out-of-range values are clamped for display.
    EXPECT_EQ(processor.parameter(veltrano::gainIndex).getText(1.7f, 8), "100.0 %");
    // -1 is clamped to 0, the bottom of the -24..+24 dB range.
    EXPECT_EQ(processor.parameter(veltrano::outputGainIndex).getText(-1.0f, 8), "-24.0 dB");
}

TEST_F(ProcessorFixture, CircuitTypeTextIsTheAppliedCircuitName)
{
    auto& mods = processor.parameter(veltrano::circuitTypeIndex);
    // No block has applied a circuit yet, so every value asked about shows Default.
    processor.prepareToPlay(44100.0, 64);
    for (float v : {0.0f, 0.3f, 1.0f})
        EXPECT_EQ(mods.getText(v, 16), "Default");

    processor.setCircuitTypeIndex(1.0f);
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    // After a block applies index 1, the text is Bright even for 0.0, which shows that the value
    // passed in is not what names it.
    processor.processBlock(buffer, midi);
    EXPECT_EQ(mods.getText(0.0f, 16), "Bright");

    processor.setCircuitTypeIndex(2.0f);
    processor.processBlock(buffer, midi);
    EXPECT_EQ(mods.getCurrentValueAsText(), "Sharp");
}

TEST_F(ProcessorFixture, TextParsing)
{
    struct Case
    {
        int index;
        const char* text;
        float expected;
    };
    // Numbers are read in the shown unit and clamped (500 gives 1, -3 gives 0), and text with no
    // number reads as zero in that unit, so IGAIN's empty text means 0 dB, which is 0.5
    // normalised; a circuit given by name or by index maps to index / 23.
    const Case cases[] = {
        {veltrano::outputGainIndex, "-6 dB", 0.375f},
        {veltrano::gainIndex, "500", 1.0f},
        {veltrano::gainIndex, "12.5 %", 0.125f},
        {veltrano::gainIndex, "  40", 0.4f},
        {veltrano::gainIndex, "-3", 0.0f},
        {veltrano::gainIndex, "loud", 0.0f},
        {veltrano::inputGainIndex, "", 0.5f}, // no number reads as 0 dB
        {veltrano::powerIndex, "On", 1.0f},
        {veltrano::powerIndex, "off", 0.0f},
        {veltrano::hqIndex, " ON ", 1.0f},
        {veltrano::hqIndex, "Off", 0.0f},
        {veltrano::hqIndex, "Only", 0.0f}, // not a word it shows: read as a number
        {veltrano::gainIndex, "On", 0.0f}, // the words belong to the switches only
        {veltrano::circuitTypeIndex, "Default", 0.0f},
        {veltrano::circuitTypeIndex, "bright", 1.0f / 23.0f},
        {veltrano::circuitTypeIndex, "Sharp", 2.0f / 23.0f},
        {veltrano::circuitTypeIndex, "23", 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(processor.parameter(c.index).getValueForText(c.text), c.expected);
    }
}

TEST_F(ProcessorFixture, EveryWriteFlagsAControlUpdateAndIsStoredUnclamped)
{
    auto& gain = processor.parameter(veltrano::gainIndex);
    processor.prepareToPlay(44100.0, 32);
    juce::AudioBuffer<float> buffer(2, 32);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    ASSERT_FALSE(processor.haveParametersChanged());

    gain.setValue(gain.getValue()); // unchanged value still counts
    EXPECT_TRUE(processor.haveParametersChanged());

    // 1.5 lies outside 0..1 but is stored as given, while getRealValue clamps it to GAIN's top of
    // 100.
    gain.setValue(1.5f);
    EXPECT_FLOAT_EQ(gain.getValue(), 1.5f);
    EXPECT_FLOAT_EQ(gain.getRealValue(), 100.0f);
}

namespace
{
// Counts the value notifications the host would receive, per parameter.
struct NotificationCounter : juce::AudioProcessorListener
{
    // Holds one zero-initialised counter per host index, taken straight from the notification's
    // index.
    std::array<int, veltrano::numParameters> changes{};
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        ++changes[(size_t)index];
    }
    // Changes other than per-parameter values are ignored; only value notifications are counted.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    int total() const { return std::accumulate(changes.begin(), changes.end(), 0); }
};
} // namespace

// A host wrapper may hand a notification to the host after the host's own later write; an
// unchanged value must therefore never be reported.
TEST_F(ProcessorFixture, OnlyChangedValuesAreReportedToTheHost)
{
    NotificationCounter counter;
    processor.addListener(&counter);

    processor.prepareToPlay(44100.0, 64);
    processor.prepareToPlay(48000.0, 64);
    EXPECT_EQ(counter.total(), 0) << "defaults and a rate change repeat no value";

    processor.parameter(veltrano::gainIndex).setValue(0.85f); // as a host writes it
    // After a host write and a further prepare, the written value survives, and nothing is echoed
    // back to the host.
    processor.prepareToPlay(96000.0, 64);
    EXPECT_EQ(counter.total(), 0);
    EXPECT_FLOAT_EQ(processor.parameter(veltrano::gainIndex).getValue(), 0.85f);

    // A document changes Volume and HQ only: those two are reported, HQ included, so the
    // host's view of HQ follows a restore.
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), (int)state.getSize());
    ASSERT_NE(xml, nullptr);
    // These are the state's own attribute names: HQ is stored as isHQ, not under its parameter ID.
    xml->setAttribute("Volume", 0.7);
    xml->setAttribute("isHQ", 1.0);
    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary(*xml, changed);
    processor.setStateInformation(changed.getData(), (int)changed.getSize());

    // A bool compares as 0 or 1 here, so Volume and HQ must each report exactly once and every
    // other parameter never.
    for (int i = 0; i < veltrano::numParameters; ++i)
        EXPECT_EQ(counter.changes[(size_t)i], i == veltrano::volumeIndex || i == veltrano::hqIndex)
            << processor.parameter(i).getName(64);
    processor.removeListener(&counter);
}
