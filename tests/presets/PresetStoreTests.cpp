/*
 * Drives the preset store through a real processor, scripted dialogs and a list-backed menu, all
 * rooted in a throwaway folder tree, then checks the files, parameter values and bookkeeping that
 * each action leaves behind. Each fixture builds a fresh processor and wires its store to the
 * scripted dialogs and the fixture's menu. Tests queue dialog answers in the shared log before
 * calling savePresetAs, deleteCurrentPreset or resetCurrentPreset, and the answers are used in
 * call order. Loads go through loadPresetFile, loadThroughMenu or menuSelectionChanged. The last
 * test checks the index rules in PresetSelection on their own.
 */
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

using namespace veltrano;
using namespace veltrano::testing;

namespace
{
// Sixteen spaces; each continuation line in defaultPresetText adds one more, so wrapped attributes
// start in column 18.
const juce::String indent = juce::String::repeatedString(" ", 16);

// A default instance saved as "00 - INIT": the declaration, a blank line, and the element
// broken before the first attribute that starts past column 60 of its line.
const juce::String defaultPresetText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "\r\n"
    "<Quarrion_Preset presetName=\"00 - INIT\" majorVersion=\"1\" minorVersion=\"0\" "
    "revisionVersion=\"0\"\r\n" +
    indent + " Power=\"1.0\" Gain=\"0.5\" Bass=\"0.5\" Contour=\"0.5\" Treble=\"0.5\"\r\n" +
    indent + " Volume=\"0.5\" InputGain=\"0.5\" OutputGain=\"0.5\" Mix=\"1.0\" HQ=\"0.0\"\r\n" +
    indent + " NoiseGate=\"0.0\" CircuitType=\"0\"/>\r\n";

// Builds a one-line preset element with the given name and majorVersion 1. The attributes are
// pasted in raw, so an empty string leaves only a space before the closing slash and every
// parameter is left out of the file.
juce::String presetText(const juce::String& name, const juce::String& attributes)
{
    return "<Quarrion_Preset presetName=\"" + name + "\" majorVersion=\"1\" " + attributes + "/>";
}

// Member order matters here. juce and tree are built before the constructor body makes the
// processor, so the shared folder is already redirected when the processor reads its settings.
// Members are destroyed in reverse order, so the processor is gone before the tree deletes its
// folder.
struct PresetFixture : ::testing::Test
{
    PresetFixture() { makeProcessor(); }

    // Rebuilding is how a test gets a processor that sees files written after the fixture started,
    // since construction is where the initial preset is found. store is cleared before the old
    // processor is destroyed by the assignment, and a new log means answers queued for the old
    // dialogs cannot reach the new ones.
    void makeProcessor()
    {
        store = nullptr;
        processor = std::make_unique<QuarrionAudioProcessor>();
        store = &processor->presetStore;
        log = std::make_shared<ScriptedDialogs::Log>();
        store->setDialogs(std::make_unique<ScriptedDialogs>(log));
        store->setMenu(&menu);
    }

    // Writes text at a path relative to the presets folder and creates the parent first. Failures
    // are non-fatal expectations, so the test goes on and the returned file can still be checked.
    juce::File preset(const juce::String& relative, const juce::String& text)
    {
        auto file = tree.presetsFolder.getChildFile(relative);
        EXPECT_TRUE(file.getParentDirectory().createDirectory());
        EXPECT_TRUE(file.replaceWithText(text));
        return file;
    }

    // Normalised value of the parameter at index, as the host would see it.
    float value(int index) const { return processor->parameter(index).getValue(); }
    void set(int index, float v) { processor->parameter(index).setValue(v); }

