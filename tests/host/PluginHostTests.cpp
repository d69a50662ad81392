// Loads the built plug-in binaries with JUCE's own hosting, the way a DAW does, and checks what
// the host sees.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include "support/TestSignals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// The host tests must load the bundles of this build, whatever is installed: JUCE's LV2 hosting
// always searches the default folders, ~/.lv2 among them, and the first copy of a URI it finds
// wins. So the program runs with its own empty home; a copy in a system folder is reported by
// loadedLv2Copies below.
struct IsolatedHome
{
    IsolatedHome()
    {
        const auto home =
            juce::File::getSpecialLocation(juce::File::tempDirectory)
                .getChildFile("quarrion-host-test-home-" + juce::String((int)::getpid()));
        ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    }
};
const IsolatedHome isolatedHome;

// Paths of every mapped file of this process that is the binary of a Quarrion LV2 bundle.
juce::StringArray loadedLv2Copies()
{
    juce::StringArray paths;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
    {
        const auto path = juce::String(line).fromFirstOccurrenceOf("/", true, false).trim();
        if (path.endsWith("/libQuarrion.so") && path.contains(".lv2/"))
            paths.addIfNotAlreadyThere(juce::File(path).getFullPathName());
    }
    return paths;
}

juce::File vst3Bundle()
{
    return juce::File(QUARRION_VST3_PATH);
}

juce::File lv2Bundle()
{
    return juce::File(QUARRION_LV2_PATH);
}

struct LoadedPlugin
{
    std::unique_ptr<juce::PluginDescription> description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

LoadedPlugin load(juce::AudioPluginFormat& format, const juce::String& identifier)
{
    LoadedPlugin loaded;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, identifier);
    if (found.size() != 1)
        return loaded;
    loaded.description = std::make_unique<juce::PluginDescription>(*found[0]);
    juce::String error;
    loaded.instance = format.createInstanceFromDescription(*found[0], 44100.0, 512, error);
    return loaded;
}

juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& plugin,
                                             const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName(64) == name)
            return p;
    return nullptr;
}

// Lets the plug-in's asynchronous notifications (such as a latency change) reach the host.
void dispatchMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
}

// One stereo block through the instance; returns the output.
juce::AudioBuffer<float> process(juce::AudioPluginInstance& plugin,
                                 const juce::AudioBuffer<float>& in)
{
    juce::AudioBuffer<float> buffer(in);
    juce::MidiBuffer midi;
    plugin.processBlock(buffer, midi);
    return buffer;
}

struct HostFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
};

const juce::String lv2Uri = "https://www.veltrano.example/plugins/quarrion";

std::unique_ptr<juce::AudioPluginInstance> loadLv2(juce::LV2PluginFormat& format)
{
    format.searchPathsForPlugins(
        juce::FileSearchPath(lv2Bundle().getParentDirectory().getFullPathName()), false);
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, lv2Uri);
    if (found.size() != 1)
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription(*found[0], 44100.0, 100, error);
}

// The two formats a host loads the plug-in as; the tests below that hold for both run for each.
enum class Format
{
    vst3,
    lv2
};

std::string formatName(const testing::TestParamInfo<Format>& info)
{
    return info.param == Format::vst3 ? "Vst3" : "Lv2";
}

struct EveryFormat : HostFixture, testing::WithParamInterface<Format>
{
    // A new instance of this build's bundle in the format under test.
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        if (GetParam() == Format::lv2)
            return loadLv2(lv2Format);
        return std::move(::load(vst3Format, vst3Bundle().getFullPathName()).instance);
    }

    juce::VST3PluginFormat vst3Format;
    juce::LV2PluginFormat lv2Format;
};

// A guitar phrase through an instance, in blocks of 100, letting the message thread run between
// blocks as a host's does (that is when a plug-in's deferred notifications reach the host).
juce::AudioBuffer<float> playPhrase(juce::AudioPluginInstance& plugin, int blocks)
{
    constexpr int block = 100;
    const auto phrase = veltrano::test::guitarLikeSignal(44100.0, blocks * block / 44100.0 + 0.01);
    juce::AudioBuffer<float> out(2, blocks * block);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, phrase.data() + b * block, block);
        plugin.processBlock(buffer, midi);
        for (int c = 0; c < 2; ++c)
            out.copyFrom(c, b * block, buffer, c, 0, block);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    return out;
}

