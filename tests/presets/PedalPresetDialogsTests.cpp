// The preset actions' own dialogs: questions on the open editor's surface (the fallback while
// none is attached), and the question before a save replaces a file where the save panel does
// not ask itself.

#include "PresetTestSupport.h"
#include "presets/PedalPresetDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::testing;

namespace
{

// The dialogs with a save panel that answers from `chosen` and records its flags, and a
// recording fallback.
struct Dialogs
{
    Dialogs()
    {
        auto fallbackSurface = std::make_unique<RecordingSurface>();
        fallback = fallbackSurface.get();
        dialogs = std::make_unique<PedalPresetDialogs>(
            [this](const juce::String&, const juce::File&, const juce::String&, int flags,
                   std::function<void(const juce::File&)> onChosen)
            {
                panelFlags.add(flags);
                onChosen(chosen);
            },
            std::move(fallbackSurface));
    }

    juce::File chosen;
    juce::Array<int> panelFlags;
    RecordingSurface* fallback = nullptr;
    std::unique_ptr<PedalPresetDialogs> dialogs;
};

struct PresetStoreDialogs : ::testing::Test
{
    PresetStoreDialogs()
    {
        processor = std::make_unique<QuarrionAudioProcessor>();
        store = &processor->presetStore;
        store->setMenu(&menu);
        for (auto* name : {"A", "B"})
        {
            auto file = tree.presetsFolder.getChildFile(juce::String("Factory/") + name + ".vlp");
            EXPECT_TRUE(file.getParentDirectory().createDirectory());
            EXPECT_TRUE(file.replaceWithText("<Quarrion_Preset presetName=\"" + juce::String(name) +
                                             "\" majorVersion=\"1\"/>"));
        }
        menu.refreshList(tree.presetsFolder.getFullPathName());
        menu.currentIndex = 1;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    TemporaryTree tree;
    ListMenu menu;
    std::unique_ptr<QuarrionAudioProcessor> processor;
    PresetStore* store = nullptr;
};

struct SavePanelCase
{
    const char* name;
    const char* chosen; // in the folder; empty: cancelled
    bool asks;
    bool replace;             // the answer, when asked
    const char* answeredWith; // what the store gets; empty: nothing to save
};

void PrintTo(const SavePanelCase& c, std::ostream* out)
{
    *out << c.name;
}

class SavePanel : public ::testing::TestWithParam<SavePanelCase>
{
};
} // namespace

TEST_F(PresetStoreDialogs, QuestionsGoToTheAttachedSurfaceAndToTheFallbackWithoutOne)
{
    Dialogs d;
    auto* fallback = d.fallback;
    RecordingSurface editor;
    // Attached before the dialogs are set: they learn of it all the same.
    store->setDialogSurface(&editor);
    store->setDialogs(std::move(d.dialogs));

    store->deleteCurrentPreset();
    ASSERT_EQ(editor.shown.size(), 1u);
    EXPECT_TRUE(editor.shown[0].isQuestion);
    EXPECT_EQ(editor.shown[0].title, "Delete preset");
    EXPECT_EQ(editor.shown[0].message, "Do you want to permanently delete B?");
    EXPECT_TRUE(fallback->shown.empty());
    editor.shown[0].onAnswer(true);
    EXPECT_FALSE(tree.presetsFolder.getChildFile("Factory/B.vlp").exists());

    // The editor closed: the next question goes to the fallback.
    store->setDialogSurface(nullptr);
    store->resetCurrentPreset();
    EXPECT_EQ(editor.shown.size(), 1u);
    ASSERT_EQ(fallback->shown.size(), 1u);
    EXPECT_EQ(fallback->shown[0].title, "Reset preset");
}

TEST_P(SavePanel, AsksOnceBeforeReplacingAFile)
{
    const auto c = GetParam();
    const TemporaryTree tree;
    const auto folder = tree.presetsFolder;
    ASSERT_TRUE(folder.getChildFile("Mine.vlp").replaceWithText("<Quarrion_Preset/>"));
    ASSERT_TRUE(folder.getChildFile("Folder.vlp").createDirectory());

    Dialogs d;
    RecordingSurface editor;
    d.dialogs->showOn(&editor);
    d.chosen = juce::String(c.chosen).isEmpty() ? juce::File() : folder.getChildFile(c.chosen);

    juce::Array<juce::File> answers;
    d.dialogs->askSaveFile("Save Preset", folder, "*.vlp",
                           [&](const juce::File& f) { answers.add(f); });

    ASSERT_EQ(d.panelFlags.size(), 1);
    const int flags = d.panelFlags[0];
    EXPECT_NE(flags & juce::FileBrowserComponent::saveMode, 0);
    EXPECT_NE(flags & juce::FileBrowserComponent::canSelectFiles, 0);
    const bool panelAsks = (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0;
    EXPECT_EQ(panelAsks, PedalPresetDialogs::savePanelAsksBeforeReplacing);
    if (panelAsks)
    {
        // The panel has asked already: asking again would be once too often.
        EXPECT_TRUE(editor.shown.empty());
        return;
    }

    if (c.asks)
    {
        ASSERT_EQ(editor.shown.size(), 1u);
        const auto& question = editor.shown[0];
        EXPECT_TRUE(question.isQuestion);
        EXPECT_EQ(question.title, "File already exists");
        EXPECT_EQ(question.message, "There's already a file called: " +
                                        folder.getChildFile("Mine.vlp").getFullPathName() +
                                        "\n\nAre you sure you want to overwrite it?");
        EXPECT_TRUE(answers.isEmpty()) << "nothing saved before the answer";
        question.onAnswer(c.replace);
    }
    else
    {
        EXPECT_TRUE(editor.shown.empty());
    }
    EXPECT_TRUE(d.fallback->shown.empty());

    ASSERT_EQ(answers.size(), 1);
    const auto expected =
        juce::String(c.answeredWith).isEmpty() ? juce::File() : folder.getChildFile(c.answeredWith);
    EXPECT_EQ(answers[0], expected);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SavePanel,
    ::testing::Values(SavePanelCase{"NewFile", "New.vlp", false, false, "New.vlp"},
                      SavePanelCase{"Cancelled", "", false, false, ""},
                      SavePanelCase{"ExistingReplaced", "Mine.vlp", true, true, "Mine.vlp"},
                      SavePanelCase{"ExistingKept", "Mine.vlp", true, false, ""},
                      // The store adds the extension, so the file replaced is Mine.vlp.
                      SavePanelCase{"ExistingTypedWithoutExtension", "Mine", true, true, "Mine"},
                      // A folder is never replaced: the store reports the failed write.
                      SavePanelCase{"Folder", "Folder.vlp", false, false, "Folder.vlp"}),
    [](const ::testing::TestParamInfo<SavePanelCase>& info) { return info.param.name; });
