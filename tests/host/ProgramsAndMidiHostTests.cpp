// The built bundles as a DAW loads them, against a temporary preset folder: the host's program
// list is the preset list, and a MIDI foot controller reaches the presets and the power switch.

#include "support/HostGestureListener.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
struct Preset
{
    const char* file;
    const char* name;
    float gain;
};
// Menu order: the folders and files in natural order, depth first.
const Preset presets[] = {{"Factory/00 - INIT.vlp", "00 - INIT", 0.5f},
                          {"Factory/2 Crunch.vlp", "2 Crunch", 0.2f},
                          {"Factory/10 Lead.vlp", "10 Lead", 0.3f},
                          {"User/Mine.vlp", "Mine", 0.4f}};

juce::AudioProcessorParameter* parameterNamed(juce::AudioPluginInstance& plugin, const char* name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName(64) == name)
            return p;
    return nullptr;
}

struct ProgramsAndMidi : ::testing::TestWithParam<const char*>
{
    ProgramsAndMidi()
    {
        shared = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("quarrion-programs-" + juce::Uuid().toString());
        const auto folder = shared.getChildFile("Veltrano/Presets/Quarrion");
        EXPECT_TRUE(shared.getChildFile("Veltrano/Settings").createDirectory());
        for (const auto& p : presets)
        {
            const auto file = folder.getChildFile(p.file);
            EXPECT_TRUE(file.getParentDirectory().createDirectory());
            EXPECT_TRUE(file.replaceWithText(juce::String("<Quarrion_Preset presetName=\"") +
                                             p.name + "\" majorVersion=\"1\" Power=\"1\" Gain=\"" +
                                             juce::String(p.gain) + "\"/>"));
        }
        if (const char* previous = std::getenv("QUARRION_SHARED_FOLDER"))
            previousSharedFolder = previous;
        ::setenv("QUARRION_SHARED_FOLDER", shared.getFullPathName().toRawUTF8(), 1);
    }

    ~ProgramsAndMidi() override
    {
        plugin.reset();
        ::setenv("QUARRION_SHARED_FOLDER", previousSharedFolder.c_str(), 1);
        shared.deleteRecursively();
    }

    void load(const juce::String& formatName)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        juce::AudioPluginFormat* format = &vst3;
        if (formatName == "VST3")
        {
            vst3.findAllTypesForFile(found, QUARRION_VST3_PATH);
        }
        else
        {
            // Found by URI in the bundle's folder (the test program runs with an empty home).
            lv2.searchPathsForPlugins(
                juce::FileSearchPath(
                    juce::File(QUARRION_LV2_PATH).getParentDirectory().getFullPathName()),
                false);
            lv2.findAllTypesForFile(found, "https://www.veltrano.example/plugins/quarrion");
            format = &lv2;
        }
        ASSERT_EQ(found.size(), 1);
        juce::String error;
        plugin = format->createInstanceFromDescription(*found[0], 48000.0, 256, error);
        ASSERT_NE(plugin, nullptr) << error;
        plugin->prepareToPlay(48000.0, 256);
        gain = parameterNamed(*plugin, "Gain");
        power = parameterNamed(*plugin, "Power");
        ASSERT_TRUE(gain != nullptr && power != nullptr);
    }

    // A host's own choice reaches the plug-in through its parameter dispatch, on its timer.
    void selectProgram(int index)
    {
        plugin->setCurrentProgram(index);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(150);
    }

    // One block carrying `midi`, then one turn of the message loop (the plug-in acts on MIDI
    // within 50 ms).
    void play(const juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> buffer(2, 256);
        buffer.clear();
        auto copy = midi;
        plugin->processBlock(buffer, copy);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(60);
        // An LV2 host learns the plug-in's values from its next block.
        juce::MidiBuffer none;
        buffer.clear();
        plugin->processBlock(buffer, none);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }

    void play(const juce::MidiMessage& message)
    {
        juce::MidiBuffer midi;
        midi.addEvent(message, 10);
        play(midi);
    }

    juce::ScopedJuceInitialiser_GUI juceGui;
    juce::VST3PluginFormat vst3;
    juce::LV2PluginFormat lv2;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioProcessorParameter *gain = nullptr, *power = nullptr;
    juce::File shared;
    std::string previousSharedFolder = "/nonexistent-quarrion-shared-folder";
};