// Every parameter away from its default (POWER and MIX part-way, so the circuit still counts).
// By name: LV2 hosting lists the parameters in its own order.
const std::pair<const char*, float> hostValues[12] = {
    {"Power", 0.75f}, {"Gain", 0.85f},  {"Bass", 0.3f},        {"Contour", 0.6f},
    {"Treble", 0.2f}, {"Volume", 0.7f}, {"Input Gain", 0.55f}, {"Output Gain", 0.45f},
    {"Mix", 0.8f},    {"HQ", 1.0f},     {"Noise Gate", 0.3f},  {"Circuit Type", 1.0f / 23.0f},
};

void setHostValues(juce::AudioPluginInstance& plugin)
{
    for (const auto& [name, value] : hostValues)
        if (auto* p = findParameter(plugin, name))
            p->setValueNotifyingHost(value);
        else
            ADD_FAILURE() << "no parameter " << name;
}

// Values written by the host after activation must hold for every later block: the output
// equals that of an instance which had the same values from its very first block (restored
// before activation), and the host still sees the values it wrote.
void expectHostValuesHold(juce::AudioPluginInstance& late, juce::AudioPluginInstance& early)
{
    constexpr int blocks = 15;
    setHostValues(early);
    juce::MemoryBlock state;
    early.getStateInformation(state);
    early.setStateInformation(state.getData(), (int)state.getSize());
    early.prepareToPlay(44100.0, 100);
    const auto expected = playPhrase(early, blocks);

    late.prepareToPlay(44100.0, 100);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    setHostValues(late);
    const auto played = playPhrase(late, blocks);

    ASSERT_GT(expected.getMagnitude(0, 0, expected.getNumSamples()), 0.01f);
    for (int b = 0; b < blocks; ++b)
    {
        float worst = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int n = b * 100; n < (b + 1) * 100; ++n)
                worst =
                    std::max(worst, std::abs(played.getSample(c, n) - expected.getSample(c, n)));
        EXPECT_LT(worst, 1e-6f) << "block " << b;
    }
    for (const auto& [name, value] : hostValues)
        EXPECT_NEAR(findParameter(late, name)->getValue(), value, 1e-6) << name;
    EXPECT_GT(late.getLatencySamples(), 0) << "HQ is on";
    late.releaseResources();
    early.releaseResources();
}
} // namespace

TEST_P(EveryFormat, ValuesSetAfterActivationStayInForce)
{
    auto late = load();
    auto early = load();
    ASSERT_NE(late, nullptr);
    ASSERT_NE(early, nullptr);
    expectHostValuesHold(*late, *early);
}

TEST_F(HostFixture, Vst3DescriptionAndParametersAsADawSeesThem)
{
    ASSERT_TRUE(vst3Bundle().isDirectory()) << vst3Bundle().getFullPathName();
    juce::VST3PluginFormat format;
    auto plugin = load(format, vst3Bundle().getFullPathName());
    ASSERT_NE(plugin.instance, nullptr);

    const auto& d = *plugin.description;
    EXPECT_EQ(d.name, "Quarrion");
    EXPECT_EQ(d.manufacturerName, "Veltrano");
    EXPECT_EQ(d.category, "Fx|Distortion");
    EXPECT_EQ(d.version, "1.0.1");
    EXPECT_FALSE(d.isInstrument);

    // Stereo in and out as loaded (a scan through a JUCE 8 bundle's moduleinfo.json lists no
    // channels).
    auto& p = *plugin.instance;
    EXPECT_EQ(p.getMainBusNumInputChannels(), 2);
    EXPECT_EQ(p.getMainBusNumOutputChannels(), 2);
    EXPECT_TRUE(p.acceptsMidi()) << "program and control changes from a foot controller";
    EXPECT_FALSE(p.producesMidi());
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);

    // The twelve and the bypass (no program selector: this machine has no preset files). JUCE's
    // wrapper carries MIDI controllers in parameters of its own after them, which no host can
    // automate.
    const auto& params = p.getParameters();
    ASSERT_GE(params.size(), 13);
    int automatable = 0;
    for (auto* q : params)
        automatable += q->isAutomatable() ? 1 : 0;
    EXPECT_EQ(automatable, 13);
    const char* names[] = {"Power",  "Gain",   "Bass",       "Contour",
                           "Treble", "Volume", "Input Gain", "Output Gain",
                           "Mix",    "HQ",     "Noise Gate", "Circuit Type"};
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(params[i]->getName(64), names[i]);
        EXPECT_TRUE(params[i]->isAutomatable());
        EXPECT_TRUE(params[i]->getLabel().isEmpty());
    }
    EXPECT_EQ(params[12]->getName(64), "Bypass");
    EXPECT_EQ(p.getBypassParameter(), params[12]);

    EXPECT_EQ(params[1]->getText(0.5f, 32), "50.0 %");
    EXPECT_EQ(params[7]->getText(0.375f, 32), "-6.0 dB");
    EXPECT_EQ(params[0]->getText(1.0f, 32), "On");
    EXPECT_EQ(params[9]->getText(0.0f, 32), "Off");
}

