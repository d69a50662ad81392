// The settings window in a real window (under Xvfb): its layout, the folder rows, Save and
// Cancel, a failed write, and a picture.
//     QUARRION_RECORD_REFERENCE=1 xvfb-run -a ctest --test-dir <build> -R SettingsWindow
// re-records the picture.

#include "processor/QuarrionAudioProcessor.h"
#include "settings/RK_SettingsWindow.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <iostream>
#include <unistd.h>

using namespace veltrano;
using veltrano::test::pumpMessages;

namespace
{
// Runs letXErrorsPass once during static initialisation, before any test; the bool exists only to
// make that call and is never read.
[[maybe_unused]] const bool xErrorsPass = (test::letXErrorsPass(), true);

// Builds a temporary tree with the settings and presets folders, reads the settings (writing the
// default file), puts a plain component on the desktop as the editor, and opens RK_SettingsWindow
// over them. The message box and each row's folder dialog are replaced with test hooks.
struct SettingsWindow : ::testing::Test
{
    SettingsWindow()
    {
        settingsFolder = shared.getChildFile("Veltrano/Settings");
        EXPECT_TRUE(settingsFolder.createDirectory());
        EXPECT_TRUE(shared.getChildFile("Veltrano/Presets/Quarrion").createDirectory());
        PluginSettings::setSharedFolderForTesting(shared);
        settings.settingsFileName = "Quarrion.vls";
        // This read writes the default file; tests later compare against that text as the state
        // before any save.
        settings.readSettings();

        // The editor needs real screen bounds, because the window is expected to centre on the
        // editor's screen centre.
        editor.setBounds(100, 80, 700, 600);
        editor.addToDesktop(0);
        editor.setVisible(true);

        window = std::make_unique<RK_SettingsWindow>(editor, settings);
        // Messages are collected rather than shown, so tests can check the restart message without
        // a modal box.
        gui().showMessage = [this](const juce::String& title, const juce::String& message)
        {
            messages.add(title + ": " + message);
        };
        for (auto* row : rows())
            row->chooseFolder = [this](std::function<void(const juce::File&)> onChosen)
            {
                // The hook answers from the queue at once. An empty queue gives a default
                // juce::File, the same answer as a cancelled dialog.
                juce::File answer;
                if (!answers.empty())
                {
                    answer = answers.front();
                    answers.pop_front();
                }
                onChosen(answer);
            };
    }

    ~SettingsWindow() override
    {
        // The window goes first, then the editor leaves the desktop. The shared-folder override is
        // cleared before its folder is deleted.
        window = nullptr;
        editor.removeFromDesktop();
        PluginSettings::setSharedFolderForTesting({});
        shared.deleteRecursively();
    }

    SettingsGUI& gui() { return window->settingsGui; }
    std::array<pathSetting*, 4> rows()
    {
        return {&gui().settingsRow, &gui().presetsRow, &gui().samplesRow, &gui().irRow};
    }

    void click(juce::Button& button)
    {
        button.triggerClick();
        // Pumps the message loop so the click's effects have happened before the test checks them.
        pumpMessages(30);
    }

    void choose(pathSetting& row, const juce::File& folder)
    {
        // The answer is queued before the click, because the click calls chooseFolder, which takes
        // it from the front of the queue.
        answers.push_back(folder);
        click(row.chooseButton);
    }

    juce::File folder(const juce::String& relative)
    {
        auto f = shared.getChildFile(relative);
        EXPECT_TRUE(f.createDirectory());
        return f;
    }

    // Declared first, so JUCE's GUI is set up before the component members are built and shut down
    // only after they are destroyed in reverse order.
    juce::ScopedJuceInitialiser_GUI gui_;
    juce::File shared = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("quarrion-settings-window-" + juce::Uuid().toString());
    juce::File settingsFolder;
    PluginSettings settings;
    juce::Component editor;
    std::unique_ptr<RK_SettingsWindow> window;
    std::deque<juce::File> answers;
    juce::StringArray messages;
};
} // namespace