TEST_P(ProgramsAndMidi, ProgramChangeAndTheFootControllersSwitchesReachThePlugIn)
{
    load(GetParam());
    const std::pair<juce::MidiMessage, int> steps[] = {
        {juce::MidiMessage::programChange(1, 2), 2},         // "10 Lead"
        {juce::MidiMessage::controllerEvent(1, 81, 127), 3}, // next: "Mine"
        {juce::MidiMessage::controllerEvent(1, 81, 127), 0}, // wraps to the first
        {juce::MidiMessage::controllerEvent(1, 82, 100), 3}, // previous wraps to the last
        {juce::MidiMessage::controllerEvent(1, 81, 20), 3},  // a release: nothing
        {juce::MidiMessage::programChange(5, 1), 1},         // any channel
        {juce::MidiMessage::programChange(1, 9), 1}};        // no such program: nothing
    for (const auto& [message, expected] : steps)
    {
        SCOPED_TRACE(message.getDescription());
        play(message);
        EXPECT_NEAR(gain->getValue(), presets[expected].gain, 1e-6);
    }

    // CC 80 is the footswitch: off below 64, on from 64.
    play(juce::MidiMessage::controllerEvent(1, 80, 10));
    EXPECT_EQ(power->getValue(), 0.0f);
    play(juce::MidiMessage::controllerEvent(1, 80, 64));
    EXPECT_EQ(power->getValue(), 1.0f);
}

// A flood in one block leaves the last request loaded, and only that one. JUCE's VST3 hosting
// passes at most 2048 events a block (Steinberg's limit) and its LV2 hosting what its event
// buffer holds, so the flood through the bundles stays within those; the processor's own test
// sends 10,000.
TEST_P(ProgramsAndMidi, AFloodOfProgramChangesInOneBlockLoadsTheLastOnly)
{
    load(GetParam());
    play(juce::MidiMessage::programChange(1, 0));
    ASSERT_NEAR(gain->getValue(), presets[0].gain, 1e-6);

    struct Counter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged(int, float) override { ++changes; }
        void parameterGestureChanged(int, bool) override {}
        int changes = 0;
    } counter;
    gain->addListener(&counter);

    const int count = juce::String(GetParam()) == "VST3" ? 2000 : 100;
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
        midi.addEvent(juce::MidiMessage::programChange(1, i == count - 1 ? 3 : 1 + i % 2),
                      i * 256 / count);
    play(midi);
    gain->removeListener(&counter);

    EXPECT_NEAR(gain->getValue(), presets[3].gain, 1e-6);
    EXPECT_GE(counter.changes, 1);
    EXPECT_LE(counter.changes, 2) << "one load (a host may echo the value once)";
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ProgramsAndMidi, ::testing::Values("VST3", "LV2"));

// The VST3's programs are the presets, and choosing one in the host loads it as the preset menu
// does. A restored state names its preset without loading it.
TEST_F(ProgramsAndMidi, Vst3ProgramsAreThePresetsAndSelectingOneLoadsIt)
{
    load("VST3");
    ASSERT_EQ(plugin->getNumPrograms(), 4);
    // The host automates the twelve, the bypass and the program selector, nothing else.
    int automatable = 0;
    for (auto* p : plugin->getParameters())
        automatable += p->isAutomatable() ? 1 : 0;
    EXPECT_EQ(automatable, 14);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(plugin->getProgramName(i), presets[i].name) << i;

    for (int i : {2, 1, 3, 0})
    {
        selectProgram(i);
        EXPECT_NEAR(gain->getValue(), presets[i].gain, 1e-6) << i;
        EXPECT_EQ(plugin->getCurrentProgram(), i);
    }

    selectProgram(2);
    juce::MemoryBlock state;
    plugin->getStateInformation(state);
    selectProgram(1);
    gain->setValueNotifyingHost(0.9f);
    plugin->setStateInformation(state.getData(), (int)state.getSize());
    juce::MessageManager::getInstance()->runDispatchLoopUntil(60);
    EXPECT_NEAR(gain->getValue(), presets[2].gain, 1e-6) << "the state's own values";
    EXPECT_EQ(plugin->getCurrentProgram(), 2);
}

// The LV2's programs are written into its bundle when it is built, so it lists none of the
// machine's presets; MIDI still reaches them (above).
TEST_F(ProgramsAndMidi, Lv2ListsOnlyTheDefaultProgram)
{
    load("LV2");
    EXPECT_EQ(plugin->getNumPrograms(), 1);
}
} // namespace