namespace
{
// A phrase through an activated instance in blocks of 512, with the message thread run once at
// the end; returns channel 0.
std::vector<float> playLong(juce::AudioPluginInstance& plugin, const std::vector<float>& phrase)
{
    constexpr int block = 512;
    std::vector<float> out(phrase.size());
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    for (size_t start = 0; start + block <= phrase.size(); start += block)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, phrase.data() + start, block);
        plugin.processBlock(buffer, midi);
        std::copy(buffer.getReadPointer(0), buffer.getReadPointer(0) + block,
                  out.begin() + (long)start);
    }
    dispatchMessages();
    return out;
}

// The host saves the state of an instance that plays with every parameter away from its
// default and hands it to another instance that is already playing with its own values: from
// then on the two report the same values and latency and, once the filters and the gate's
// averages have forgotten their different pasts (two seconds), sound the same.
void expectStateRoundTrip(juce::AudioPluginInstance& saved, juce::AudioPluginInstance& restored)
{
    const auto phrase = veltrano::test::guitarLikeSignal(44100.0, 3.5);
    saved.prepareToPlay(44100.0, 512);
    restored.prepareToPlay(44100.0, 512);
    dispatchMessages();
    setHostValues(saved);
    playLong(saved, phrase);
    playLong(restored, phrase);

    juce::MemoryBlock state;
    saved.getStateInformation(state);
    restored.setStateInformation(state.getData(), (int)state.getSize());
    dispatchMessages();

    const auto expected = playLong(saved, phrase);
    const auto played = playLong(restored, phrase);
    for (const auto& [name, value] : hostValues)
        EXPECT_NEAR(findParameter(restored, name)->getValue(), value, 1e-6) << name;
    EXPECT_GT(saved.getLatencySamples(), 0) << "HQ is on";
    EXPECT_EQ(restored.getLatencySamples(), saved.getLatencySamples());

    const size_t settled = 88200;
    float peak = 0.0f, worst = 0.0f, fromInput = 0.0f;
    for (size_t n = settled; n < expected.size() - 512; ++n)
    {
        peak = std::max(peak, std::abs(expected[n]));
        worst = std::max(worst, std::abs(played[n] - expected[n]));
        fromInput = std::max(fromInput, std::abs(expected[n] - phrase[n]));
    }
    ASSERT_GT(peak, 0.05f);
    EXPECT_GT(fromInput, 0.1f * peak) << "the instance must process, not pass the input through";
    EXPECT_LT(worst, 1e-4f * peak);
    saved.releaseResources();
    restored.releaseResources();
}
} // namespace

TEST_P(EveryFormat, StateRoundTripBetweenPlayingInstances)
{
    auto a = load();
    auto b = load();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    expectStateRoundTrip(*a, *b);
}

