// The preset selector with a real processor and preset store, driven as the editor drives it:
// its change notifications go through the message loop to the store. No window is opened.

#include "PresetTestSupport.h"
#include "editor/RK_PresetMenu.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::testing;
using veltrano::test::pumpMessages;

namespace
{
juce::String presetWithGain(const juce::String& name, float gain)
{
    return "<Quarrion_Preset presetName=\"" + name + "\" majorVersion=\"1\" Gain=\"" +
           juce::String(gain) + "\"/>";
}

// The editor's part: the selector's change notification loads through the store.
struct EditorStandIn : juce::ComboBox::Listener
{
    EditorStandIn(RK_PresetMenu& m, PresetStore& s)
        : menu(m)
        , store(s)
    {
        menu.addListener(this);
    }
    ~EditorStandIn() override { menu.removeListener(this); }

    void comboBoxChanged(juce::ComboBox*) override
    {
        ++changes;
        menu.selectionChanged(store);
    }

    RK_PresetMenu& menu;
    PresetStore& store;
    int changes = 0;
};

struct MenuFixture : ::testing::Test
{
    MenuFixture()
    {
        // List order: 00 - INIT, 1 Clean, 2 Crunch, 3 Broken, 10 Lead, then User: Mine.
        preset("Factory/00 - INIT.vlp", presetWithGain("00 - INIT", 0.5f));
        preset("Factory/1 Clean.vlp", presetWithGain("1 Clean", 0.1f));
        preset("Factory/2 Crunch.vlp", presetWithGain("2 Crunch", 0.2f));
        preset("Factory/3 Broken.vlp", "<Quarrion_Preset presetName=\"3 Broken\" Gain=\"0.9");
        preset("Factory/10 Lead.vlp", presetWithGain("10 Lead", 0.3f));
        preset("User/Mine.vlp", presetWithGain("Mine", 0.4f));
        makeProcessor();
    }

    void makeProcessor()
    {
        processor = std::make_unique<QuarrionAudioProcessor>();
        log = std::make_shared<ScriptedDialogs::Log>();
        store().setDialogs(std::make_unique<ScriptedDialogs>(log));
    }

    // A new editor: a new selector, filled and selected as the editor does it.
    void openEditor()
    {
        editor = nullptr;
        menu = std::make_unique<RK_PresetMenu>();
        editor = std::make_unique<EditorStandIn>(*menu, store());
        store().setMenu(menu.get());
        menu->refreshList(processor->settings.presetsPath);
        menu->selectOnOpen(store(), processor->presetName, store().presetModified);
        settle();
    }

    void closeEditor()
    {
        store().setMenu(nullptr);
        editor = nullptr;
        menu = nullptr;
    }

    ~MenuFixture() override { closeEditor(); }

    juce::File preset(const juce::String& relative, const juce::String& text)
    {
        auto file = tree.presetsFolder.getChildFile(relative);
        EXPECT_TRUE(file.getParentDirectory().createDirectory());
        EXPECT_TRUE(file.replaceWithText(text));
        return file;
    }

    // Lets the asynchronous change notifications arrive.
    void settle() { pumpMessages(30); }

    PresetStore& store() { return processor->presetStore; }
    float gain() const { return processor->parameter(gainIndex).getValue(); }

    juce::ScopedJuceInitialiser_GUI juce;
    TemporaryTree tree;
    std::unique_ptr<QuarrionAudioProcessor> processor;
    std::shared_ptr<ScriptedDialogs::Log> log;
    std::unique_ptr<RK_PresetMenu> menu;
    std::unique_ptr<EditorStandIn> editor;
};
} // namespace

TEST_F(MenuFixture, PreviousAndNextWalkAcrossFoldersAndWrapAtBothEnds)
{
    openEditor();
    menu->selectIndex(4);
    settle();
    ASSERT_EQ(menu->getText(), "10 Lead");
    ASSERT_NEAR(gain(), 0.3f, 1e-6);

    struct Step
    {
        bool next;
        int index;
        const char* text;
        float gain;
    };
    const Step steps[] = {
        {true, 5, "Mine", 0.4f},      // into the User folder
        {true, 0, "00 - INIT", 0.5f}, // past the last: the first
        {false, 5, "Mine", 0.4f},     // before the first: the last
        {false, 4, "10 Lead", 0.3f},  // back into Factory
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.text);
        step.next ? menu->selectNext() : menu->selectPrevious();
        settle();
        EXPECT_EQ(menu->currentIndex, step.index);
        EXPECT_EQ(menu->getText(), step.text);
        EXPECT_EQ(store().lastPresetIndex, (float)step.index);
        EXPECT_EQ(processor->presetName, step.text);
        EXPECT_NEAR(gain(), step.gain, 1e-6);
        EXPECT_EQ(store().currentPresetFile, menu->getPresetPaths()[step.index]);
    }
}