TEST_F(SettingsWindow, OpensCentredOverTheEditorWithTheLaidOutRows)
{
    // Building the window does not show it; open() does.
    EXPECT_FALSE(window->settingsDocument.isVisible());
    window->open();
    pumpMessages(50);

    auto& document = window->settingsDocument;
    EXPECT_TRUE(document.isVisible());
    EXPECT_TRUE(document.isOnDesktop());
    EXPECT_TRUE(document.isAlwaysOnTop());
    EXPECT_EQ(document.getName(), "Settings");
    EXPECT_NE(document.getCloseButton(), nullptr);
    EXPECT_EQ(document.getMinimiseButton(), nullptr);
    EXPECT_EQ(document.getMaximiseButton(), nullptr);
    EXPECT_EQ(document.getContentComponent(), &gui());
    EXPECT_EQ(gui().getBounds().getWidth(), 400);
    EXPECT_EQ(gui().getBounds().getHeight(), 300) << "nothing cut off";
    // The document window is centred on the editor's screen bounds.
    EXPECT_EQ(document.getBounds().getCentre(), editor.getScreenBounds().getCentre());

    struct Expected
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };
    // Row bounds are relative to the settings GUI. The last three entries are relative to irRow,
    // their parent.
    const Expected layout[] = {
        {&gui().headingLabel, {0, 10, 400, 15}},       {&gui().noteLabel, {0, 25, 400, 15}},
        {&gui().settingsRow, {0, 50, 400, 30}},        {&gui().presetsRow, {0, 80, 400, 30}},
        {&gui().samplesRow, {0, 110, 400, 30}},        {&gui().irRow, {0, 140, 400, 30}},
        {&gui().legacyToggle, {10, 190, 200, 20}},     {&gui().newsfeedToggle, {10, 220, 200, 20}},
        {&gui().saveButton, {110, 260, 80, 24}},       {&gui().cancelButton, {200, 260, 80, 24}},
        {&gui().irRow.pathLabel, {8, 8, 64, 24}},      {&gui().irRow.pathField, {80, 8, 240, 24}},
        {&gui().irRow.chooseButton, {336, 8, 31, 24}},
    };
    for (const auto& item : layout)
        EXPECT_EQ(item.component->getBounds(), item.bounds) << item.component->getName();

    // The close button hides the window without saving.
    const auto before = (settingsFolder.getChildFile("Quarrion.vls")).loadFileAsString();
    // Changed without notification, so only closing or saving can carry it into the settings.
    gui().legacyToggle.setToggleState(true, juce::dontSendNotification);
    document.closeButtonPressed();
    EXPECT_FALSE(document.isVisible());
    // Closing neither writes the file nor changes usingLegacyParameters.
    EXPECT_EQ(settingsFolder.getChildFile("Quarrion.vls").loadFileAsString(), before);
    EXPECT_FALSE(settings.usingLegacyParameters);
}

