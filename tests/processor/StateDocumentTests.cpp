/*
 * Checks how the processor saves and restores its state, both as the binary chunk a host stores
 * and as preset-file XML read and written through StateDocument. StateFixture gives each test one
 * processor. hostState and setHostState go through getStateInformation and setStateInformation,
 * while applyLater calls StateDocument::read with the preset-file kind, so the two paths can be
 * compared on the same documents. values snapshots every normalised parameter so a test can show
 * that nothing moved. The tests cover the exact default bytes, round trips, which attributes each
 * kind carries, defaults for missing attributes, locks, range limiting, strict parsing and damaged
 * chunks.
 */
#include "processor/QuarrionAudioProcessor.h"

#include <gtest/gtest.h>

#include <random>

using namespace veltrano;

namespace
{
struct StateFixture : ::testing::Test
{
    juce::MemoryBlock hostState(QuarrionAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation(block);
        return block;
    }

    // Returns normalised values from getValue, not real units, so the circuit type shows up here
    // as its normalised position.
    std::array<float, numParameters> values(QuarrionAudioProcessor& p)
    {
        std::array<float, numParameters> v{};
        for (int i = 0; i < numParameters; ++i)
            v[(size_t)i] = p.parameter(i).getValue();
        return v;
    }

    // Applies a document as a preset load does.
    void applyLater(const juce::String& xmlText)
    {
        // The preset path gets an already parsed element, so parsing failures are caught here by
        // the assertion rather than inside read.
        auto xml = juce::parseXML(xmlText);
        ASSERT_NE(xml, nullptr);
        StateDocument::read(*xml, processor, StateDocument::Kind::presetFile);
    }

    void setHostState(const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        // copyXmlToBinary wraps the text in the same binary form a host hands back, so the
        // document takes the host-state route through setStateInformation.
        juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(xmlText), block);
        processor.setStateInformation(block.getData(), (int)block.getSize());
    }

    // Declared before processor so the JUCE initialiser is constructed first and destroyed last.
    juce::ScopedJuceInitialiser_GUI juce;
    QuarrionAudioProcessor processor;
};

const char* defaultText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quarrion_Preset presetName=\"\" "
    "majorVersion=\"1\" "
    "minorVersion=\"0\" revisionVersion=\"0\" Power=\"1.0\" Gain=\"0.5\" Bass=\"0.5\" "
    "Contour=\"0.5\" Treble=\"0.5\" Volume=\"0.5\" InputGain=\"0.5\" OutputGain=\"0.5\" "
    "Mix=\"1.0\" HQ=\"0.0\" NoiseGate=\"0.0\" CircuitType=\"0\" newCurrentWidth=\"700\" "
    "newCurrentHeight=\"600\" isHQ=\"0.0\"/>";
} // namespace

TEST_F(StateFixture, DefaultHostStateBytes)
{
    const auto block = hostState(processor);
    const auto* bytes = static_cast<const juce::uint8*>(block.getData());
    const juce::String text(defaultText);
    const auto textLength = (size_t)text.getNumBytesAsUTF8();

    // Layout is an 8-byte header, then the UTF-8 XML text, then one zero byte: a text of N bytes
    // gives a block of N + 9.
    ASSERT_EQ(block.getSize(), 8 + textLength + 1);
    // The first four bytes are checked twice, as a little-endian integer and as the characters
    // "VC2!", so both readings must agree.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes), 0x21324356u);
    EXPECT_EQ(std::memcmp(bytes, "VC2!", 4), 0);
    // Bytes 4 to 7 hold the text length, which leaves out the trailing zero.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), textLength);
    EXPECT_EQ(juce::String::fromUTF8((const char*)bytes + 8, (int)textLength), text);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);
}

