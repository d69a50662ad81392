/*
 * Drives componentStateIsReadable over component states built byte by byte in each layout the VST3
 * wrapper reads: the plug-in's envelope, the private-data trailer, the VST2 bank and the
 * .vstpreset file. It also runs copies with one field damaged, expecting each to be accepted or
 * refused as the case table says. Further tests check the binary ValueTree reader against trees
 * JUCE itself writes and against cuts of them, the UTF-8 validator, hostStateIsLoadable with
 * StateDocument::parseHostState on the processor's own state, and StateDocument::parse on XML
 * texts.
 */
#include "processor/QuarrionAudioProcessor.h"
#include "state/ComponentStateCheck.h"
#include "support/StateBlobs.h"

#include <gtest/gtest.h>

#include <vector>

using namespace veltrano;
using namespace veltrano::test;

namespace
{
// The XML every plug-in chunk below wraps; its exact content matters only in that isThePluginChunk
// compares whole chunks.
const std::string document = "<Quarrion_Preset presetName=\"A\" Gain=\"0.25\"/>";
const std::string plain = envelope(document);
// The envelope followed by the wrapper's trailer holding the bypass tree, the form most cases
// below start from.
const std::string saved = withPrivateData(plain, bypassTree());
// Plug-in data the acceptor below takes too, ending in a byte the wrapper's marker test misreads.
const std::string leadByteAtEnd = plain + std::string(20, ' ') + "\xf0";

// Accepts exactly the plug-in data above, so a case passes only when the check found the chunk
// where the wrapper will.
bool isThePluginChunk(const char* data, std::size_t size)
{
    const std::string chunk(data, size);
    // Comparing whole strings means a check that hands over even one byte too many or too few,
    // such as the envelope still carrying its trailer, fails the case.
    return chunk == plain || chunk == leadByteAtEnd;
}

// Private data in place of the bypass tree.
std::string savedWithTree(const std::string& tree)
{
    return withPrivateData(plain, tree);
}

// Each level is type "T", a zero property count and a one-byte child count of 1, closed by a tree
// with no properties and no children; nested(2) is 5 + 5 + 4 = 14 bytes.
std::string nested(int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += std::string("T\0\0\x01\x01", 5); // type, no properties, one child
    s += std::string("T\0\0\0", 4);
    return s;
}

// A tree with one property: an array holding an array... holding nothing, as JUCE writes it.
std::string nestedArrays(int depth)
{
    const auto compressed = [](std::size_t v)
    {
        std::string s;
        // A length byte first, then that many little-endian bytes: 7 gives \x01\x07 and 300 gives
        // \x02\x2c\x01.
        const int bytes = v < 0x100 ? 1 : v < 0x10000 ? 2 : 3;
        s += static_cast<char>(bytes);
        appendLittleEndian(s, v, bytes);
        return s;
    };
    std::string value = std::string(1, '\0'); // an empty var
    for (int i = 0; i < depth; ++i)
    {
        // Each level wraps the previous value as a one-element array whose size counts the 0x07
        // marker plus the payload. At depth 1 the payload is \x01\x01\0, so the value becomes
        // \x01\x04\x07\x01\x01\0, six bytes.
        const std::string payload = compressed(1) + value;
        value = compressed(payload.size() + 1) + '\x07' + payload;
    }
    // Type "T", one property named "p" holding the nested value, then a zero child count.
    return std::string("T\0\x01\x01p\0", 6) + value + '\0';
}

// One row of the table: a label printed on failure, the bytes, and whether the check must accept
// them.
struct Case
{
    const char* name;
    std::string blob;
    bool readable;
};

std::vector<Case> cases()
{
    const std::string vst2 = vst2Layout(saved);
    // The trailer ends in the 8-byte size and the 15-byte marker, so the size field starts 23
    // bytes from the end.
    const std::size_t trailerSizeAt = saved.size() - 23;
    const std::size_t bankAt = vst2HeaderSize;
    // The 160-byte bank header has its kind at +8 and version at +12, then ID, plug-in version,
    // program count and 128 bytes of current program and reserved, which puts the chunk size at
    // +156.
    const std::size_t chunkSizeAt = bankAt + 156;
    const std::string preset = presetFile(vst2);
    // The chunk-list offset follows the 4-byte magic, the 4-byte version and the 32-byte class ID.
    const std::size_t listOffsetAt = 40;
    // The single list entry is the last 20 bytes: "Comp" at entryAt, the offset at +4 and the size
    // at +12, with the entry count in the 4 bytes before it.
    const std::size_t entryAt = preset.size() - 20;

    // The first seven rows are intact layouts. From "empty" on, each changes one thing about a
    // valid form, and the last group swaps only the private data for hand-written trees, so the
    // check must walk the ValueTree to decide.
    return {
        {"plain envelope", plain, true},
        {"envelope with the private data", saved, true},
        {"VST2 layout as the wrapper writes it", vst2, true},
        {"VST2 layout without the private data", vst2Layout(plain), true},
        {"bank without the VST2 header", vst2.substr(vst2HeaderSize), true},
        {"whole .vstpreset file", preset, true},
        {"trailer with empty private data", withPrivateData(plain, ""), true},

        {"empty", "", false},
        {"trailer only", withPrivateData("", bypassTree()), false},
        {"trailer length past the data",
         replaced(saved, trailerSizeAt, littleEndian(saved.size(), 8)), false},
        {"trailer length wrapping the size",
         replaced(saved, trailerSizeAt, littleEndian(~0ull - 7, 8)), false},
        {"lead byte in the last bytes", leadByteAtEnd, false},
        {"VstW header length huge", replaced(vst2, 4, bigEndian(0x7ffffff0)), false},
        {"VstW header length negative", replaced(vst2, 4, bigEndian(0xfffffff8)), false},
        {"VstW header cut short", "VstW\0\0", false},
        // JUCE 7 and JUCE 8 would find the bank at different places.
        {"VstW header of twelve bytes",
         replaced(vst2, 4, bigEndian(12)).insert(vst2HeaderSize, 4, '\0'), false},
        {"bank of version 0", replaced(vst2, bankAt + 12, bigEndian(0)), false},
        {"bank cut short", vst2.substr(0, bankAt + 100), false},
        {"bank chunk size past the end", replaced(vst2, chunkSizeAt, bigEndian(saved.size() + 1)),
         false},
        {"bank chunk size negative", replaced(vst2, chunkSizeAt, bigEndian(0xffffff00)), false},
        {"bank of another kind", replaced(vst2, bankAt + 8, "FPCh"), false},
        {"preset chunk list past the end",
         replaced(preset, listOffsetAt, littleEndian(preset.size() - 4, 4)), false},
        {"preset chunk list offset negative",
         replaced(preset, listOffsetAt, littleEndian(0xfffffff0, 4)), false},
        {"preset entry count past the end",
         replaced(preset, entryAt - 4, littleEndian(0x7fffffff, 4)), false},
        {"preset component offset wrapping",
         replaced(preset, entryAt + 4, littleEndian(~0ull - 10, 8)), false},
        {"preset component size past the end",
         replaced(preset, entryAt + 12, littleEndian(preset.size(), 8)), false},
        {"preset without a component", replaced(preset, entryAt, "Cont"), false},
        {"preset file cut short", preset.substr(0, 47), false},

        {"tree property count 2^31 - 1, empty names",
         savedWithTree(std::string("T\0\x04\xff\xff\xff\x7f", 7) + std::string(64, '\0')), false},
        {"tree child count 2^31 - 1", savedWithTree(std::string("T\0\0\x04\xff\xff\xff\x7f", 8)),
         false},
        {"tree nested a thousand deep", savedWithTree(nested(1000)), false},
        {"tree nested a few deep", savedWithTree(nested(3)), true},
        {"binary var claiming 2 GB",
         savedWithTree(std::string("T\0\x01\x01p\0\x04\xff\xff\xff\x7f\x08", 12)), false},
        {"string var running past the data",
         savedWithTree(std::string("T\0\x01\x01p\0\x01\x40\x05"
                                   "ab",
                                   11)),
         false},
        {"string var not UTF-8",
         savedWithTree(std::string("T\0\x01\x01p\0\x01\x03\x05\xf0\0\0", 12)), false},
        {"array var with 2^31 - 1 elements",
         savedWithTree(std::string("T\0\x01\x01p\0\x01\x06\x07\x04\xff\xff\xff\x7f\0", 15)), false},
        {"array var nested a thousand deep", savedWithTree(nestedArrays(1000)), false},
        {"array var nested a few deep", savedWithTree(nestedArrays(3)), true},
        {"tree without a type", savedWithTree(std::string("\0\0\0", 3)), false},
        {"compressed int of five bytes", savedWithTree(std::string("T\0\x05\x01\0\0\0\0\0", 9)),
         false},
    };
}
} // namespace

