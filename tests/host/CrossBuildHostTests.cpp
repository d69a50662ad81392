// This build's bundles beside another build's (the same sources built with another JUCE version),
// both loaded as a DAW loads them: a host and a saved session must not tell the two apart. The
// other build's artefacts folder is given when configuring (QUARRION_COMPARE_WITH); without it
// the tests skip.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{
// The program runs with an empty home of its own (PluginHostTests.cpp sets it up).
const juce::String otherArtefacts = QUARRION_COMPARE_WITH;

juce::File thisVst3()
{
    return juce::File(QUARRION_VST3_PATH);
}

juce::File otherVst3()
{
    return juce::File(otherArtefacts).getChildFile("VST3/Quarrion.vst3");
}

std::unique_ptr<juce::AudioPluginInstance> loadVst3(const juce::File& bundle,
                                                    juce::PluginDescription& description)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, bundle.getFullPathName());
    if (found.size() != 1)
        return nullptr;
    description = *found[0];
    juce::String error;
    return format.createInstanceFromDescription(description, 48000.0, 256, error);
}

// The ID a host stores automation under (for a VST3, the parameter's ParamID).
juce::String idOf(juce::AudioProcessorParameter* p)
{
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(p))
        return hosted->getParameterID();
    return "(not a hosted parameter)";
}

// Every parameter of an instance as a host lists it: the ID a session stores automation under,
// the name, unit, steps, flags, default and the texts along the range.
juce::StringArray describeParameters(juce::AudioPluginInstance& plugin)
{
    juce::StringArray lines;
    for (auto* p : plugin.getParameters())
    {
        auto line = idOf(p) + " | " + p->getName(64) + " | " + p->getLabel() + " | steps " +
                    juce::String(p->getNumSteps()) + " | discrete " +
                    juce::String((int)p->isDiscrete()) + " | automatable " +
                    juce::String((int)p->isAutomatable()) + " | default " +
                    juce::String(p->getDefaultValue(), 6) + " |";
        for (float v : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f})
            line += " " + p->getText(v, 64);
        lines.add(line);
    }
    if (auto* bypass = plugin.getBypassParameter())
        lines.add("bypass " + idOf(bypass));
    else
        lines.add("no bypass parameter");
    return lines;
}

juce::AudioProcessorParameter* byName(juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName(64) == name)
            return p;
    return nullptr;
}

// Every parameter but the bypass away from its default, by a rule both builds follow.
void setDistinctValues(juce::AudioPluginInstance& plugin)
{
    // The plug-in's own parameters; those JUCE adds to carry MIDI controllers are no state.
    const auto* bypass = plugin.getBypassParameter();
    int i = 0;
    for (auto* p : plugin.getParameters())
        if (p != bypass && p->isAutomatable())
            p->setValueNotifyingHost(
                p->getValueForText(p->getText(0.13f + 0.07f * (float)i++, 64)));
}

juce::Array<float> valuesOf(juce::AudioPluginInstance& plugin)
{
    juce::Array<float> values;
    for (auto* p : plugin.getParameters())
        if (p->isAutomatable())
            values.add(p->getValue());
    return values;
}

juce::MemoryBlock stateOf(juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation(block);
    return block;
}

struct CrossBuild : ::testing::Test
{
    void SetUp() override
    {
        if (otherArtefacts.isEmpty())
            GTEST_SKIP() << "no other build to compare with (configure with QUARRION_COMPARE_WITH)";
        ASSERT_TRUE(otherVst3().isDirectory()) << otherVst3().getFullPathName();
        mine = loadVst3(thisVst3(), myDescription);
        other = loadVst3(otherVst3(), otherDescription);
        ASSERT_NE(mine, nullptr);
        ASSERT_NE(other, nullptr);
    }

    void TearDown() override
    {
        mine.reset();
        other.reset();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::PluginDescription myDescription, otherDescription;
    std::unique_ptr<juce::AudioPluginInstance> mine, other;
};
} // namespace