TEST_F(StateFixture, RoundTripIntoAFreshInstance)
{
    // The ampersand and quotes make the name go through XML escaping and back.
    processor.presetName = "Crunch & \"Co\"";
    processor.savedEditorWidth = 910;
    processor.savedEditorHeight = 780;
    // Each index gets its own value (index 3 gets 0.26), so two attributes swapped on the way
    // would show. The circuit type is skipped because it is set in real units through
    // setCircuitTypeIndex.
    for (int i = 0; i < numParameters; ++i)
        if (i != circuitTypeIndex)
            processor.parameter(i).setValue(0.05f + 0.07f * (float)i);
    processor.parameter(hqIndex).setValue(1.0f);
    processor.setCircuitTypeIndex(2.0f);

    const auto block = hostState(processor);
    QuarrionAudioProcessor restored;
    restored.setStateInformation(block.getData(), (int)block.getSize());

    for (int i = 0; i < numParameters; ++i)
        EXPECT_FLOAT_EQ(restored.parameter(i).getValue(), processor.parameter(i).getValue())
            << restored.parameter(i).getName(64);
    EXPECT_EQ(restored.presetName, processor.presetName);
    EXPECT_EQ(restored.savedEditorWidth.load(), 910);
    EXPECT_EQ(restored.savedEditorHeight.load(), 780);
    // Comes from the majorVersion attribute the host state writes, which is 1 in the default text.
    EXPECT_EQ(restored.loadedMajorVersion, 1);
}

TEST_F(StateFixture, PresetDocumentLeavesOutEditorSizeAndHq)
{
    juce::XmlElement element(StateDocument::tag);
    StateDocument::write(element, processor, StateDocument::Kind::presetFile);

    EXPECT_TRUE(element.hasAttribute("HQ"));
    for (auto* name : {"newCurrentWidth", "newCurrentHeight", "isHQ"})
        EXPECT_FALSE(element.hasAttribute(name)) << name;
    // The default host text has 19 attributes, and a preset drops newCurrentWidth,
    // newCurrentHeight and isHQ, leaving 16. HQ itself stays in the preset.
    EXPECT_EQ(element.getNumAttributes(), 16);
}

TEST_F(StateFixture, EditorSizeAndHqComeOnlyFromTheHostState)
{
    // A preset file with these attributes, hand-edited or from elsewhere, changes neither; the
    // host state takes a size only when it is positive and reads HQ from isHQ alone, missing
    // meaning off.
    struct Case
    {
        bool host;
        const char* doc;
        float hqBefore;
        int width, height;
        float hq;
        float gain; // shows that the document was applied
    };
    const char* sized = "<Quarrion_Preset newCurrentWidth=\"1000\" newCurrentHeight=\"900\" "
                        "isHQ=\"1.0\" Gain=\"0.8\"/>";
    // The rows are as follows. A preset with size and isHQ changes neither. A host state takes
    // both. A zero or negative size is ignored, and HQ without isHQ does not count. An empty host
    // state turns HQ off even when it was on.
    const Case cases[] = {
        {false, sized, 0.0f, 750, 600, 0.0f, 0.8f},
        {true, sized, 0.0f, 1000, 900, 1.0f, 0.8f},
        {true, "<Quarrion_Preset newCurrentWidth=\"0\" newCurrentHeight=\"-5\" HQ=\"1.0\"/>", 0.0f,
         750, 600, 0.0f, 0.5f},
        {true, "<Quarrion_Preset/>", 1.0f, 750, 600, 0.0f, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.host ? "host state " : "preset ") << c.doc);
        processor.savedEditorWidth = 750;
        processor.savedEditorHeight = 600;
        processor.parameter(hqIndex).setValue(c.hqBefore);
        // Gain starts at 0.1 each time, so the last document, which has no Gain, must bring it
        // back to the default 0.5.
        processor.parameter(gainIndex).setValue(0.1f);
        if (c.host)
            setHostState(c.doc);
        else
            applyLater(c.doc);
        EXPECT_EQ(processor.savedEditorWidth.load(), c.width);
        EXPECT_EQ(processor.savedEditorHeight.load(), c.height);
        EXPECT_FLOAT_EQ(processor.parameter(hqIndex).getValue(), c.hq);
    }
    EXPECT_FLOAT_EQ(processor.parameter(gainIndex).getValue(), 0.5f)
        << "the last document has none";
}

TEST_F(StateFixture, MissingAttributesReturnToDefaultsUnlessLocked)
{
    processor.parameter(gainIndex).setValue(0.9f);
    processor.parameter(bassIndex).setValue(0.9f);
    // A nonzero lock flag makes the preset load skip Bass, while the unlocked Gain returns to its
    // default.
    processor.lockFlags[bassIndex] = 1;

    applyLater("<Quarrion_Preset Treble=\"0.25\"/>");
    EXPECT_FLOAT_EQ(processor.parameter(gainIndex).getValue(), 0.5f);
    EXPECT_FLOAT_EQ(processor.parameter(bassIndex).getValue(), 0.9f);
    EXPECT_FLOAT_EQ(processor.parameter(trebleIndex).getValue(), 0.25f);
    // Mix is missing from the document and returns to its default of 1.0, matching the default
    // text.
    EXPECT_FLOAT_EQ(processor.parameter(mixIndex).getValue(), 1.0f);
    EXPECT_TRUE(processor.presetName.isEmpty());
}