TEST(ComponentStateCheck, WalksEveryLayoutTheWrapperReads)
{
    for (const auto& c : cases())
    {
        EXPECT_EQ(componentStateIsReadable(c.blob.data(), c.blob.size(), &isThePluginChunk),
                  c.readable)
            << c.name;
    }
    // A null pointer is refused whatever size is claimed, here through the call without an
    // acceptor.
    EXPECT_FALSE(componentStateIsReadable(nullptr, 100));
}

// A wrapper that does not take .vstpreset files apart hands the whole file to the plug-in, which
// finds no state of its own in it.
TEST(ComponentStateCheck, PresetFilesAreChunksToAWrapperThatDoesNotReadThem)
{
    // The same VST2 bank inside a .vstpreset file; the fourth argument says whether the wrapper
    // takes preset files apart.
    const auto preset = presetFile(vst2Layout(saved));
    EXPECT_TRUE(componentStateIsReadable(preset.data(), preset.size(), &isThePluginChunk, true));
    // With false, isThePluginChunk is handed the whole file, which is not the plug-in's chunk, so
    // the state is refused.
    EXPECT_FALSE(componentStateIsReadable(preset.data(), preset.size(), &isThePluginChunk, false));
    const auto acceptAny = [](const char*, std::size_t)
    {
        return true;
    };
    // The refusal comes from the acceptor alone: one that takes any bytes lets the whole file
    // through.
    EXPECT_TRUE(componentStateIsReadable(preset.data(), preset.size(), acceptAny, false));
}