    // A snapshot of every parameter, compared whole to prove that a load changed nothing.
    std::array<float, numParameters> values() const
    {
        std::array<float, numParameters> v{};
        for (int i = 0; i < numParameters; ++i)
            v[(size_t)i] = value(i);
        return v;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    TemporaryTree tree;
    ListMenu menu;
    std::unique_ptr<QuarrionAudioProcessor> processor;
    // Points into processor and is reset by makeProcessor each time processor is replaced.
    PresetStore* store = nullptr;
    // Shared with the ScriptedDialogs the store owns, so the test can still queue answers and read
    // requests after handing the dialogs over.
    std::shared_ptr<ScriptedDialogs::Log> log;
};
} // namespace

// Saving the default sound must give exactly defaultPresetText, with CRLF line ends, the
// declaration, a blank line and the wrapped element. The byte count check catches a byte-order
// mark, which loadFileAsString would strip before the text comparison.
TEST_F(PresetFixture, SavedFileIsTheDocumentInTheWrappedTextFormat)
{
    const auto target = tree.presetsFolder.getChildFile("Factory/00 - INIT.vlp");
    ASSERT_TRUE(target.getParentDirectory().createDirectory());
    // This file is the answer the next save dialog gives.
    log->files.push_back(target);

    store->savePresetAs();

    ASSERT_EQ(log->titles[0], "Save Preset");
    EXPECT_EQ(log->patterns[0], "*.vlp");
    EXPECT_EQ(target.loadFileAsString(), defaultPresetText);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(target.loadFileAsData(bytes));
    EXPECT_EQ(bytes.getSize(), (size_t)defaultPresetText.getNumBytesAsUTF8()) << "no BOM, UTF-8";
}

// Eleven sound parameters are set one by one, and the circuit type is set through
// setCircuitTypeIndex. The editor size and the modified flag are also made non-default, so the
// test can tell which of them the save and load touch.
TEST_F(PresetFixture, SaveThenLoadRestoresTheSoundAndNameButNotEditorSizeOrHq)
{
    const float sound[] = {1.0f, 0.83f, 0.2f, 0.71f, 0.64f, 0.35f, 0.6f, 0.42f, 0.9f, 1.0f, 0.25f};
    for (int i = 0; i < 11; ++i)
        set(i, sound[i]);
    processor->setCircuitTypeIndex(2.0f);
    processor->savedEditorWidth = 910;
    processor->savedEditorHeight = 780;
    store->presetModified = true;

    const auto user = tree.presetsFolder.getChildFile("User");
    ASSERT_TRUE(user.createDirectory());
    // A second preset puts Factory/A ahead of the saved file in the list, so the selection must
    // find "Heavy Chug" at index 1 rather than fall back to 0.
    preset("Factory/A.vlp", presetText("A", ""));
    const auto target = user.getChildFile("Heavy Chug.vlp");
    log->files.push_back(target);
    store->savePresetAs();

    EXPECT_EQ(processor->presetName, "Heavy Chug");
    EXPECT_EQ(store->currentPresetFile, target.getFullPathName());
    EXPECT_FALSE(store->presetModified);
    EXPECT_EQ(menu.refreshedFolder, processor->settings.presetsPath);
    ASSERT_EQ(menu.selections.size(), 1);
    EXPECT_EQ(menu.names[menu.selections[0]], "Heavy Chug");

    const auto xml = juce::XmlDocument::parse(target);
    ASSERT_NE(xml, nullptr);
    // Window size and HQ belong to the host state and must not appear as attributes in the preset.
    for (auto* hostOnly : {"newCurrentWidth", "newCurrentHeight", "isHQ"})
        EXPECT_FALSE(xml->hasAttribute(hostOnly)) << hostOnly;

    // A fresh processor with a different editor size and HQ off shows that the load restores the
    // sound while leaving these values alone.
    makeProcessor();
    processor->savedEditorWidth = 1000;
    processor->savedEditorHeight = 640;
    set(hqIndex, 0.0f);
    store->loadPresetFile(target.getFullPathName());

    EXPECT_EQ(processor->presetName, "Heavy Chug");
    for (int i = 0; i < 11; ++i)
    {
        // HQ is left out of this loop and checked on its own below.
        if (i != hqIndex)
        {
            EXPECT_NEAR(value(i), sound[i], 1e-6) << processor->parameter(i).getName(64);
        }
    }
    // Compared as the real value, because the stored value is normalised.
    EXPECT_NEAR(processor->parameter(circuitTypeIndex).getRealValue(), 2.0f, 1e-4);
    EXPECT_EQ(value(hqIndex), 0.0f) << "HQ is not part of a preset";
    EXPECT_EQ(processor->savedEditorWidth.load(), 1000);
    EXPECT_EQ(processor->savedEditorHeight.load(), 640);
}

TEST_F(PresetFixture, SaveDialogStartsInUserAndSaveOutsideTheTreeSelectsNoEntry)
{
    ASSERT_TRUE(tree.presetsFolder.getChildFile("User").createDirectory());
    preset("Factory/A.vlp", presetText("A", ""));
    preset("Factory/B.vlp", presetText("B", ""));
    // Rebuilt after the two factory files exist so the new store starts with them on disk.
    makeProcessor();

    // This file sits beside the presets folder, outside the tree the menu scans, so it can only be
    // shown as unlisted.
    const auto outside = tree.root.getChildFile("elsewhere/Mine.vlp");
    ASSERT_TRUE(outside.getParentDirectory().createDirectory());
    log->files.push_back(outside);
    store->savePresetAs();

    EXPECT_EQ(log->initialFiles[0], tree.presetsFolder.getChildFile("User"));
    EXPECT_TRUE(outside.existsAsFile());
    EXPECT_TRUE(menu.selections.isEmpty()) << "an entry selected in its place would load";
    EXPECT_EQ(menu.unlisted, juce::StringArray({"Mine"}));
    // lastPresetIndex is a float and holds the menu's unlisted marker.
    EXPECT_EQ(store->lastPresetIndex, (float)PresetMenuInterface::unlistedIndex);

    // The next dialog starts where the last preset went.
    log->files.push_back({});
    // An empty answer cancels the save, but the starting file the dialog was offered is still
    // recorded.
    store->savePresetAs();
    EXPECT_EQ(log->initialFiles[1], outside);
}

TEST_F(PresetFixture, SaveOverAnExistingPresetKeepsOneEntry)
{
    // The file on disk starts with gain 0.1, and the sound being saved has 0.9.
    const auto existing = preset("User/Same.vlp", presetText("Same", "Gain=\"0.1\""));
    set(gainIndex, 0.9f);
    log->files.push_back(existing);
    store->savePresetAs();
    // Overwriting keeps a single list entry, selected at index 0, and the reload proves that 0.9
    // replaced the old 0.1.
    EXPECT_EQ(menu.names.size(), 1);
    EXPECT_EQ(menu.selections[0], 0);
    store->loadPresetFile(existing.getFullPathName());
    EXPECT_NEAR(value(gainIndex), 0.9f, 1e-6);
}

TEST_F(PresetFixture, ANameTypedWithoutTheExtensionIsSavedWithIt)
{
    struct Case
    {
        const char* typed;
        const char* saved;
        const char* name;
    };
    // "My.Lead" has a dot but not the preset extension, so .vlp is added and the dot stays in the
    // name. "Loud.VLP" already ends in the extension in another case, so nothing is added and the
    // name drops it.
    const Case cases[] = {
        {"Mine", "Mine.vlp", "Mine"},
        {"My.Lead", "My.Lead.vlp", "My.Lead"},
        {"Loud.VLP", "Loud.VLP", "Loud"},
    };
    const auto user = tree.presetsFolder.getChildFile("User");
    ASSERT_TRUE(user.createDirectory());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        log->files.push_back(user.getChildFile(c.typed));
        store->savePresetAs();
        const auto saved = user.getChildFile(c.saved);
        EXPECT_TRUE(saved.existsAsFile());
        EXPECT_EQ(store->currentPresetFile, saved.getFullPathName());
        EXPECT_EQ(processor->presetName, c.name);
    }
    // No file with the bare typed name is left beside the one that has the extension.
    EXPECT_FALSE(user.getChildFile("Mine").exists());
}