TEST_F(SettingsWindow, EscapeHidesTheWindowWithoutSavingAlsoFromAPathField)
{
    const auto before = settingsFolder.getChildFile("Quarrion.vls").loadFileAsString();
    auto& document = window->settingsDocument;
    // Keys as the window receives them from the system: to the focused component, then up.
    const auto press = [&](const juce::KeyPress& key)
    {
        auto* peer = document.getPeer();
        EXPECT_NE(peer, nullptr);
        if (peer != nullptr)
            peer->handleKeyPress(key);
        pumpMessages(30);
    };

    window->open();
    pumpMessages(50);
    gui().legacyToggle.setToggleState(true, juce::dontSendNotification);
    press(juce::KeyPress('a', juce::ModifierKeys(), 'a'));
    EXPECT_TRUE(document.isVisible()) << "other keys leave it open";
    press(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(document.isVisible());
    EXPECT_FALSE(settings.usingLegacyParameters);

    window->open();
    pumpMessages(50);
    // Escape must close the window even when a text field holds the keyboard focus.
    gui().presetsRow.pathField.grabKeyboardFocus();
    ASSERT_TRUE(gui().presetsRow.pathField.hasKeyboardFocus(false));
    press(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(document.isVisible());
    EXPECT_EQ(settingsFolder.getChildFile("Quarrion.vls").loadFileAsString(), before);
}

TEST_F(SettingsWindow, RowsShowTheRecordAndMarkMissingFolders)
{
    // Only the settings and preset folders exist in a fresh tree; nothing is created.
    window->open();
    // The fixture creates the settings and presets folders but not the samples or IR ones, so the
    // last two rows are marked missing.
    const bool expectedMissing[] = {false, false, true, true};
    const juce::String values[] = {settings.settingsPath, settings.presetsPath,
                                   settings.samplesPath, settings.irFilesPath};
    for (int k = 0; k < 4; ++k)
    {
        auto& row = *rows()[(size_t)k];
        SCOPED_TRACE(row.pathLabel.getText());
        EXPECT_EQ(row.pathField.getText(), values[k]);
        EXPECT_EQ(row.path, values[k]);
        EXPECT_EQ(row.isMissing(), expectedMissing[k]);
        // A missing folder shows in the text colour as well as in isMissing().
        EXPECT_EQ(row.pathField.findColour(juce::TextEditor::textColourId) ==
                      pathSetting::missingPathColour,
                  expectedMissing[k]);
    }
    EXPECT_EQ(gui().settingsRow.pathLabel.getText(), "Settings:");
    EXPECT_EQ(gui().irRow.pathLabel.getText(), "IR:");

    // Made meanwhile: the mark goes when the window opens again.
    ASSERT_TRUE(juce::File(settings.samplesPath).createDirectory());
    // Opening again re-checks each folder, so a folder made in the meantime is no longer marked.
    window->open();
    EXPECT_FALSE(gui().samplesRow.isMissing());
}

TEST_F(SettingsWindow, ChosenFoldersAndSwitchesSurviveARestart)
{
    window->open();
    const auto presets = folder("Elsewhere/My Presets");
    const auto samples = folder("Samples Drive");
    choose(gui().presetsRow, presets);
    choose(gui().samplesRow, samples);
    // A chosen folder is stored with a trailing "/".
    EXPECT_EQ(gui().presetsRow.pathField.getText(), presets.getFullPathName() + "/");
    EXPECT_FALSE(gui().samplesRow.isMissing());

    // A cancelled dialog changes nothing.
    choose(gui().irRow, juce::File());
    // The empty answer leaves the row's path as it was.
    EXPECT_EQ(gui().irRow.path, settings.irFilesPath);

    // Cancel hides the window but keeps the choices for a later save.
    click(gui().cancelButton);
    EXPECT_FALSE(window->settingsDocument.isVisible());
    // Cancel keeps the GUI's choices but writes nothing to the settings or the file.
    EXPECT_EQ(settings.presetsPath, PluginSettings::defaultPresetsPath()) << "not saved yet";

    window->open();
    // Reopening shows the unsaved choice rather than reloading from the settings.
    EXPECT_EQ(gui().presetsRow.path, presets.getFullPathName() + "/");
    const auto newsCache = folder("News Cache");
    choose(gui().settingsRow, newsCache);
    click(gui().legacyToggle);
    click(gui().newsfeedToggle);
    click(gui().saveButton);

    EXPECT_FALSE(window->settingsDocument.isVisible());
    // A successful save hides the window and shows a single restart message, made of the title and
    // the text joined by ": ".
    EXPECT_EQ(
        messages,
        juce::StringArray({"Quarrion: Please, restart your DAW to apply the new saved settings."}));
    EXPECT_FALSE(newsCache.getChildFile("Quarrion.vls").exists())
        << "the file stays where it is read";

    // The next instance reads what was saved, including the new settings folder.
    QuarrionAudioProcessor next;
    // The new processor reads the same file through the shared-folder override that is still
    // installed.
    EXPECT_EQ(next.settings.presetsPath, presets.getFullPathName() + "/");
    EXPECT_EQ(next.settings.samplesPath, samples.getFullPathName() + "/");
    EXPECT_EQ(next.settings.settingsPath, newsCache.getFullPathName() + "/");
    // The IR row was never chosen, so its path stays at the default.
    EXPECT_EQ(next.settings.irFilesPath, PluginSettings::defaultIrFilesPath());
    EXPECT_TRUE(next.settings.usingLegacyParameters);
    EXPECT_TRUE(next.settings.newsfeedDisabled);
}

namespace
{
// Makes a folder read-only for the test's life. Root writes into a folder without write
// permission, so for root the folder is made immutable instead, where the file system allows.
struct ReadOnlyFolder
{
    // Leaves the owner only read and execute. Folder permissions do not stop root from writing, so
    // as root it tries chattr +i instead and records whether that worked.
    explicit ReadOnlyFolder(const juce::File& f)
        : folder(f)
    {
        std::filesystem::permissions(folder.getFullPathName().toStdString(),
                                     std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_exec);
        if (::geteuid() == 0)
            immutable =
                std::system(
                    ("chattr +i '" + folder.getFullPathName() + "' 2>/dev/null").toRawUTF8()) == 0;
    }

    ~ReadOnlyFolder()
    {
        // Only a flag this object set is removed. It goes before the permissions are restored,
        // because an immutable folder also refuses permission changes.
        if (immutable)
            std::system(("chattr -i '" + folder.getFullPathName() + "'").toRawUTF8());
        std::filesystem::permissions(folder.getFullPathName().toStdString(),
                                     std::filesystem::perms::owner_all);
    }

    // Whether a file can still be made in it.
    bool isWritable() const
    {
        // Tries to make a file and deletes it again; true means the folder's protection did not
        // hold.
        const auto probe = folder.getChildFile("probe");
        const bool made = probe.create().wasOk();
        probe.deleteFile();
        return made;
    }

    juce::File folder;
    bool immutable = false;
};
} // namespace

TEST_F(SettingsWindow, AFailedWriteIsReportedInTheWindowAndKeepsItsValues)
{
    const auto settingsFile = settingsFolder.getChildFile("Quarrion.vls");
    const auto saved = settingsFile.loadFileAsString();

    // Three ways the save can fail: a read-only settings folder, the folder deleted, or a
    // directory standing where the file should be.
    enum Failure
    {
        readOnly,
        missing,
        folderInTheWay
    };
    for (auto failure : {readOnly, missing, folderInTheWay})
    {
        SCOPED_TRACE((int)failure);
        std::unique_ptr<ReadOnlyFolder> locked;
        if (failure == readOnly)
        {
            locked = std::make_unique<ReadOnlyFolder>(settingsFolder);
            // Where even the immutable flag cannot stop writes, the read-only case is skipped
            // rather than failed.
            if (locked->isWritable())
            {
                std::cerr << "read-only case not run: this file system lets root write into any "
                             "folder\n";
                continue;
            }
        }
        else if (failure == missing)
        {
            ASSERT_TRUE(settingsFolder.deleteRecursively());
        }
        else
        {
            ASSERT_TRUE(settingsFile.deleteFile());
            ASSERT_TRUE(settingsFile.createDirectory());
        }

        window->open();
        const auto presets = folder("New Presets " + juce::String((int)failure));
        choose(gui().presetsRow, presets);
        click(gui().legacyToggle);
        // The state after the click is kept, so the test can check that a failed save preserves
        // what the user set.
        const bool legacy = gui().legacyToggle.getToggleState();
        click(gui().saveButton);

        // A failed save keeps the window open, shows writeFailedNote, sends no restart message,
        // and keeps the GUI's values.
        EXPECT_TRUE(window->settingsDocument.isVisible()) << "stays open for another try";
        EXPECT_EQ(gui().noteLabel.getText(), SettingsGUI::writeFailedNote);
        EXPECT_TRUE(messages.isEmpty()) << "no restart message";
        EXPECT_EQ(gui().presetsRow.path, presets.getFullPathName() + "/");
        EXPECT_EQ(gui().legacyToggle.getToggleState(), legacy);
        // The settings object is updated only after a successful write, so it still matches the
        // file.
        EXPECT_EQ(settings.presetsPath, PluginSettings::defaultPresetsPath())
            << "the record stays as the file has it";
        EXPECT_EQ(settings.usingLegacyParameters, false);
        // Either no file exists (the missing and folder-in-the-way cases) or it still holds the
        // text saved before.
        EXPECT_FALSE(settingsFolder.getChildFile("Quarrion.vls").existsAsFile() &&
                     settingsFolder.getChildFile("Quarrion.vls").loadFileAsString() != saved);

        // Once the folder is usable again, the same values save.
        locked = nullptr;
        // The protection is lifted before this, when locked is reset and the destructor restores
        // permissions; the other two failures are undone here.
        if (failure == missing)
        {
            ASSERT_TRUE(settingsFolder.createDirectory());
        }
        if (failure == folderInTheWay)
        {
            ASSERT_TRUE(settingsFile.deleteRecursively());
        }
        // The values kept in the GUI save on the second try, and the window closes with
        // restartNote.
        click(gui().saveButton);
        EXPECT_FALSE(window->settingsDocument.isVisible());
        EXPECT_EQ(gui().noteLabel.getText(), SettingsGUI::restartNote);
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(settings.presetsPath, presets.getFullPathName() + "/");
        EXPECT_TRUE(settingsFile.existsAsFile());

        // Back to the start for the next case.
        messages.clear();
        // Puts the default presets folder and the legacy switch back and saves, so the next case
        // starts from the original record.
        choose(gui().presetsRow, juce::File(PluginSettings::defaultPresetsPath()));
        click(gui().legacyToggle);
        click(gui().saveButton);
        messages.clear();
    }
}

TEST_F(SettingsWindow, Picture)
{
    // Fixed paths, two of them missing, so the picture does not depend on the test's folders.
    PluginSettings fixed;
    // Fixed paths keep the picture the same on every machine. The two "/nonexistent-quarrion"
    // paths are shown as missing.
    fixed.settingsPath = "/tmp/";
    fixed.presetsPath = "/usr/share/";
    fixed.samplesPath = "/nonexistent-quarrion/Samples/Quarrion/";
    fixed.irFilesPath = "/nonexistent-quarrion/IRs/Quarrion/";
    fixed.usingLegacyParameters = true;
    // Replaces the fixture's window, whose old instance is destroyed by the assignment.
    window = std::make_unique<RK_SettingsWindow>(editor, fixed);
    window->open();
    pumpMessages(100);

    auto& document = window->settingsDocument;
    // Snapshot of the whole document window, title bar included.
    auto image = document.createComponentSnapshot(document.getLocalBounds(), true, 1.0f);
    // The close button is drawn brighter while the window has the focus, which another program
    // on the same display may take: its square is painted over before the comparison.
    ASSERT_NE(document.getCloseButton(), nullptr);
    {
        juce::Graphics g(image);
        g.setColour(juce::Colours::black);
        // Converts the close button's bounds into the document's coordinates before painting over
        // them.
        g.fillRect(document.getLocalArea(document.getCloseButton(),
                                         document.getCloseButton()->getLocalBounds()));
    }
    // Compares with the stored "settings-window" reference image in the configured directory.
    test::expectMatchesReference(image, juce::File(QUARRION_SETTINGS_REFERENCE_DIR),
                                 "settings-window", 8);
}