TEST_P(EveryFormat, LatencyFollowsHqAndBypassIsUndelayed)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    auto& p = *plugin;
    p.prepareToPlay(44100.0, 512);

    juce::AudioBuffer<float> in(2, 512);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 512; ++n)
            in.setSample(c, n, 0.5f * std::sin(0.05f * (float)n));

    process(p, in);
    EXPECT_EQ(p.getLatencySamples(), 0);

    findParameter(p, "HQ")->setValueNotifyingHost(1.0f);
    process(p, in);
    dispatchMessages();
    EXPECT_GT(p.getLatencySamples(), 0) << "reported at the next block after HQ is switched on";

    p.getBypassParameter()->setValueNotifyingHost(1.0f);
    const auto out = process(p, in);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 512; ++n)
            ASSERT_FLOAT_EQ(out.getSample(c, n), in.getSample(c, n));
    p.getBypassParameter()->setValueNotifyingHost(0.0f);

    findParameter(p, "HQ")->setValueNotifyingHost(0.0f);
    process(p, in);
    dispatchMessages();
    EXPECT_EQ(p.getLatencySamples(), 0);
    p.releaseResources();
}

TEST_F(HostFixture, Vst3BusArrangements)
{
    juce::VST3PluginFormat format;
    auto plugin = load(format, vst3Bundle().getFullPathName());
    ASSERT_NE(plugin.instance, nullptr);
    auto& p = *plugin.instance;

    auto layout = [](juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add(in);
        l.outputBuses.add(out);
        return l;
    };
    using Set = juce::AudioChannelSet;
    EXPECT_TRUE(p.checkBusesLayoutSupported(layout(Set::stereo(), Set::stereo())));
    EXPECT_TRUE(p.checkBusesLayoutSupported(layout(Set::mono(), Set::mono())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(Set::mono(), Set::stereo())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(Set::stereo(), Set::mono())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(Set::create5point1(), Set::create5point1())));

    // A mono instance plays what a stereo one plays on its first channel, and that is not the
    // input passed through.
    ASSERT_TRUE(p.setBusesLayout(layout(Set::mono(), Set::mono())));
    auto stereoPlugin = load(format, vst3Bundle().getFullPathName());
    ASSERT_NE(stereoPlugin.instance, nullptr);
    auto& stereo = *stereoPlugin.instance;
    p.prepareToPlay(48000.0, 128);
    stereo.prepareToPlay(48000.0, 128);
    juce::AudioBuffer<float> buffer(1, 128), both(2, 128);
    juce::MidiBuffer midi;
    float worst = 0.0f, fromInput = 0.0f;
    for (int i = 0; i < 50; ++i)
    {
        for (int n = 0; n < 128; ++n)
        {
            const float x = 0.4f * std::sin(0.07f * (float)(i * 128 + n));
            buffer.setSample(0, n, x);
            both.setSample(0, n, x);
            both.setSample(1, n, x);
        }
        p.processBlock(buffer, midi);
        stereo.processBlock(both, midi);
        for (int n = 0; n < 128; ++n)
        {
            ASSERT_TRUE(std::isfinite(buffer.getSample(0, n)));
            worst = std::max(worst, std::abs(buffer.getSample(0, n) - both.getSample(0, n)));
            if (i >= 25)
                fromInput =
                    std::max(fromInput, std::abs(buffer.getSample(0, n) -
                                                 0.4f * std::sin(0.07f * (float)(i * 128 + n))));
        }
    }
    EXPECT_LT(worst, 1e-6f);
    EXPECT_GT(fromInput, 0.05f);
    p.releaseResources();
    stereo.releaseResources();
}