TEST_F(StateFixture, CircuitTypeIsAnIntegerAndNamesAreMatchedExactly)
{
    struct Case
    {
        const char* doc;
        float circuit; // real units
        float gain;
    };
    // The rows are as follows. "1.9" truncates to circuit 1. Text that is no number gives circuit
    // 0. The tag matches without regard to case. Attribute names must match exactly, so "gain" and
    // "CIRCUITTYPE" fall back to defaults. A non-numeric Gain reads as 0.
    const Case cases[] = {
        {"<Quarrion_Preset CircuitType=\"2\"/>", 2.0f, 0.5f},
        {"<Quarrion_Preset CircuitType=\"1.9\" Gain=\"0.2\"/>", 1.0f, 0.2f},
        {"<Quarrion_Preset CircuitType=\"x\"/>", 0.0f, 0.5f},
        {"<quarrion_preset CircuitType=\"2\" Gain=\"0.3\"/>", 2.0f, 0.3f},
        {"<Quarrion_Preset gain=\"0.3\" CIRCUITTYPE=\"2\"/>", 0.0f, 0.5f},
        {"<Quarrion_Preset Gain=\"loud\"/>", 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.doc);
        // The lock is set on every row, yet each row still changes the circuit type.
        processor.lockFlags[circuitTypeIndex] = 1; // not consulted for the circuit type
        applyLater(c.doc);
        EXPECT_FLOAT_EQ(processor.parameter(circuitTypeIndex).getRealValue(), c.circuit);
        EXPECT_FLOAT_EQ(processor.parameter(gainIndex).getValue(), c.gain);
    }
}

TEST_F(StateFixture, AnotherTagChangesNothing)
{
    processor.parameter(gainIndex).setValue(0.9f);
    processor.presetName = "Kept";
    applyLater("<SomethingElse Gain=\"0.1\" presetName=\"No\"/>");
    EXPECT_FLOAT_EQ(processor.parameter(gainIndex).getValue(), 0.9f);
    EXPECT_EQ(processor.presetName, "Kept");
    // Even a document with the wrong tag sets this flag, although it applies nothing.
    EXPECT_TRUE(processor.isStateLoadedBeforePrepare()) << "set by every document before prepare";
}

TEST_F(StateFixture, MalformedHostStateLeavesStateAlone)
{
    processor.parameter(gainIndex).setValue(0.9f);
    processor.presetName = "Kept";
    const auto before = values(processor);

    auto valid = hostState(processor);
    std::vector<std::vector<char>> inputs;
    auto bytesOf = [](const juce::MemoryBlock& b)
    {
        return std::vector<char>((const char*)b.getData(), (const char*)b.getData() + b.getSize());
    };
    // Each input carries Gain 0.1 somewhere, so applying any of them would show.
    QuarrionAudioProcessor other;
    other.parameter(gainIndex).setValue(0.1f);
    const auto good = bytesOf(hostState(other));

    // Each mutation damages one part of an otherwise valid chunk that carries Gain 0.1: the magic,
    // a chunk cut to its header or shorter, and a zero length.
    auto wrongMagic = good;
    wrongMagic[0] = 'X';
    inputs.push_back(wrongMagic);
    inputs.push_back(std::vector<char>(good.begin(), good.begin() + 8));
    inputs.push_back(std::vector<char>(good.begin(), good.begin() + 3));
    auto zeroLength = good;
    std::memset(zeroLength.data() + 4, 0, 4);
    inputs.push_back(zeroLength);
    // 0x7f in each byte gives a large positive length, while the data is halved, so the stated
    // text runs past the block end.
    auto hugeLength = good;
    std::memset(hugeLength.data() + 4, 0x7f, 4);
    hugeLength.resize(good.size() / 2); // the stored length runs past the data
    inputs.push_back(hugeLength);
    // All 0xff bytes make the length -1 when read as a signed 32-bit value, or the largest value
    // when read as unsigned.
    auto negativeLength = good;
    std::memset(negativeLength.data() + 4, 0xff, 4);
    inputs.push_back(negativeLength);
    // Overwrites the first 18 bytes of text, so the header is intact but the text no longer
    // parses.
    auto notXml = good;
    std::memcpy(notXml.data() + 8, "not xml at all <<<", 18);
    inputs.push_back(notXml);
    inputs.push_back({});

    // The fixed seed makes the 50 noise blocks, each 0 to 399 bytes, repeatable. Every
    // even-numbered block longer than 8 bytes gets the real magic, so the checks after the magic
    // get exercised too.
    std::mt19937 random(1234);
    for (int i = 0; i < 50; ++i)
    {
        std::vector<char> noise((size_t)(random() % 400));
        for (auto& b : noise)
            b = (char)random();
        if (i % 2 == 0 && noise.size() > 8)
            std::memcpy(noise.data(), "VC2!", 4);
        inputs.push_back(noise);
    }

    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const auto& input = inputs[i];
        SCOPED_TRACE(i);
        processor.setStateInformation(input.data(), (int)input.size());
        EXPECT_EQ(values(processor), before);
        EXPECT_EQ(processor.presetName, "Kept");
    }
    // A null pointer with a nonzero size must also leave every value alone.
    processor.setStateInformation(nullptr, 100);
    EXPECT_EQ(values(processor), before);
}

