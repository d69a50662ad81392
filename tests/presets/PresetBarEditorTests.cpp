// The preset bar and the settings window inside the real editor (under Xvfb): the selection an
// editor opens with, the previous and next buttons, the modified mark from a knob, the logo
// menu's "Settings", and dialogs that answer after the editor is gone.

#include "PresetTestSupport.h"
#include "editor/EditorWindowSupport.h"
#include "editor/QuarrionAudioProcessorEditor.h"

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::testing;
using veltrano::test::pumpMessages;

namespace
{
// Evaluated during static initialisation, so letXErrorsPass runs once before any test in this
// file; the bool only carries that call.
[[maybe_unused]] const bool xErrorsPass = (test::letXErrorsPass(), true);

// Builds a minimal preset document with a name, major version 1 and a Gain attribute; the tests
// tell which preset loaded by its distinct gain.
juce::String presetWithGain(const juce::String& name, float gain)
{
    return "<Quarrion_Preset presetName=\"" + name + "\" majorVersion=\"1\" Gain=\"" +
           juce::String(gain) + "\"/>";
}

// Fixture with four presets on disk, a processor whose store answers its dialogs from a shared
// scripted log, and an editor opened and closed on demand.
struct PresetBar : ::testing::Test
{
    PresetBar()
    {
        // List order: 00 - INIT, 2 Crunch, 10 Lead, then User: Mine.
        preset("Factory/00 - INIT.vlp", presetWithGain("00 - INIT", 0.5f));
        // Gains differ per file (0.5, 0.2, 0.3, 0.4), so a loaded gain identifies the preset; per
        // the order above, 2 Crunch comes before 10 Lead, which plain character order would not
        // give.
        preset("Factory/2 Crunch.vlp", presetWithGain("2 Crunch", 0.2f));
        preset("Factory/10 Lead.vlp", presetWithGain("10 Lead", 0.3f));
        preset("User/Mine.vlp", presetWithGain("Mine", 0.4f));
        processor = std::make_unique<QuarrionAudioProcessor>();
        // The test keeps its own reference to the log to queue answers (confirmations, files) and
        // to fire held ones after the store owns the dialogs.
        log = std::make_shared<ScriptedDialogs::Log>();
        processor->presetStore.setDialogs(std::make_unique<ScriptedDialogs>(log));
    }

    // The destructor body runs before the members are destroyed, so the editor leaves the desktop
    // while the processor still exists.
    ~PresetBar() override { close(); }

    void open()
    {
        // createEditor returns a base editor pointer; the cast gives null for any other type, and
        // the assertion then leaves open() before a null is shown.
        editor.reset(dynamic_cast<QuarrionAudioProcessorEditor*>(processor->createEditor()));
        ASSERT_NE(editor, nullptr);
        test::showOnDesktop(*editor);
    }

    void close()
    {
        // Tolerates an already closed editor, since both tests and the destructor call close().
        if (editor != nullptr)
            editor->removeFromDesktop();
        editor = nullptr;
    }

    template <typename T>
    T& child(const char* name)
    {
        return test::childNamed<T>(*editor, name);
    }

    void click(const char* button)
    {
        child<juce::Button>(button).triggerClick();
        // Sixty milliseconds of pumping lets updates queued by the click reach the menu text
        // before the test reads it.
        pumpMessages(60);
    }

    juce::File preset(const juce::String& relative, const juce::String& text)
    {
        auto file = tree.presetsFolder.getChildFile(relative);
        EXPECT_TRUE(file.getParentDirectory().createDirectory());
        EXPECT_TRUE(file.replaceWithText(text));
        return file;
    }

    float gain() const { return processor->parameter(gainIndex).getValue(); }
    // The menu text gains a trailing * while the preset is modified, as the tests below expect.
    juce::String shown() { return child<RK_PresetMenu>("presetMenu").getText(); }

    juce::ScopedJuceInitialiser_GUI gui;
    TemporaryTree tree;
    std::unique_ptr<QuarrionAudioProcessor> processor;
    std::shared_ptr<ScriptedDialogs::Log> log;
    std::unique_ptr<QuarrionAudioProcessorEditor> editor;
};
} // namespace