// Three saves use three answers: a cancel, a path whose folders do not exist, and a folder. None
// of them may change the name, the file or the modified mark, and only the two failed writes go
// through inform.
TEST_F(PresetFixture, CancelledOrFailedSaveLeavesTheBookkeeping)
{
    processor->presetName = "Before";
    store->currentPresetFile = "/start";
    store->presetModified = true;

    log->files.push_back({}); // cancelled
    log->files.push_back(tree.root.getChildFile("missing/folder/New.vlp"));
    const auto folder = tree.presetsFolder.getChildFile("Folder.vlp");
    ASSERT_TRUE(folder.createDirectory());
    log->files.push_back(folder); // a folder cannot be written as a file
    for (int i = 0; i < 3; ++i)
        store->savePresetAs();

    EXPECT_EQ(processor->presetName, "Before");
    EXPECT_EQ(store->currentPresetFile, "/start");
    EXPECT_TRUE(store->presetModified) << "an unsaved sound stays marked as changed";
    EXPECT_EQ(log->informed, 2) << "both failed writes are reported";
    EXPECT_TRUE(menu.selections.isEmpty());
    // The failed save does not create the missing parent folders.
    EXPECT_FALSE(tree.root.getChildFile("missing").exists());
}

// From the cases: the INIT file must sit directly in a subfolder of the presets folder. Its name
// must match exactly, and the extension matches in any case. A file at the top level, one level
// deeper, or with another extension is ignored.
TEST_F(PresetFixture, InitialPresetIsLookedForOneFolderDown)
{
    struct Case
    {
        const char* relative;
        bool found;
    };
    const Case cases[] = {
        {"Factory/00 - INIT.vlp", true},         {"00 - INIT.vlp", false},
        {"Factory/00 - INIT.VLP", true},         {"Factory/00 - init.vlp", false},
        {"Factory/Deeper/00 - INIT.vlp", false}, {"Factory/00 - INIT.vlp.txt", false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.relative);
        // Each case starts from an empty presets folder, so a file from an earlier case cannot be
        // found.
        tree.presetsFolder.deleteRecursively();
        tree.presetsFolder.createDirectory();
        const auto file =
            preset(c.relative, presetText("00 - INIT", "Gain=\"0.8\" CircuitType=\"1\""));

        makeProcessor();

        EXPECT_EQ(store->initPresetFile, c.found ? file.getFullPathName() : juce::String());
        EXPECT_EQ(processor->presetName, c.found ? "00 - INIT" : "");
        EXPECT_NEAR(value(gainIndex), c.found ? 0.8f : 0.5f, 1e-6);
        // The last index starts at 0 whether or not the file was found.
        EXPECT_EQ(store->lastPresetIndex, 0.0f);
    }
}