TEST_F(MenuFixture, WithoutPresetsPreviousDoesNothingAndNextShowsNoName)
{
    tree.presetsFolder.deleteRecursively();
    ASSERT_TRUE(tree.presetsFolder.createDirectory());
    openEditor();
    menu->currentIndex = 0;
    const int changesBefore = editor->changes;

    menu->selectPrevious();
    settle();
    EXPECT_EQ(menu->currentIndex, 0);
    EXPECT_EQ(editor->changes, changesBefore);

    menu->selectNext();
    settle();
    EXPECT_EQ(menu->currentIndex, 0);
    EXPECT_EQ(menu->getText(), "");
}

TEST_F(MenuFixture, ADamagedPresetIsSkippedAndTheNextOneStillLoads)
{
    openEditor();
    menu->selectIndex(2);
    settle();
    ASSERT_NEAR(gain(), 0.2f, 1e-6);

    menu->selectNext();
    settle();
    EXPECT_EQ(menu->getText(), "3 Broken");
    EXPECT_NEAR(gain(), 0.2f, 1e-6) << "nothing applied from the damaged file";
    EXPECT_EQ(processor->presetName, "2 Crunch");

    menu->selectNext();
    settle();
    EXPECT_NEAR(gain(), 0.3f, 1e-6);
    EXPECT_EQ(processor->presetName, "10 Lead");
}

TEST_F(MenuFixture, ModifiedMarkFollowsKnobMovesLoadsAndSaves)
{
    openEditor();
    menu->selectIndex(2);
    settle();

    // What the editor does when a knob drag starts.
    processor->parameter(gainIndex).setValue(0.8f);
    store().presetModified = true;
    menu->setModified(true);
    settle();
    EXPECT_EQ(menu->getText(), "2 Crunch*");
    EXPECT_NEAR(gain(), 0.8f, 1e-6) << "the mark alone reloads nothing";

    // Choosing the current preset again reloads nothing, so the sound is still changed.
    RK_PresetMenu::presetMenuFinishedCallback(3, menu.get());
    settle();
    EXPECT_NEAR(gain(), 0.8f, 1e-6);
    EXPECT_EQ(menu->getText(), "2 Crunch*");

    // Loading another preset clears it.
    menu->selectNext();
    settle();
    EXPECT_EQ(menu->getText(), "3 Broken");
    EXPECT_FALSE(store().presetModified);

    // And so does a save, which selects the saved preset.
    store().presetModified = true;
    menu->setModified(true);
    settle();
    const auto target = tree.presetsFolder.getChildFile("User/Saved.vlp");
    log->files.push_back(target);
    store().savePresetAs();
    settle();
    EXPECT_EQ(menu->getText(), "Saved");
    EXPECT_EQ(menu->currentIndex, menu->getPresetNames().indexOf("Saved"));
    EXPECT_FALSE(store().presetModified);
    EXPECT_TRUE(target.existsAsFile());
}

TEST_F(MenuFixture, SelectionWhenAnEditorOpens)
{
    struct Case
    {
        const char* presetName;
        float lastIndex;
        bool modified;
        int index;
        const char* text;
    };
    const Case cases[] = {
        {"", 0.0f, false, 0, "00 - INIT"}, // nothing loaded through the menu yet
        {"Mine", 0.0f, false, 5, "Mine"},  // found by name
        {"Mine", 5.0f, true, 5, "Mine*"},  // with the mark of a changed sound
        {"Away", 2.0f, false, -1, "Away"}, // saved outside the tree: its name, no entry
        {"", 3.0f, false, -1, ""},         // no name after a menu load: no fallback
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        processor->presetName = c.presetName;
        store().lastPresetIndex = c.lastIndex;
        store().presetModified = c.modified;
        processor->parameter(gainIndex).setValue(0.77f);

        openEditor();

        EXPECT_EQ(menu->currentIndex, c.index);
        EXPECT_EQ(store().lastPresetIndex, (float)c.index);
        EXPECT_EQ(menu->getText(), c.text);
        EXPECT_NEAR(gain(), 0.77f, 1e-6) << "opening an editor loads nothing";
        EXPECT_EQ(store().presetModified.load(), c.modified);
        closeEditor();
    }
}