TEST(ComponentStateCheck, ReadsValueTreesAsJuceWritesThem)
{
    // Covers each kind of value a var can hold, plus a child with its own child, so the reader
    // walks every value type and nested trees.
    juce::ValueTree tree("Root");
    tree.setProperty("int", 7, nullptr);
    tree.setProperty("int64", juce::int64(1) << 40, nullptr);
    tree.setProperty("double", 0.5, nullptr);
    tree.setProperty("text", juce::String(juce::CharPointer_UTF8("d\xc3\xa9j\xc3\xa0")), nullptr);
    tree.setProperty("binary", juce::var(juce::MemoryBlock("abc", 3)), nullptr);
    tree.setProperty("array", juce::Array<juce::var>{1, "two", juce::Array<juce::var>{3.0}},
                     nullptr);
    tree.setProperty("void", juce::var(), nullptr);
    juce::ValueTree child("Child");
    child.appendChild(juce::ValueTree("Grandchild"), nullptr);
    tree.appendChild(child, nullptr);

    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    const auto* data = static_cast<const char*>(out.getData());
    // ASSERT stops here, since the cut loop means nothing if the whole stream is refused. The loop
    // refuses every shorter prefix, stopping before the one missing only the final byte, which is
    // left unchecked.
    ASSERT_TRUE(valueTreeDataIsReadable(data, out.getDataSize()));

    // Any cut falls inside a string, a count or a value.
    for (std::size_t cut = 0; cut < out.getDataSize() - 1; ++cut)
        EXPECT_FALSE(valueTreeDataIsReadable(data, cut)) << cut;
}

TEST(ComponentStateCheck, Utf8)
{
    // The invalid rows cover truncation at the end, a lone continuation byte, an overlong form, a
    // UTF-16 surrogate, a code point above U+10FFFF and a byte never valid in UTF-8. An embedded
    // zero byte counts as valid.
    const std::vector<std::pair<std::string, bool>> texts = {
        {"", true},
        {"plain", true},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb8", true},
        {std::string("zero\0inside", 11), true},
        {"\xc3", false},
        {"ab\xe2\x82", false},
        {"\xf0\x9f\x8e", false},
        {"\x80", false},
        {"\xc0\xaf", false},         // overlong
        {"\xed\xa0\x80", false},     // surrogate
        {"\xf4\x90\x80\x80", false}, // past U+10FFFF
        {"\xff", false},
    };
    for (const auto& [text, valid] : texts)
        EXPECT_EQ(isValidUtf8(text.data(), text.size()), valid) << testing::PrintToString(text);
}