TEST_F(CrossBuild, Vst3IdentityParametersLatencyAndBusesAreTheSame)
{
    // The class ID a session finds the plug-in by, and what a host's list shows.
    EXPECT_EQ(myDescription.uniqueId, otherDescription.uniqueId);
    EXPECT_EQ(myDescription.deprecatedUid, otherDescription.deprecatedUid);
    EXPECT_EQ(myDescription.name, otherDescription.name);
    EXPECT_EQ(myDescription.manufacturerName, otherDescription.manufacturerName);
    EXPECT_EQ(myDescription.category, otherDescription.category);
    EXPECT_EQ(myDescription.version, otherDescription.version);
    // A JUCE 8 bundle carries moduleinfo.json, so a host's scan lists its classes without
    // loading it and learns the channels on loading; the loaded instances must agree.
    EXPECT_EQ(mine->getBusesLayout(), other->getBusesLayout());

    const auto mineListed = describeParameters(*mine), otherListed = describeParameters(*other);
    ASSERT_GE(mineListed.size(), 13);
    EXPECT_EQ(mineListed.size(), otherListed.size());
    for (int i = 0; i < std::min(mineListed.size(), otherListed.size()); ++i)
        EXPECT_EQ(mineListed[i], otherListed[i]) << "parameter " << i;

    // The latency is reported after the block that switches HQ on.
    for (auto* plugin : {mine.get(), other.get()})
    {
        plugin->prepareToPlay(48000.0, 256);
        byName(*plugin, "HQ")->setValueNotifyingHost(1.0f);
        juce::AudioBuffer<float> block(2, 256);
        block.clear();
        juce::MidiBuffer midi;
        plugin->processBlock(block, midi);
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_GT(mine->getLatencySamples(), 0);
    EXPECT_EQ(mine->getLatencySamples(), other->getLatencySamples());
    mine->releaseResources();
    other->releaseResources();

    using Set = juce::AudioChannelSet;
    for (const auto& [in, out] : {std::pair{Set::mono(), Set::mono()},
                                  {Set::stereo(), Set::stereo()},
                                  {Set::mono(), Set::stereo()},
                                  {Set::stereo(), Set::mono()},
                                  {Set::create5point1(), Set::create5point1()}})
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(in);
        layout.outputBuses.add(out);
        EXPECT_EQ(mine->checkBusesLayoutSupported(layout), other->checkBusesLayoutSupported(layout))
            << in.getDescription() << " to " << out.getDescription();
    }
}

TEST_F(CrossBuild, Vst3StatesAreTheSameBytesAndRestoreInTheOtherBuild)
{
    EXPECT_EQ(stateOf(*mine), stateOf(*other)) << "defaults";

    setDistinctValues(*mine);
    setDistinctValues(*other);
    ASSERT_EQ(valuesOf(*mine), valuesOf(*other));
    const auto mineState = stateOf(*mine), otherState = stateOf(*other);
    EXPECT_EQ(mineState, otherState) << "the same settings";

    // A session saved with one build, reopened with the other, either way.
    juce::PluginDescription unused;
    for (const auto& [from, toBundle] :
         {std::pair{mine.get(), otherVst3()}, std::pair{other.get(), thisVst3()}})
    {
        auto fresh = loadVst3(toBundle, unused);
        ASSERT_NE(fresh, nullptr);
        const auto state = stateOf(*from);
        fresh->setStateInformation(state.getData(), (int)state.getSize());
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        EXPECT_EQ(valuesOf(*fresh), valuesOf(*from)) << toBundle.getFullPathName();
        EXPECT_EQ(stateOf(*fresh), state) << toBundle.getFullPathName();
    }
}

// What an LV2 host learns of the plug-in (URI, ports, parameters with their URIs, labels, ranges
// and defaults, the UI) is the bundle's Turtle files; they must say the same, up to how a number
// is written ("1" or "1.0"). The state a host keeps is the plug-in's own data, under the same key
// in both JUCE versions.
TEST(CrossBuildLv2, BundlesDescribeTheSamePlugin)
{
    if (otherArtefacts.isEmpty())
        GTEST_SKIP() << "no other build to compare with (configure with QUARRION_COMPARE_WITH)";

    const auto normalised = [](const juce::File& file)
    {
        juce::StringArray tokens;
        tokens.addTokens(file.loadFileAsString(), " \t\n", "\"");
        for (auto& token : tokens)
        {
            const auto bare = token.trimCharactersAtEnd(" ;.,");
            if (bare.containsOnly("-0123456789.") && bare.containsAnyOf("0123456789"))
                token = juce::String(bare.getDoubleValue()) + token.substring(bare.length());
        }
        tokens.removeEmptyStrings();
        return tokens.joinIntoString(" ");
    };

    const auto mine = juce::File(QUARRION_LV2_PATH);
    const auto other = juce::File(otherArtefacts).getChildFile("LV2/Quarrion.lv2");
    for (const auto* name : {"manifest.ttl", "dsp.ttl", "ui.ttl"})
    {
        ASSERT_TRUE(mine.getChildFile(name).existsAsFile()) << name;
        ASSERT_TRUE(other.getChildFile(name).existsAsFile()) << name;
        EXPECT_EQ(normalised(mine.getChildFile(name)), normalised(other.getChildFile(name)))
            << name;
    }
    EXPECT_TRUE(normalised(mine.getChildFile("dsp.ttl")).contains("lv2:Parameter"));
}