TEST_F(StateFixture, TruncatedTextIsIgnored)
{
    // A length field shorter than the text cuts the document: the cut text is no XML element.
    QuarrionAudioProcessor other;
    other.parameter(gainIndex).setValue(0.1f);
    auto block = hostState(other);
    auto* bytes = static_cast<char*>(block.getData());
    const auto length = juce::ByteOrder::littleEndianInt(bytes + 4);
    // Dropping the last 20 bytes of text cuts off the element's end. Gain keeps this instance's
    // default of 0.5 instead of the source's 0.1.
    const juce::uint32 cut = length - 20;
    std::memcpy(bytes + 4, &cut, 4);
    processor.setStateInformation(block.getData(), (int)block.getSize());
    EXPECT_FLOAT_EQ(processor.parameter(gainIndex).getValue(), 0.5f);
}

TEST_F(StateFixture, DocumentValuesAreLimitedToTheirRange)
{
    // Each row applies a document with that one attribute over a value of 0.2 (circuit type 5):
    // out of range is limited to the nearest end, a value that is not finite counts as missing.
    struct Case
    {
        bool host;
        const char* attribute;
        const char* text;
        int index;
        float expected; // real units for the circuit type
    };
    // The rows behave as follows. 1e300 and 7 limit to 1, and -5 and -3 limit to 0. "1e400" lies
    // past the double range and, like "inf" and "nan", lands on the default 0.5. CircuitType
    // limits to 0 to 23 in real units. In a host state isHQ 5 becomes 1, and "nan" counts as
    // missing, which means off.
    const Case cases[] = {
        {false, "Gain", "1e300", gainIndex, 1.0f},
        {false, "Gain", "-5", gainIndex, 0.0f},
        {false, "Power", "1e300", powerIndex, 1.0f},
        {false, "Mix", "7", mixIndex, 1.0f},
        {false, "Mix", "-3", mixIndex, 0.0f},
        {false, "Bass", "1e400", bassIndex, 0.5f},
        {false, "Bass", "inf", bassIndex, 0.5f},
        {false, "Treble", "nan", trebleIndex, 0.5f},
        {false, "Treble", "0.25", trebleIndex, 0.25f},
        {false, "Volume", "0.4", volumeIndex, 0.4f},
        {false, "CircuitType", "99", circuitTypeIndex, 23.0f},
        {false, "CircuitType", "99999", circuitTypeIndex, 23.0f},
        {false, "CircuitType", "-4", circuitTypeIndex, 0.0f},
        {true, "Gain", "1e300", gainIndex, 1.0f},
        {true, "Bass", "nan", bassIndex, 0.5f},
        {true, "CircuitType", "99", circuitTypeIndex, 23.0f},
        {true, "isHQ", "5", hqIndex, 1.0f},
        {true, "isHQ", "nan", hqIndex, 0.0f},
    };
    for (const auto& c : cases)
    {
        const juce::String doc =
            "<Quarrion_Preset " + juce::String(c.attribute) + "=\"" + juce::String(c.text) + "\"/>";
        SCOPED_TRACE(testing::Message() << (c.host ? "host state " : "preset ") << doc);
        auto& p = processor.parameter(c.index);
        // The circuit type starts at 5 in real units, and every other control starts at normalised
        // 0.2.
        if (c.index == circuitTypeIndex)
            processor.setCircuitTypeIndex(5.0f);
        else
            p.setValue(0.2f);

        if (c.host)
            setHostState(doc);
        else
            applyLater(doc);

        // The stored value is what the host is told, so it must be in range itself.
        EXPECT_FLOAT_EQ(p.getValue(),
                        c.index == circuitTypeIndex ? p.toNormalised(c.expected) : c.expected);
    }
}