// Which subfolder is seen first depends on the directory listing order. The expected gain is
// therefore worked out from the same listing instead of assuming alphabetical order.
TEST_F(PresetFixture, FirstListedSubFolderWinsTheInitialPreset)
{
    preset("A/00 - INIT.vlp", presetText("00 - INIT", "Gain=\"0.1\""));
    preset("B/00 - INIT.vlp", presetText("00 - INIT", "Gain=\"0.9\""));

    std::string first;
    for (const auto& entry :
         std::filesystem::directory_iterator(tree.presetsFolder.getFullPathName().toStdString()))
        if (entry.is_directory())
        {
            first = entry.path().filename().string();
            break;
        }

    makeProcessor();
    EXPECT_NEAR(value(gainIndex), first == "A" ? 0.1f : 0.9f, 1e-6) << first;
}

// The first prepareToPlay must keep the values the initial preset loaded.
TEST_F(PresetFixture, InitialPresetSurvivesTheFirstPrepare)
{
    preset("Factory/00 - INIT.vlp", presetText("00 - INIT", "Gain=\"0.8\" Treble=\"0.3\""));
    makeProcessor();
    processor->prepareToPlay(48000.0, 256);
    EXPECT_NEAR(value(gainIndex), 0.8f, 1e-6);
    EXPECT_NEAR(value(trebleIndex), 0.3f, 1e-6);

    // Without one, the first prepare returns everything to its default.
    tree.presetsFolder.deleteRecursively();
    // Without an INIT file, a gain set by hand before the first prepare returns to the 0.5
    // default.
    makeProcessor();
    set(gainIndex, 0.9f);
    processor->prepareToPlay(48000.0, 256);
    EXPECT_NEAR(value(gainIndex), 0.5f, 1e-6);
}

