// The host's programs are the presets, and MIDI from a foot controller reaches them: the list,
// what selecting a program does, how the list follows the folder, and the requests the audio
// thread leaves for the message thread.

#include "PresetTestSupport.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace veltrano;
using namespace veltrano::testing;
using veltrano::test::pumpUntil;

namespace
{
// The condition never holds, so this pumps the message loop for the whole span.
void pumpFor(int milliseconds)
{
    pumpUntil([] { return false; }, milliseconds);
}

struct Programs : ::testing::Test
{
    // Natural order lists these as 2 Crunch, 10 Lead and Mine. The processor is prepared so blocks
    // can be processed.
    Programs()
    {
        preset("Factory/2 Crunch.vlp", "2 Crunch", 0.2f);
        preset("Factory/10 Lead.vlp", "10 Lead", 0.3f);
        preset("User/Mine.vlp", "Mine", 0.4f);
        processor = std::make_unique<QuarrionAudioProcessor>();
        processor->prepareToPlay(48000.0, 64);
    }

    juce::File preset(const juce::String& relative, const juce::String& name, float gain)
    {
        auto file = tree.presetsFolder.getChildFile(relative);
        EXPECT_TRUE(file.getParentDirectory().createDirectory());
        // Every preset writes Volume 0.5, so a locked volume kept at 0.9 stands out from a loaded
        // one.
        EXPECT_TRUE(file.replaceWithText("<Quarrion_Preset presetName=\"" + name +
                                         "\" Volume=\"0.5\" Gain=\"" + juce::String(gain) +
                                         "\"/>"));
        return file;
    }

    float gain() const { return processor->parameter(gainIndex).getValue(); }

    // Processes one silent 64-sample stereo block with a copy of the MIDI, leaving the caller's
    // buffer unchanged. The copy must come back empty.
    void block(const juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> buffer(2, 64);
        buffer.clear();
        auto copy = midi;
        processor->processBlock(buffer, copy);
        EXPECT_TRUE(copy.isEmpty()) << "no MIDI leaves the plug-in";
    }

    juce::ScopedJuceInitialiser_GUI gui;
    TemporaryTree tree;
    std::unique_ptr<QuarrionAudioProcessor> processor;
};
} // namespace

TEST_F(Programs, AreThePresetsInMenuOrderAndLoadAsTheMenuDoes)
{
    ASSERT_EQ(processor->getNumPrograms(), 3);
    EXPECT_EQ(processor->getProgramName(0), "2 Crunch");
    EXPECT_EQ(processor->getProgramName(1), "10 Lead");
    EXPECT_EQ(processor->getProgramName(2), "Mine");

    // A locked volume set to 0.9 must survive the program load.
    processor->lockFlags[volumeIndex] = 1;
    processor->parameter(volumeIndex).setValue(0.9f);
    processor->parameter(gainIndex).setValue(0.7f);
    // The edits make the store report a modified sound, which the load must clear.
    ASSERT_TRUE(processor->presetStore.refreshModified());

    processor->setCurrentProgram(1);
    EXPECT_NEAR(gain(), 0.3f, 1e-6);
    EXPECT_EQ(processor->presetName, "10 Lead");
    EXPECT_EQ(processor->getCurrentProgram(), 1);
    EXPECT_FALSE(processor->presetModified.load());
    EXPECT_FLOAT_EQ(processor->parameter(volumeIndex).getValue(), 0.9f) << "locked, kept";

    // Out of range: nothing.
    processor->setCurrentProgram(7);
    EXPECT_EQ(processor->getCurrentProgram(), 1);

    // A restored host state names its preset; it loads no program.
    processor->setCurrentProgram(2);
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    processor->setCurrentProgram(0);
    processor->parameter(gainIndex).setValue(0.66f);
    juce::MemoryBlock changed;
    processor->getStateInformation(changed);
    // The first state names preset 2 and selects it. The second names 0, and its own gain of 0.66
    // wins over the preset's 0.2.
    processor->setStateInformation(state.getData(), (int)state.getSize());
    EXPECT_EQ(processor->getCurrentProgram(), 2);
    processor->setStateInformation(changed.getData(), (int)changed.getSize());
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    EXPECT_NEAR(gain(), 0.66f, 1e-6) << "the state's value, not the program's";
}

