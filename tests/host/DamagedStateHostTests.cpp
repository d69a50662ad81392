// Damaged component states handed to the built VST3 through IComponent::setState: none may crash
// the host, a refused one reports kResultFalse and leaves the previous state in force, and valid
// ones, in either layout the wrapper reads, still restore.

#include "host/Vst3Module.h"
#include "support/StateBlobs.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using namespace veltrano::test;
using Steinberg::kResultFalse;
using Steinberg::kResultTrue;

namespace
{
constexpr std::size_t chunkOffset = vst2HeaderSize + bankSize;

// The document inside a state in the layout getState writes.
std::string documentOf(const std::string& state)
{
    if (state.size() < chunkOffset + 8)
        return {};
    std::uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(state[chunkOffset + 4 + (size_t)i]);
    return state.substr(chunkOffset + 8, length);
}

std::string withGain(std::string document, const std::string& value)
{
    const auto at = document.find(" Gain=\"");
    if (at == std::string::npos)
        return {};
    const auto begin = at + 7;
    return document.replace(begin, document.find('"', begin) - begin, value);
}

class DamagedState : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        module = std::make_unique<Vst3Module>(QUARRION_VST3_PATH);
        if (module->factory != nullptr)
            component = std::make_unique<Vst3Component>(*module->factory);
    }
    static void TearDownTestSuite()
    {
        component.reset();
        module.reset();
    }

    void SetUp() override
    {
        ASSERT_NE(module->handle, nullptr) << dlerror();
        ASSERT_NE(module->factory, nullptr);
        ASSERT_NE(component->component, nullptr);
        ASSERT_TRUE(component->initialised);

        // A state saved with a non-default Gain, in the layout the wrapper writes.
        const auto document = withGain(documentOf(component->getState()), "0.25");
        ASSERT_FALSE(document.empty());
        ASSERT_EQ(
            component->setState(vst2Layout(withPrivateData(envelope(document), bypassTree()))),
            kResultTrue);
        saved = component->getState();
        ASSERT_NE(documentOf(saved).find(" Gain=\"0.25\""), std::string::npos);
    }

    // Hands over a blob the plug-in must refuse, and checks nothing changed.
    void expectRefused(const std::string& blob, const std::string& name)
    {
        ASSERT_EQ(component->setState(saved), kResultTrue);
        EXPECT_EQ(component->setState(blob), kResultFalse) << name;
        EXPECT_EQ(component->getState(), saved) << name;
    }

    static inline std::unique_ptr<Vst3Module> module;
    static inline std::unique_ptr<Vst3Component> component;
    std::string saved;
};

} // namespace

TEST_F(DamagedState, ValidStatesRestoreInEitherLayout)
{
    const auto document = withGain(documentOf(saved), "0.75");
    std::vector<std::pair<const char*, std::string>> layouts = {
        {"VST2 layout", vst2Layout(withPrivateData(envelope(document), bypassTree()))},
        {"VST2 layout without private data", vst2Layout(envelope(document))},
        {"plain envelope", envelope(document)},
        {"plain envelope with private data", withPrivateData(envelope(document), bypassTree())},
    };
    if (QUARRION_VST3_READS_PRESET_FILES)
        layouts.emplace_back(".vstpreset file", presetFile(vst2Layout(envelope(document))));
    for (const auto& [name, blob] : layouts)
    {
        ASSERT_EQ(component->setState(saved), kResultTrue);
        EXPECT_EQ(component->setState(blob), kResultTrue) << name;
        EXPECT_NE(documentOf(component->getState()).find(" Gain=\"0.75\""), std::string::npos)
            << name;
    }
}

TEST_F(DamagedState, DamagedLayersAreRefusedAndTheStateStays)
{
    const auto chunk = saved.substr(chunkOffset);
    const auto chunkSizeAt = vst2HeaderSize + 156;
    const auto preset = presetFile(saved);
    const auto hugeProperties = withPrivateData(
        envelope(documentOf(saved)),
        std::string("JUCEPrivateData\0\x04\xff\xff\xff\x7f", 21) + std::string(16, '\0'));

    std::vector<std::pair<const char*, std::string>> blobs = {
        {"empty", ""},
        {"cut in half", saved.substr(0, saved.size() / 2)},
        {"trailer length past the data",
         replaced(saved, saved.size() - 23, littleEndian(saved.size(), 8))},
        {"trailer length wrapping the size",
         replaced(saved, saved.size() - 23, littleEndian(~0ull - 30, 8))},
        {"VstW header length huge", replaced(saved, 4, bigEndian(0x7ffffff0))},
        {"VstW header length negative", replaced(saved, 4, bigEndian(0xfffffff8))},
        {"bank chunk size negative", replaced(saved, chunkSizeAt, bigEndian(0x80000000))},
        {"bank chunk size past the end",
         replaced(saved, chunkSizeAt, bigEndian((std::uint32_t)chunk.size() + 1))},
        {"bank cut short", saved.substr(0, vst2HeaderSize + 100)},
        {"preset chunk list outside", replaced(preset, 40, littleEndian(0x7ffffff0, 4))},
        {"private data with 2^31 - 1 properties", hugeProperties},
        {"private data in the VST2 layout with 2^31 - 1 properties", vst2Layout(hugeProperties)},
        {"text ending in a lead byte", envelope(documentOf(saved) + "\xe2")},
        {"not a document", vst2Layout(envelope("not a document"))},
        {"VstW header of twelve bytes",
         replaced(saved, 4, bigEndian(12)).insert(vst2HeaderSize, 4, '\0')},
        {"bank of version 0", replaced(saved, vst2HeaderSize + 12, bigEndian(0))},
        {"bank of 2^31 - 1 programs", replaced(replaced(saved, vst2HeaderSize + 8, "FxBk"),
                                               vst2HeaderSize + 24, bigEndian(0x7fffffff))},
        {"bank chunk size 4 GiB - 1", replaced(saved, chunkSizeAt, bigEndian(0xffffffff))},
    };
    // A wrapper that does not take .vstpreset files apart hands them to the plug-in whole.
    if (!QUARRION_VST3_READS_PRESET_FILES)
        blobs.emplace_back(".vstpreset file", presetFile(saved));
    for (const auto& [name, blob] : blobs)
        expectRefused(blob, name);
}

// Bit flips anywhere in a real saved state: each copy is either refused with the state untouched,
// or loads and leaves a state that loads again.
TEST_F(DamagedState, BitFlippedCopiesOfASavedState)
{
    std::mt19937 random(20241216);
    std::uniform_int_distribution<std::size_t> bit(0, saved.size() * 8 - 1);
    std::uniform_int_distribution<int> flips(1, 4);

    int refused = 0;
    constexpr int copies = 400;
    for (int i = 0; i < copies; ++i)
    {
        std::string blob = saved;
        for (int f = flips(random); f > 0; --f)
        {
            const auto b = bit(random);
            blob[b / 8] = static_cast<char>(blob[b / 8] ^ (1 << (b % 8)));
        }

        ASSERT_EQ(component->setState(saved), kResultTrue);
        const auto result = component->setState(blob);
        if (result == kResultFalse)
        {
            ++refused;
            ASSERT_EQ(component->getState(), saved) << "copy " << i;
        }
        else
        {
            ASSERT_EQ(result, kResultTrue) << "copy " << i;
            ASSERT_EQ(component->setState(component->getState()), kResultTrue) << "copy " << i;
        }
    }
    // Most flips land in the document's text or the sizes; a run that refuses nothing did not
    // reach the check at all.
    EXPECT_GT(refused, copies / 2);
    RecordProperty("refused", refused);
}