TEST_F(PresetBar, OpensOnTheInitialPresetAndStepsThroughTheList)
{
    open();
    EXPECT_EQ(shown(), "00 - INIT");
    // Index 0 is the first list entry, 00 - INIT.
    EXPECT_EQ(processor->presetStore.lastPresetIndex, 0.0f);

    struct Step
    {
        const char* button;
        const char* name;
        float gain;
    };
    // From 2 Crunch, previous goes back to 00 - INIT, previous again wraps to Mine at the end, and
    // next wraps from Mine to the first entry.
    const Step steps[] = {{"nextButton", "2 Crunch", 0.2f},
                          {"prevButton", "00 - INIT", 0.5f},
                          {"prevButton", "Mine", 0.4f}, // wraps to the last, in User
                          {"nextButton", "00 - INIT", 0.5f}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        click(step.button);
        EXPECT_EQ(shown(), step.name);
        // Name and gain are checked as well as the menu, so each step really loaded the preset
        // rather than only relabelling the bar.
        EXPECT_EQ(processor->presetName, step.name);
        EXPECT_NEAR(gain(), step.gain, 1e-6);
    }
}

TEST_F(PresetBar, AKnobDragMarksThePresetAndANewEditorShowsTheMark)
{
    open();
    click("nextButton");
    // The drag moves gain from 2 Crunch's 0.2 to 0.95, which the checks below read as a
    // modification.
    test::dragSlider(child<juce::Slider>("gainSlider"), 0.95);
    pumpMessages(60);
    EXPECT_EQ(shown(), "2 Crunch*");
    EXPECT_TRUE(processor->presetModified.load());
    EXPECT_NEAR(gain(), 0.95f, 1e-6) << "the mark alone reloads nothing";

    // Reopening still shows the mark, so it lives in the processor rather than in the editor.
    close();
    open();
    EXPECT_EQ(shown(), "2 Crunch*");
    EXPECT_NEAR(gain(), 0.95f, 1e-6) << "opening an editor loads nothing";

    // Loading another preset is what clears the mark.
    click("nextButton");
    EXPECT_EQ(shown(), "10 Lead");
    EXPECT_FALSE(processor->presetModified.load());
}

// The mark follows the values presets recall, whoever changes them: the host's controls and
// automation as much as the editor. Load, save and reset clear it; HQ never sets it.
TEST_F(PresetBar, TheMarkShowsAnyChangeOfAStoredValueWhoeverMakesIt)
{
    open();
    click("nextButton");
    ASSERT_EQ(shown(), "2 Crunch");

    // Imitates a host edit: a gesture around setValueNotifyingHost, then two editor timer
    // intervals plus 40 ms of pumping so the editor's timer has had time to run.
    auto fromHost = [this](int index, float value)
    {
        auto& p = processor->parameter(index);
        p.beginChangeGesture();
        p.setValueNotifyingHost(value);
        p.endChangeGesture();
        pumpMessages(2 * QuarrionAudioProcessorEditor::timerIntervalMs + 40);
    };
    struct Change
    {
        int index;
        float value;
        bool marks;
    };
    // Every stored value marks the preset when changed; the HQ row expects no mark, and restoring
    // each old value clears the mark again.
    const Change changes[] = {{gainIndex, 0.7f, true},
                              {powerIndex, 0.0f, true},
                              {circuitTypeIndex, 1.0f, true},
                              {mixIndex, 0.5f, true},
                              {hqIndex, 1.0f, false}};
    for (const auto& change : changes)
    {
        // The trace names the parameter by its table id, so a failing row can be identified.
        SCOPED_TRACE(parameterTable[(size_t)change.index].id);
        const float before = processor->parameter(change.index).getValue();
        fromHost(change.index, change.value);
        EXPECT_EQ(shown(), change.marks ? "2 Crunch*" : "2 Crunch");
        EXPECT_EQ(processor->presetModified.load(), change.marks);
        // Put back, the sound is the preset's again.
        fromHost(change.index, before);
        EXPECT_EQ(shown(), "2 Crunch");
    }

    // Cleared by a reset, a load and a save.
    fromHost(gainIndex, 0.9f);
    // Queues a yes for the confirmation that the reset button asks.
    log->confirmations.push_back(true);
    click("resetButton");
    EXPECT_EQ(shown(), "2 Crunch");
    EXPECT_NEAR(gain(), 0.2f, 1e-6);

    fromHost(gainIndex, 0.9f);
    click("nextButton");
    EXPECT_EQ(shown(), "10 Lead");

    fromHost(gainIndex, 0.9f);
    // The save dialog answers with User/Loud.vlp, so the bar then shows Loud.
    log->files.push_back(tree.presetsFolder.getChildFile("User/Loud.vlp"));
    click("saveButton");
    EXPECT_EQ(shown(), "Loud");
    // Two more timer intervals confirm that no later comparison brings the mark back after the
    // save.
    pumpMessages(2 * QuarrionAudioProcessorEditor::timerIntervalMs + 40);
    EXPECT_EQ(shown(), "Loud");
}