TEST_F(Programs, FollowSavesDeletesAndAnotherFolder)
{
    auto log = std::make_shared<ScriptedDialogs::Log>();
    processor->presetStore.setDialogs(std::make_unique<ScriptedDialogs>(log));
    int told = 0;
    // Counts notifications that the program list changed.
    processor->presetStore.onProgramsChanged = [&]
    {
        ++told;
    };

    log->files.push_back(tree.presetsFolder.getChildFile("User/Alpha.vlp"));
    processor->presetStore.savePresetAs();
    // Alpha sorts between 10 Lead and Mine, so it becomes program 2 of 4 and the current one.
    pumpUntil([&] { return processor->getNumPrograms() == 4; });
    EXPECT_EQ(processor->getProgramName(2), "Alpha");
    EXPECT_EQ(processor->getCurrentProgram(), 2);
    EXPECT_EQ(told, 1);

    // Another folder, as the settings window sets it: followed within a tick.
    const auto other = tree.root.getChildFile("Elsewhere");
    ASSERT_TRUE(other.createDirectory());
    // The trailing slash is kept as a path from settings could carry it. The empty folder leaves
    // one program, named Default.
    processor->settings.presetsPath = other.getFullPathName() + "/";
    EXPECT_TRUE(pumpUntil([&] { return processor->getNumPrograms() == 1; }, 1000));
    EXPECT_EQ(processor->getProgramName(0), "Default") << "no preset files";
    EXPECT_EQ(told, 2);
}

// The audio thread only records requests; the latest of each kind wins, and the message thread
// acts on it within a tick.
TEST_F(Programs, MidiRequestsAreTakenOnTheMessageThreadLatestFirst)
{
    juce::MidiBuffer flood;
    // Ten thousand program changes alternate between 0 and 1 across the 64-sample block, and only
    // the last asks for 2. The single load must therefore give Mine's gain of 0.4.
    for (int i = 0; i < 10000; ++i)
        flood.addEvent(juce::MidiMessage::programChange(1, i == 9999 ? 2 : i % 2), i * 64 / 10000);
    int loads = 0;
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        explicit Counter(int& n)
            : count(n)
        {
        }
        void parameterValueChanged(int, float) override { ++count; }
        void parameterGestureChanged(int, bool) override {}
        int& count;
    } counter(loads);
    // Each change to gain counts as one load, so loads stays 0 inside the block and reaches
    // exactly 1 after pumping.
    processor->parameter(gainIndex).addListener(&counter);
    block(flood);
    EXPECT_EQ(loads, 0) << "nothing happens on the audio thread";
    EXPECT_TRUE(pumpUntil([&] { return loads > 0; }, 200));
    pumpFor(60);
    processor->parameter(gainIndex).removeListener(&counter);
    EXPECT_NEAR(gain(), 0.4f, 1e-6);
    EXPECT_EQ(loads, 1) << "the last request only";

    struct Case
    {
        juce::MidiMessage message;
        float gain, power;
    };
    // These run after the flood left program 2 current, so next wraps to 0 and previous wraps back
    // to 2.
    const Case cases[] = {
        {juce::MidiMessage::controllerEvent(1, 81, 127), 0.2f, 1.0f}, // next wraps to the first
        {juce::MidiMessage::controllerEvent(1, 82, 127), 0.4f, 1.0f}, // previous wraps back
        {juce::MidiMessage::controllerEvent(1, 82, 63), 0.4f, 1.0f},  // below 64: nothing
        {juce::MidiMessage::controllerEvent(1, 80, 0), 0.4f, 0.0f},   // power off
        {juce::MidiMessage::controllerEvent(1, 7, 127), 0.4f, 0.0f},  // another controller
        {juce::MidiMessage::controllerEvent(1, 80, 127), 0.4f, 1.0f}, // power on
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message.getDescription());
        juce::MidiBuffer midi;
        midi.addEvent(c.message, 3);
        block(midi);
        // Two request intervals plus a margin give the message thread time to act on the request.
        pumpFor(2 * QuarrionAudioProcessor::requestIntervalMs + 10);
        EXPECT_NEAR(gain(), c.gain, 1e-6);
        EXPECT_EQ(processor->parameter(powerIndex).getValue(), c.power);
    }

    // Other numbers from the settings, and a controller switched off.
    processor->midiRequests.setControllers({20, -1, 200});
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 80, 0), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 81, 127), 1);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 20, 0), 2);
    block(midi);
    pumpFor(2 * QuarrionAudioProcessor::requestIntervalMs + 10);
    EXPECT_EQ(processor->parameter(powerIndex).getValue(), 0.0f) << "CC 20 now";
    EXPECT_NEAR(gain(), 0.4f, 1e-6) << "next switched off";
}

// A host's program choice from another thread waits for the message thread, like MIDI.
TEST_F(Programs, AProgramChosenOffTheMessageThreadLoadsOnTheMessageThread)
{
    const float before = gain();
    // The call from another thread only records the request, and gain changes once the message
    // loop is pumped.
    std::thread host([this] { processor->setCurrentProgram(1); });
    host.join();
    EXPECT_EQ(gain(), before) << "not yet";
    EXPECT_TRUE(pumpUntil([&] { return std::abs(gain() - 0.3f) < 1e-6f; }, 200));
}

// With no preset files there is still one program, Default, and selecting it loads nothing.
TEST(ProgramsWithoutPresets, OneProgramNamedDefault)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TemporaryTree tree;
    QuarrionAudioProcessor processor;
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getProgramName(0), "Default");
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    processor.setCurrentProgram(0); // nothing to load, nothing happens
    EXPECT_EQ(processor.getNumPrograms(), 1);
}