TEST_F(MenuFixture, PresetsOfTheSameNameInTwoFoldersBothLoad)
{
    preset("User/1 Clean.vlp", presetWithGain("1 Clean", 0.65f));
    openEditor();
    const int factory = menu->getPresetNames().indexOf("1 Clean");
    const int user = menu->getPresetNames().indexOf("1 Clean", false, factory + 1);
    ASSERT_NE(factory, user);

    menu->selectIndex(factory);
    settle();
    ASSERT_NEAR(gain(), 0.1f, 1e-6);
    menu->selectIndex(user);
    settle();
    EXPECT_NEAR(gain(), 0.65f, 1e-6);
    EXPECT_EQ(store().lastPresetIndex, (float)user);
}

TEST_F(MenuFixture, PopupResultsAndTheFolderToReveal)
{
    openEditor();
    menu->selectIndex(2);
    settle();

    // Dismissed (0) and "Open presets folder" (negative) select nothing.
    for (int result : {0, RK_PresetMenu::openFolderItemId})
    {
        RK_PresetMenu::presetMenuFinishedCallback(result, menu.get());
        settle();
        EXPECT_EQ(menu->currentIndex, 2);
    }
    RK_PresetMenu::presetMenuFinishedCallback(6, menu.get());
    settle();
    EXPECT_EQ(menu->currentIndex, 5);
    EXPECT_EQ(menu->getText(), "Mine");
    RK_PresetMenu::presetMenuFinishedCallback(1, nullptr); // the selector is gone

    EXPECT_EQ(menu->folderToReveal(), tree.presetsFolder);
    menu->refreshList(tree.presetsFolder.getChildFile("Missing").getFullPathName());
    EXPECT_EQ(menu->folderToReveal(), tree.presetsFolder) << "missing: its parent";
    menu->refreshList(tree.root.getChildFile("no/such/folder").getFullPathName());
    EXPECT_EQ(menu->folderToReveal(), juce::File());
    menu->refreshList("");
    EXPECT_EQ(menu->folderToReveal(), juce::File());
}

TEST_F(MenuFixture, APresetOutsideTheTreeIsShownByItsNameAndReplacedByNothing)
{
    openEditor();
    menu->selectIndex(2);
    settle();

    // Saved outside the preset folder: the list cannot hold it, and the sound just saved must
    // stay in force, shown under its own name.
    processor->parameter(gainIndex).setValue(0.66f);
    const auto outside = tree.root.getChildFile("Elsewhere/Away.vlp");
    ASSERT_TRUE(outside.getParentDirectory().createDirectory());
    log->files.push_back(outside);
    store().savePresetAs();
    settle();
    EXPECT_TRUE(outside.existsAsFile());
    EXPECT_NEAR(gain(), 0.66f, 1e-6);
    EXPECT_EQ(processor->presetName, "Away");
    EXPECT_EQ(menu->getText(), "Away");

    // A knob move marks it; reset reloads it from where it was saved.
    processor->parameter(gainIndex).setValue(0.9f);
    store().presetModified = true;
    menu->setModified(true);
    settle();
    EXPECT_EQ(menu->getText(), "Away*");
    EXPECT_NEAR(gain(), 0.9f, 1e-6);
    log->confirmations.push_back(true);
    store().resetCurrentPreset();
    settle();
    EXPECT_NEAR(gain(), 0.66f, 1e-6);
    EXPECT_EQ(menu->getText(), "Away");

    // A new editor shows it the same way, and every entry of the list can be chosen.
    closeEditor();
    openEditor();
    EXPECT_EQ(menu->getText(), "Away");
    EXPECT_NEAR(gain(), 0.66f, 1e-6);
    menu->selectNext();
    settle();
    EXPECT_EQ(menu->getText(), "00 - INIT");
    EXPECT_NEAR(gain(), 0.5f, 1e-6);
    closeEditor();
    processor->presetName = "Away";
    openEditor();
    RK_PresetMenu::presetMenuFinishedCallback(2, menu.get()); // "1 Clean", index 1
    settle();
    EXPECT_NEAR(gain(), 0.1f, 1e-6);
}