// The whole gate the wrapper consults, with the plug-in's parser behind it.
TEST(HostStateGate, TakesRealStatesAndRefusesWhatThePluginCannotRead)
{
    // Sets JUCE up for the processor built next and tears it down at the end of the test.
    juce::ScopedJuceInitialiser_GUI juce;
    QuarrionAudioProcessor processor;
    juce::MemoryBlock block;
    // The processor's own saved state, so the gate is tested against what the plug-in really
    // writes.
    processor.getStateInformation(block);
    const std::string state(static_cast<const char*>(block.getData()), block.getSize());

    // Each layout the wrapper may hand back: bare, with the trailer, inside the VST2 bank with the
    // trailer, and the bank without it.
    for (const auto& blob : {state, withPrivateData(state, bypassTree()),
                             vst2Layout(withPrivateData(state, bypassTree())), vst2Layout(state)})
        EXPECT_TRUE(hostStateIsLoadable(blob.data(), blob.size()));

    // Broken XML, text that is not valid UTF-8, and XML without the "VC2!" envelope.
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"not XML", envelope("not a document")},
        {"cut-off document", envelope("<Quarrion_Preset Gain=\"0.5\"")},
        {"text ending in a lead byte", envelope("<Quarrion_Preset/>\xe2")},
        {"text with a truncated sequence", envelope("<Quarrion_Preset n=\"\xe2\x82\"/>")},
        {"no envelope", vst2Layout("<Quarrion_Preset/>")},
    };
    for (const auto& [name, blob] : refused)
    {
        EXPECT_FALSE(hostStateIsLoadable(blob.data(), blob.size())) << name;
        // The parser must refuse each of these too, so the gate and the parser agree on every case
        // here.
        EXPECT_EQ(veltrano::StateDocument::parseHostState(blob.data(), (int)blob.size()), nullptr)
            << name;
    }
}

// JUCE's XML parser never returns from some texts; the document parser refuses those first.
TEST(StateDocumentText, ParserRefusesWhatJuceCannotFinish)
{
    // Comments and CDATA may hold markup and pass. An unclosed comment, processing instructions
    // inside an element, DOCTYPE entities, unfinished or unknown entity references and numbers too
    // large in numeric attributes are refused, while a number inside presetName is only text and
    // passes.
    const std::vector<std::pair<std::string, bool>> documents = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Quarrion_Preset Gain=\"0.5\"/>", true},
        {"<!-- saved --><Quarrion_Preset Gain=\"0.5\"><!-- <x> --></Quarrion_Preset>", true},
        {"<Quarrion_Preset><![CDATA[a < b]]></Quarrion_Preset>", true},
        {"<Quarrion_Preset Gain=\"0.5\"><!-- open </Quarrion_Preset>", false},
        {"<Quarrion_Preset><?x?>b</Quarrion_Preset>", false},
        {"<Quarrion_Preset Gain=\"0.5\"><?x?></Quarrion_Preset>", false},
        {"<!DOCTYPE q [<!ENTITY a \"aaaa\">]><Quarrion_Preset n=\"&a;\"/>", false},
        {"<Quarrion_Preset presetName=\"A&amp;B &#233;&#xE9; &lt;&gt;&quot;&apos;\"/>", true},
        {"<Quarrion_Preset presetName=\"x\">&#x", false},
        {"<Quarrion_Preset presetName=\"&#x41\"/>", false},
        {"<Quarrion_Preset presetName=\"&nbsp;\"/>", false},
        // Numbers JUCE would overflow an int reading.
        {"<Quarrion_Preset Gain=\"0.30000001192092896\" Bass=\"1e300\"/>", true},
        {"<Quarrion_Preset Gain=\"5e88888888888\"/>", false},
        {"<Quarrion_Preset CircuitType=\"99999999999\"/>", false},
        {"<Quarrion_Preset presetName=\"Take 3e12345678\"/>", true},
    };
    for (const auto& [text, parses] : documents)
        EXPECT_EQ(veltrano::StateDocument::parse(juce::String::fromUTF8(
                      text.data(), static_cast<int>(text.size()))) != nullptr,
                  parses)
            << text;
}