TEST_F(StateFixture, OnlyCompleteDocumentsParse)
{
    // The text is 65 characters long. Cut at 60 it stops inside Bass's value. At 50 it ends just
    // after Gain="0.3" with the element never closed. At 45 it ends right after "Gain=".
    const juce::String complete =
        "<?xml version=\"1.0\"?>\r\n<Quarrion_Preset Gain=\"0.3\" Bass=\"0.2\"/>\r\n";
    ASSERT_NE(StateDocument::parse(complete), nullptr);
    // Cut off part-way, as a damaged file or chunk would be: JUCE's lenient parse would return
    // the attributes read so far, and applying them would reset the rest.
    for (int cut : {60, 50, 45})
        EXPECT_EQ(StateDocument::parse(complete.substring(0, cut)), nullptr)
            << complete.substring(0, cut);
    // A child element left open makes the whole document fail, while the same child closed is
    // accepted.
    EXPECT_EQ(StateDocument::parse("<Quarrion_Preset><Child/>"), nullptr);
    EXPECT_NE(StateDocument::parse("<Quarrion_Preset><Child/></Quarrion_Preset>"), nullptr);
    EXPECT_EQ(StateDocument::parse(""), nullptr);
    EXPECT_EQ(StateDocument::parse("not xml"), nullptr);
}

// An 11-digit Gain makes parse refuse the whole document, but the same digits inside presetName
// are read as plain text.
TEST_F(StateFixture, APresetNameIsTextWhateverItStartsWith)
{
    // Numbers too long for JUCE to read are refused, but only where a number is read.
    EXPECT_EQ(StateDocument::parse("<Quarrion_Preset Gain=\"12345678901\"/>"), nullptr);
    const auto named = StateDocument::parse("<Quarrion_Preset presetName=\"12345678901 Riff\" "
                                            "Gain=\"0.3\"/>");
    ASSERT_NE(named, nullptr);
    StateDocument::read(*named, processor, StateDocument::Kind::presetFile);
    EXPECT_EQ(processor.presetName, "12345678901 Riff");
    EXPECT_FLOAT_EQ(processor.parameter(gainIndex).getValue(), 0.3f);
}