// Each source here must leave every value and the name as they were: plain text, another root
// element, an empty file, cut-off XML, a huge name, a folder, a missing file, an empty path and
// invalid UTF-8.
TEST_F(PresetFixture, FilesThatAreNotPresetDocumentsChangeNothing)
{
    set(gainIndex, 0.77f);
    processor->presetName = "Kept";
    const auto before = values();

    juce::StringArray paths;
    paths.add(preset("User/NotXml.vlp", "Gain=0.1 just text").getFullPathName());
    paths.add(preset("User/Other.vlp", "<Other_Preset presetName=\"x\" Gain=\"0.1\"/>")
                  .getFullPathName());
    paths.add(preset("User/Empty.vlp", "").getFullPathName());
    paths.add(preset("User/Truncated.vlp", "<Quarrion_Preset presetName=\"x\" Gain=\"0.1")
                  .getFullPathName());
    // 2 << 20 is 2,097,152 repeated characters in the name.
    paths.add(preset("User/Huge.vlp",
                     presetText(juce::String::repeatedString("x", 2 << 20), "Gain=\"0.1\""))
                  .getFullPathName());
    const auto folder = tree.presetsFolder.getChildFile("User/Folder.vlp");
    ASSERT_TRUE(folder.createDirectory());
    paths.add(folder.getFullPathName());
    paths.add(tree.presetsFolder.getChildFile("User/Missing.vlp").getFullPathName());
    paths.add("");
    // Text that is not UTF-8: a sequence cut short, a Latin-1 byte.
    const std::string notUtf8[] = {
        "<Quarrion_Preset presetName=\"x\xc3 y\" Gain=\"0.1\"/>",
        "<Quarrion_Preset presetName=\"caf\xe9 du monde\" Gain=\"0.1\"/>"};
    for (const auto& bytes : notUtf8)
    {
        // The running path count gives the two byte files different names, Bytes8.vlp and
        // Bytes9.vlp.
        const auto file =
            tree.presetsFolder.getChildFile("User/Bytes" + juce::String(paths.size()) + ".vlp");
        ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        paths.add(file.getFullPathName());
    }

    for (const auto& path : paths)
    {
        // Trimmed to 200 characters so the huge name does not flood the failure output.
        SCOPED_TRACE(path.substring(0, 200).toStdString());
        store->loadPresetFile(path);
        EXPECT_EQ(values(), before);
        EXPECT_EQ(processor->presetName, "Kept");
    }
}

TEST_F(PresetFixture, APresetFileGoesThroughTheDocumentLimits)
{
    // Every limiting rule is tabled with the state document; this shows a file on disk gets them
    // and that the limited values play.
    const auto file =
        preset("User/Wild.vlp", presetText("Wild", "Gain=\"-5\" Treble=\"nan\" Volume=\"0.4\" "
                                                   "CircuitType=\"99999\""));
    set(gainIndex, 0.8f);
    set(trebleIndex, 0.8f);
    store->loadPresetFile(file.getFullPathName());

    EXPECT_EQ(value(gainIndex), 0.0f);
    EXPECT_EQ(value(trebleIndex), 0.5f) << "not a number: the default";
    EXPECT_NEAR(value(volumeIndex), 0.4f, 1e-6);
    EXPECT_EQ(value(circuitTypeIndex), 1.0f) << "the last circuit, stored in range";

    processor->prepareToPlay(44100.0, 64);
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    // Fifty 64-sample blocks of a 0.3-amplitude sine. Every output sample must stay finite with
    // the limited values in place.
    for (int block = 0; block < 50; ++block)
    {
        for (int n = 0; n < 64; ++n)
            buffer.setSample(0, n, 0.3f * std::sin(0.07f * (float)(block * 64 + n)));
        // Channel 1 mirrors channel 0 so both inputs carry the same signal.
        buffer.copyFrom(1, 0, buffer, 0, 0, 64);
        processor->processBlock(buffer, midi);
        for (int n = 0; n < 64; ++n)
            ASSERT_TRUE(std::isfinite(buffer.getSample(0, n)));
    }
}