TEST_P(EveryFormat, SurvivesRatesBlockSizesAndRandomInput)
{
    // What a plug-in validator does: repeated activation at every common rate and block size,
    // with silence and random input and random automation; the output must stay finite and
    // free of subnormal numbers.
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    auto& p = *plugin;
    juce::Random random(42);

    for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 192000.0})
        for (int block : {1, 64, 511, 4096})
            for (float hq : {0.0f, 1.0f})
            {
                SCOPED_TRACE(testing::Message() << rate << " Hz, " << block << ", hq " << hq);
                p.setRateAndBufferSizeDetails(rate, block);
                p.prepareToPlay(rate, block);
                findParameter(p, "HQ")->setValueNotifyingHost(hq);
                juce::AudioBuffer<float> buffer(2, block);
                juce::MidiBuffer midi;
                const int blocks = juce::jmax(4, 8192 / block);
                for (int i = 0; i < blocks; ++i)
                {
                    for (int c = 0; c < 2; ++c)
                        for (int n = 0; n < block; ++n)
                            buffer.setSample(c, n,
                                             i % 3 == 0 ? 0.0f : random.nextFloat() * 2.0f - 1.0f);
                    if (i % 5 == 0)
                        p.getParameters()[random.nextInt(9)]->setValueNotifyingHost(
                            random.nextFloat());
                    p.processBlock(buffer, midi);
                    for (int c = 0; c < 2; ++c)
                        for (int n = 0; n < block; ++n)
                        {
                            const float v = buffer.getSample(c, n);
                            ASSERT_TRUE(std::isfinite(v));
                            ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL);
                        }
                }
                p.releaseResources();
            }
}

TEST_F(HostFixture, Lv2LoadsWithTheSameParametersAndState)
{
    ASSERT_TRUE(lv2Bundle().isDirectory()) << lv2Bundle().getFullPathName();
    juce::LV2PluginFormat format;
    // LV2 plug-ins are found by URI among the bundles of a search path; other plug-ins the
    // machine has are no concern here.
    const auto uris = format.searchPathsForPlugins(
        juce::FileSearchPath(lv2Bundle().getParentDirectory().getFullPathName()), false);
    ASSERT_EQ(std::count(uris.begin(), uris.end(), lv2Uri), 1) << uris.joinIntoString(", ");
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, lv2Uri);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->name, "Quarrion");
    EXPECT_EQ(found[0]->manufacturerName, "Veltrano");

    juce::String error;
    auto a = format.createInstanceFromDescription(*found[0], 48000.0, 256, error);
    auto b = format.createInstanceFromDescription(*found[0], 48000.0, 256, error);
    ASSERT_NE(a, nullptr) << error;
    ASSERT_NE(b, nullptr) << error;
    EXPECT_EQ(loadedLv2Copies().joinIntoString(", "),
              lv2Bundle().getChildFile("libQuarrion.so").getFullPathName())
        << "another installed copy was loaded instead of this build's";
    EXPECT_NE(findParameter(*a, "Gain"), nullptr);
    EXPECT_NE(findParameter(*a, "Circuit Type"), nullptr);

    // LV2 parameters are control ports: the plug-in takes a new value at its next run.
    auto runSilence = [](juce::AudioPluginInstance& plugin)
    {
        plugin.prepareToPlay(48000.0, 256);
        juce::AudioBuffer<float> silence(2, 256);
        juce::MidiBuffer none;
        for (int i = 0; i < 4; ++i)
        {
            silence.clear();
            plugin.processBlock(silence, none);
        }
        dispatchMessages();
        plugin.releaseResources();
    };
    findParameter(*a, "Gain")->setValueNotifyingHost(0.85f);
    runSilence(*a);
    juce::MemoryBlock state;
    a->getStateInformation(state);
    b->setStateInformation(state.getData(), (int)state.getSize());
    runSilence(*b);
    EXPECT_NEAR(findParameter(*b, "Gain")->getValue(), 0.85f, 1e-6);

    a->prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    for (int n = 0; n < 256; ++n)
        buffer.setSample(0, n, 0.3f * std::sin(0.1f * (float)n));
    buffer.copyFrom(1, 0, buffer, 0, 0, 256);
    juce::MidiBuffer midi;
    for (int i = 0; i < 20; ++i)
        a->processBlock(buffer, midi);
    for (int n = 0; n < 256; ++n)
        ASSERT_TRUE(std::isfinite(buffer.getSample(0, n)));
    EXPECT_EQ(a->getLatencySamples(), 0);

    // The latency follows HQ here too; an LV2 host reads it from the plug-in's latency port.
    findParameter(*a, "HQ")->setValueNotifyingHost(1.0f);
    for (int i = 0; i < 4; ++i)
        a->processBlock(buffer, midi);
    dispatchMessages();
    EXPECT_GT(a->getLatencySamples(), 0);
    a->releaseResources();
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat, testing::Values(Format::vst3, Format::lv2),
                         formatName);