// A session names its preset: reloaded, it shows the mark exactly when its values differ from
// that preset's file, whether the editor opens afterwards or is already open.
TEST_F(PresetBar, ARestoredSessionIsComparedWithItsNamedPresetFile)
{
    // Saves state from a separate processor that loaded 10 Lead (gain 0.3) and then set gain; 0.8
    // differs from the file, while 0.3 matches it.
    auto sessionWithGain = [this](float gainValue)
    {
        QuarrionAudioProcessor source;
        source.presetStore.loadPresetFile(
            tree.presetsFolder.getChildFile("Factory/10 Lead.vlp").getFullPathName());
        source.presetName = "10 Lead";
        source.parameter(gainIndex).setValue(gainValue);
        juce::MemoryBlock state;
        source.getStateInformation(state);
        return state;
    };
    const auto changed = sessionWithGain(0.8f), unchanged = sessionWithGain(0.3f);

    // State restored before any editor exists: the first editor already opens with the mark.
    processor->setStateInformation(changed.getData(), (int)changed.getSize());
    open();
    EXPECT_EQ(shown(), "10 Lead*");

    // Restored while the editor is open: after the timer runs the mark goes, and the gain is the
    // session's own 0.3, not reloaded from the file.
    processor->setStateInformation(unchanged.getData(), (int)unchanged.getSize());
    pumpMessages(2 * QuarrionAudioProcessorEditor::timerIntervalMs + 40);
    EXPECT_EQ(shown(), "10 Lead");
    EXPECT_NEAR(gain(), 0.3f, 1e-6) << "comparing loads nothing";

    processor->setStateInformation(changed.getData(), (int)changed.getSize());
    pumpMessages(2 * QuarrionAudioProcessorEditor::timerIntervalMs + 40);
    EXPECT_EQ(shown(), "10 Lead*");
    EXPECT_NEAR(gain(), 0.8f, 1e-6);
}

TEST_F(PresetBar, SettingsItemOpensTheSettingsWindow)
{
    open();
    // Scans the desktop's top-level components, since the settings window is a window of its own
    // rather than a child of the editor.
    auto isSettingsWindowShowing = []
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* c = desktop.getComponent(i);
            if (dynamic_cast<RK_SettingsDocumentWindow*>(c) != nullptr && c->isVisible())
                return true;
        }
        return false;
    };
    EXPECT_FALSE(isSettingsWindowShowing());

    auto& logo = child<juce::ComboBox>("logoMenu");
    // A synchronous selection runs the logo menu's handler at once; the test then expects the
    // selection back at 0.
    logo.setSelectedId(QuarrionAudioProcessorEditor::settingsMenuId, juce::sendNotificationSync);
    pumpMessages(60);
    EXPECT_TRUE(isSettingsWindowShowing());
    EXPECT_EQ(logo.getSelectedId(), 0);

    close();
    EXPECT_FALSE(isSettingsWindowShowing()) << "goes with its editor";
}

TEST_F(PresetBar, ASaveAnsweredAfterTheEditorClosedStillSaves)
{
    open();
    // With answers held, the save dialog's reply is kept in log->heldAnswer instead of running, so
    // it can be fired after close().
    log->holdAnswers = true;
    const auto target = tree.presetsFolder.getChildFile("User/Later.vlp");
    log->files.push_back(target);
    click("saveButton");
    ASSERT_TRUE(log->heldAnswer != nullptr);

    close();
    // The reply arrives with no editor open, and the store still writes the file and takes its
    // name.
    log->heldAnswer();

    EXPECT_TRUE(target.existsAsFile());
    EXPECT_EQ(processor->presetName, "Later");

    // The next editor finds it in the list.
    log->holdAnswers = false;
    // Answers flow at once again, and the reopened editor lists and shows the saved preset.
    open();
    EXPECT_EQ(shown(), "Later");
}