TEST_F(StateFixture, AnIndexPastTheLastCircuitReloadsWithTheSameSound)
{
    // Runs one silent 64-sample block, so the circuit choice has gone through processBlock before
    // its name is checked.
    auto play = [](QuarrionAudioProcessor& p)
    {
        juce::AudioBuffer<float> buffer(2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        p.processBlock(buffer, midi);
    };
    processor.prepareToPlay(44100.0, 64);
    processor.setCircuitTypeIndex(17.0f);
    play(processor);
    ASSERT_EQ(processor.getCircuitName(), "Sharp");

    const auto block = hostState(processor);
    auto saved = juce::AudioProcessor::getXmlFromBinary(block.getData(), (int)block.getSize());
    ASSERT_NE(saved, nullptr);
    // The saved attribute holds 17 as set, not the index of the circuit it plays.
    EXPECT_EQ(saved->getIntAttribute("CircuitType"), 17) << "the index itself is kept";

    QuarrionAudioProcessor restored;
    restored.setStateInformation(block.getData(), (int)block.getSize());
    restored.prepareToPlay(44100.0, 64);
    play(restored);
    EXPECT_EQ(restored.getCircuitName(), "Sharp");
    EXPECT_EQ(restored.parameter(circuitTypeIndex).getCurrentValueAsText(), "Sharp");
    // The restored channel's components must equal those of variant 2, so the reloaded sound
    // matches the saved one.
    EXPECT_TRUE(restored.getChannel(0).components == variantComponents(2));
}

// What the table says of each control decides what a preset load does with it: a locked control
// that can be locked keeps its value, a lock on any other is no lock, and HQ is never recalled.
TEST_F(StateFixture, PresetLoadsFollowEachControlsRecallAndLock)
{
    // Every control starts at 0.75 with every lock on. Each non-choice attribute then asks for
    // 0.25, so a value still at 0.75 marks a control the load kept.
    for (int i = 0; i < numParameters; ++i)
        processor.parameter(i).setValue(0.75f);
    for (auto& flag : processor.lockFlags)
        flag = 1;

    juce::String attributes;
    for (const auto& entry : parameterTable)
        if (entry.kind != ControlKind::choice)
            attributes << entry.attribute << "=\"0.25\" ";
    applyLater("<Quarrion_Preset " + attributes + "CircuitType=\"1\"/>");

    int kept = 0;
    for (int i = 0; i < numParameters; ++i)
    {
        const auto& entry = parameterTable[(size_t)i];
        if (entry.kind == ControlKind::choice)
            continue;
        // A control keeps its value when it is lockable, since every lock is on, or when presets
        // never recall it. A lock on any other control has no effect.
        const bool keeps = entry.lockable || !entry.recalledByPresets;
        EXPECT_EQ(processor.parameter(i).getValue(), keeps ? 0.75f : 0.25f) << entry.id;
        kept += keeps ? 1 : 0;
    }
    EXPECT_EQ(kept, 7) << "the five knobs, POWER and HQ";
    // The circuit type is a choice, so it is left out of the loop, and it follows the document
    // despite its lock.
    EXPECT_EQ(processor.parameter(circuitTypeIndex).getRealValue(), 1.0f);
}

// Locks belong to the session: the host state carries them (and a state without any clears
// them), a preset file never does, and a host state sets every value, locked or not.
TEST_F(StateFixture, LocksTravelInTheHostStateAndNeverInPresets)
{
    QuarrionAudioProcessor source;
    source.lockFlags[volumeIndex] = 1;
    source.lockFlags[powerIndex] = 1;
    // Mix cannot be locked, so its flag is not saved, and the restored flags show only Volume and
    // Power.
    source.lockFlags[mixIndex] = 1; // not lockable: never written
    source.parameter(volumeIndex).setValue(0.9f);
    source.parameter(powerIndex).setValue(0.0f);
    const auto locked = hostState(source);

    juce::XmlElement preset(StateDocument::tag);
    StateDocument::write(preset, source, StateDocument::Kind::presetFile);
    EXPECT_FALSE(preset.toString().contains("locked"));

    // Gain's lock is cleared by the incoming state, which has none for it. Volume is locked at 0.1
    // and still takes the state's 0.9, because a host state sets every value.
    processor.lockFlags[gainIndex] = 1;
    processor.parameter(volumeIndex).setValue(0.1f);
    processor.lockFlags[volumeIndex] = 1;
    processor.setStateInformation(locked.getData(), (int)locked.getSize());
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ(processor.lockFlags[(size_t)i].load(), i == volumeIndex || i == powerIndex) << i;
    EXPECT_FLOAT_EQ(processor.parameter(volumeIndex).getValue(), 0.9f);
    EXPECT_FLOAT_EQ(processor.parameter(powerIndex).getValue(), 0.0f);

    // A preset load then keeps the locked controls.
    applyLater("<Quarrion_Preset Volume=\"0.2\" Power=\"1\" Gain=\"0.3\"/>");
    EXPECT_FLOAT_EQ(processor.parameter(volumeIndex).getValue(), 0.9f);
    EXPECT_FLOAT_EQ(processor.parameter(powerIndex).getValue(), 0.0f);
    EXPECT_FLOAT_EQ(processor.parameter(gainIndex).getValue(), 0.3f);

    // Saved and restored again, and a state without locks.
    const auto again = hostState(processor);
    QuarrionAudioProcessor reloaded;
    reloaded.setStateInformation(again.getData(), (int)again.getSize());
    EXPECT_EQ(reloaded.lockFlags[volumeIndex].load(), 1);
    EXPECT_EQ(reloaded.lockFlags[powerIndex].load(), 1);
    // A fresh default instance supplies a state with no locks, and loading it clears every flag.
    const auto none = hostState(*std::make_unique<QuarrionAudioProcessor>());
    reloaded.setStateInformation(none.getData(), (int)none.getSize());
    for (const auto& flag : reloaded.lockFlags)
        EXPECT_EQ(flag.load(), 0);
}