TEST_F(PresetFixture, DeleteAsksThenRemovesOnlyTheSelectedFile)
{
    // Entries ending in "/" are folders listed as presets, as a hand-made tree could show them.
    struct Case
    {
        const char* label;
        std::vector<const char*> entries;
        int current;
        bool confirmed;
        const char* question;
        int removed; // index into entries, -1 for none
        bool refreshed;
        std::vector<int> selections;
    };
    const std::vector<const char*> three{"Factory/1 A.vlp", "Factory/2 B.vlp", "Factory/10 C.vlp"};
    // Natural order lists "2 B" before "10 C", so the entries stay in the order given. Deleting
    // entry 0 of three selects index 1, the last of the two left. Deleting entry 1 selects 0.
    // Deleting entry 2 selects 1.
    const Case cases[] = {
        {"cancelled", three, 1, false, "2 B", -1, false, {}},
        {"middle entry", three, 1, true, "2 B", 1, true, {0}},
        {"first entry: the previous wraps to the last", three, 0, true, "1 A", 0, true, {1}},
        {"last entry", three, 2, true, "10 C", 2, true, {1}},
        // No valid selection counts as deleted: the list is refreshed and the selection moves.
        {"past the end", {"Factory/A.vlp", "Factory/B.vlp"}, 7, true, "", -1, true, {0}},
        {"empty list: nothing to select", {}, 0, true, "", -1, true, {}},
        {"a folder is never removed", {"Factory/Empty.vlp/"}, 0, true, "Empty", -1, false, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        tree.presetsFolder.deleteRecursively();
        ASSERT_TRUE(tree.presetsFolder.createDirectory());
        // A fresh menu for each case, so recorded selections and refresh counts start empty.
        menu = ListMenu();
        makeProcessor();

        juce::Array<juce::File> files;
        // An entry with a trailing slash becomes a real folder with the slash dropped. Because
        // scan descends into folders instead of listing them, these are added to the menu's lists
        // by hand after refreshList.
        for (const juce::String entry : c.entries)
        {
            if (entry.endsWith("/"))
            {
                files.add(tree.presetsFolder.getChildFile(entry.dropLastCharacters(1)));
                ASSERT_TRUE(files.getLast().createDirectory());
            }
            else
                files.add(preset(entry, presetText(entry, "")));
        }
        menu.refreshList(processor->settings.presetsPath);
        for (const auto& file : files)
            if (file.isDirectory())
            {
                menu.paths.add(file.getFullPathName());
                menu.names.add(file.getFileNameWithoutExtension());
            }
        menu.currentIndex = c.current;
        // Refreshes are counted from here, so only those the delete causes are checked.
        const int refreshesBefore = menu.refreshes;

        log->confirmations.push_back(c.confirmed);
        store->deleteCurrentPreset();

        ASSERT_EQ(log->titles, juce::StringArray({"Delete preset"}));
        EXPECT_EQ(log->messages[0],
                  "Do you want to permanently delete " + juce::String(c.question) + "?");
        for (int i = 0; i < files.size(); ++i)
            EXPECT_EQ(files[i].exists(), i != c.removed) << files[i].getFullPathName();
        EXPECT_EQ(menu.refreshes - refreshesBefore, c.refreshed ? 1 : 0);
        EXPECT_EQ(std::vector<int>(menu.selections.begin(), menu.selections.end()), c.selections);
    }
}

// After a load through the menu, a cancelled reset keeps the edited 0.95 and the mark. A confirmed
// reset reloads the file's 0.3, clears the mark and tells the menu once with false.
TEST_F(PresetFixture, ResetReloadsTheSelectedFile)
{
    const auto file = preset("Factory/Crunch.vlp", presetText("Crunch", "Gain=\"0.3\""));
    menu.refreshList(processor->settings.presetsPath);
    menu.currentIndex = 0;
    store->loadThroughMenu(0, file.getFullPathName());
    set(gainIndex, 0.95f);
    store->presetModified = true;

    log->confirmations.push_back(false);
    store->resetCurrentPreset();
    EXPECT_EQ(log->titles[0], "Reset preset");
    EXPECT_TRUE(log->messages[0].contains("Crunch"));
    EXPECT_NEAR(value(gainIndex), 0.95f, 1e-6) << "cancelled";
    EXPECT_TRUE(store->presetModified);

    log->confirmations.push_back(true);
    store->resetCurrentPreset();
    EXPECT_NEAR(value(gainIndex), 0.3f, 1e-6);
    EXPECT_FALSE(store->presetModified);
    EXPECT_EQ(menu.modifiedMarks, juce::Array<bool>({false}));
}

// When the current file has gone, a confirmed reset cannot reload anything. The edited value
// stays, but the mark is still cleared on both the store and the menu.
TEST_F(PresetFixture, ResetAfterTheFileWasRemovedOnlyClearsTheMark)
{
    const auto file = preset("Factory/Gone.vlp", presetText("Gone", "Gain=\"0.3\""));
    menu.refreshList(processor->settings.presetsPath);
    menu.currentIndex = 0;
    ASSERT_TRUE(file.deleteFile());
    set(gainIndex, 0.95f);
    store->presetModified = true;

    log->confirmations.push_back(true);
    store->resetCurrentPreset();

    EXPECT_NEAR(value(gainIndex), 0.95f, 1e-6);
    EXPECT_FALSE(store->presetModified);
    EXPECT_EQ(menu.modifiedMarks, juce::Array<bool>({false}));
}

// A load happens only when the menu index differs from the last one taken. Re-sending the same
// index keeps the edit and the mark.
TEST_F(PresetFixture, MenuLoadsOnlyWhenTheIndexChanges)
{
    const auto a = preset("Factory/A.vlp", presetText("A", "Gain=\"0.2\""));
    const auto b = preset("Factory/B.vlp", presetText("B", "Gain=\"0.6\""));
    menu.refreshList(processor->settings.presetsPath);

    menu.currentIndex = 1;
    store->presetModified = true;
    store->menuSelectionChanged();
    EXPECT_EQ(processor->presetName, "B");
    EXPECT_NEAR(value(gainIndex), 0.6f, 1e-6);
    EXPECT_EQ(store->currentPresetFile, b.getFullPathName());
    EXPECT_EQ(store->lastPresetIndex, 1.0f);
    EXPECT_FALSE(store->presetModified);

    set(gainIndex, 0.9f);
    store->presetModified = true;
    store->menuSelectionChanged(); // same entry again, as when only the text changed
    EXPECT_NEAR(value(gainIndex), 0.9f, 1e-6);
    EXPECT_TRUE(store->presetModified);

    menu.currentIndex = 0;
    store->menuSelectionChanged();
    EXPECT_EQ(processor->presetName, "A");
    EXPECT_EQ(store->currentPresetFile, a.getFullPathName());

    menu.currentIndex = 5; // outside the list: the empty path loads nothing
    store->menuSelectionChanged();
    EXPECT_EQ(processor->presetName, "A");
    EXPECT_EQ(store->currentPresetFile, "");
    // The out-of-range index is still recorded as the last one.
    EXPECT_EQ(store->lastPresetIndex, 5.0f);
}

// With answers held, the delete's confirmation outlives the processor. Giving it afterwards must
// not remove the file.
TEST_F(PresetFixture, AnswersArrivingAfterTheProcessorIsGoneAreDropped)
{
    log->holdAnswers = true;
    log->confirmations.push_back(true);
    preset("Factory/A.vlp", presetText("A", ""));
    menu.refreshList(processor->settings.presetsPath);
    menu.currentIndex = 0;
    store->deleteCurrentPreset();
    ASSERT_TRUE(log->heldAnswer != nullptr);

    // The test's own reference to the log, so the held callback can be reached after the processor
    // that owned the dialogs is destroyed.
    auto keptLog = log;
    processor = nullptr;
    keptLog->heldAnswer();
    EXPECT_TRUE(tree.presetsFolder.getChildFile("Factory/A.vlp").existsAsFile());
}

// The save's answer arrives after the menu was detached. The file is written and the name set, but
// the detached menu gets no refresh.
TEST_F(PresetFixture, AnswersArrivingAfterTheMenuIsGoneSkipTheMenu)
{
    log->holdAnswers = true;
    log->files.push_back(tree.presetsFolder.getChildFile("Later.vlp"));
    store->savePresetAs();
    store->setMenu(nullptr);
    log->heldAnswer();
    EXPECT_TRUE(tree.presetsFolder.getChildFile("Later.vlp").existsAsFile());
    EXPECT_EQ(processor->presetName, "Later");
    EXPECT_EQ(menu.refreshes, 0);
}

TEST(PresetSelection, IndexRules)
{
    struct Case
    {
        int current, count, previous, next;
    };
    // From the cases: previous from 0 wraps to count - 1, and next from the last entry wraps to 0.
    // An index at or past the end gives next 0. -1 gives previous 2 and next 0. An empty list
    // gives previous -1 and next 0.
    const Case cases[] = {
        {0, 3, 2, 1},  {1, 3, 0, 2},  {2, 3, 1, 0},  {3, 3, 2, 0}, {4, 3, 0, 0},
        {-1, 3, 2, 0}, {-2, 3, 2, 2}, {0, 0, -1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.current << " of " << c.count);
        EXPECT_EQ(PresetSelection::previousIndex(c.current, c.count), c.previous);
        EXPECT_EQ(PresetSelection::nextIndex(c.current, c.count), c.next);
    }

    // Three names, two of them differing only in case.
    const juce::StringArray names{"A", "B", "b"};
    // Exact matches give 2 for "b" and 0 for "A", while the absent "C" gives 1. entryAt returns an
    // empty string for an index outside the list at either end.
    EXPECT_EQ(PresetSelection::indexAfterSave(names, "b"), 2);
    EXPECT_EQ(PresetSelection::indexAfterSave(names, "A"), 0);
    EXPECT_EQ(PresetSelection::indexAfterSave(names, "C"), 1);
    EXPECT_EQ(PresetSelection::entryAt(names, 3), "");
    EXPECT_EQ(PresetSelection::entryAt(names, -1), "");
}
