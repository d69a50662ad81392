/*
 * Tests how PluginSettings reads, checks and rewrites its settings file, inside a temporary shared
 * folder that the fixture installs through setSharedFolderForTesting and removes afterwards. Each
 * test puts bytes into the settings file (or leaves it out), calls readSettings on an object whose
 * settingsFileName is set, then checks both the loaded fields and whether the file on disk
 * changed. Together they set the acceptance rules: root tag matched ignoring case, exact
 * pluginName, valid UTF-8. They also set when the file is rewritten: missing, legacy root, or
 * version below 3. Every other case leaves the file untouched.
 */
#include "settings/PluginSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace veltrano;

namespace
{
// Root tag for the hand-written files; its length sets the 35-column indent checked in the first
// test ("<", these 33 characters, and a space).
const char* const rootTag = "VELPLG_1833456461_Plugin_Settings";

// A temporary shared folder holding an empty maker tree; removed afterwards.
struct SettingsFixture : ::testing::Test
{
    // The UUID gives each fixture its own folder, so repeated or parallel runs share no files.
    // Only the settings folder is created, so the presets folder is missing until a test makes it.
    SettingsFixture()
    {
        shared = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("quarrion-settings-test-" + juce::Uuid().toString());
        settingsFolder = shared.getChildFile("Veltrano/Settings");
        presetsFolder = shared.getChildFile("Veltrano/Presets/Quarrion");
        EXPECT_TRUE(settingsFolder.createDirectory());
        // Installed before any readSettings call, so every default path resolves under the
        // temporary folder rather than the real shared documents folder.
        PluginSettings::setSharedFolderForTesting(shared);
        // readSettings looks for this name inside the settings folder; tests that build their own
        // PluginSettings set the same name.
        settings.settingsFileName = "Quarrion.vls";
    }

    ~SettingsFixture() override
    {
        // The override is cleared before the folder is deleted, so the class is not left pointing
        // at a removed folder.
        PluginSettings::setSharedFolderForTesting({});
        shared.deleteRecursively();
    }

    juce::File settingsFile() const { return settingsFolder.getChildFile("Quarrion.vls"); }

    // Expected paths are built with "/" so they compare as strings with the defaults, which end in
    // "/".
    juce::String path(const juce::String& relative) const
    {
        return shared.getFullPathName() + "/" + relative;
    }

    // A hand-written settings file of this product, single line.
    void writeFile(const juce::String& attributes, const juce::String& children = {})
    {
        // ASSERT_TRUE inside a void helper returns only from the helper, and the test then goes
        // on. pluginName comes first, so a test's attributes follow it in the written order.
        ASSERT_TRUE(settingsFile().replaceWithText(
            juce::String("<?xml version=\"1.0\"?><") + rootTag + " pluginName=\"Quarrion\" " +
            attributes + ">" + children + "</" + rootTag + ">"));
    }

    // Parses the file as it is now on disk; a null result means it is not well-formed XML, so
    // callers assert non-null first.
    std::unique_ptr<juce::XmlElement> readBack() const
    {
        return juce::XmlDocument::parse(settingsFile());
    }

    juce::File shared, settingsFolder, presetsFolder;
    PluginSettings settings;
};
} // namespace

TEST_F(SettingsFixture, MissingFileIsWrittenWithTheDefaults)
{
    // The settings folder exists but holds no file, so readSettings falls back to the defaults and
    // writes them out as a new file.
    settings.readSettings();

    EXPECT_EQ(settings.settingsPath, path("Veltrano/Settings/"));
    EXPECT_EQ(settings.presetsPath, path("Veltrano/Presets/Quarrion/"));
    EXPECT_EQ(settings.samplesPath, path("Veltrano/Samples/Quarrion/"));
    EXPECT_EQ(settings.irFilesPath, path("Veltrano/IRs/Quarrion/"));
    // The version reads 3 although nothing was loaded: the current version stands in when no file
    // is read.
    EXPECT_EQ(settings.loadedSettingsVersion, 3);
    EXPECT_FALSE(settings.newsfeedDisabled);
    EXPECT_FALSE(settings.usingLegacyParameters);
    // The MIDI foot controller's numbers, there for a user to change.
    ASSERT_EQ(settings.customSettings.size(), 3);
    // A fresh file gets the three MIDI entries in this order, and they are written under
    // CUSTOM_SETTINGS.
    EXPECT_EQ(settings.customSettings[0].name, "MidiPowerCC");
    EXPECT_EQ(settings.customSettings[1].name, "MidiNextPresetCC");
    EXPECT_EQ(settings.customSettings[2].name, "MidiPreviousPresetCC");

    const auto xml = readBack();
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), rootTag);
    EXPECT_EQ(xml->getStringAttribute("pluginName"), "Quarrion");
    EXPECT_EQ(xml->getStringAttribute("settingsVersion"), "3");
    EXPECT_EQ(xml->getStringAttribute("presetsPath"), path("Veltrano/Presets/Quarrion/"));
    EXPECT_EQ(xml->getStringAttribute("samplesPath"), path("Veltrano/Samples/Quarrion/"));
    EXPECT_EQ(xml->getStringAttribute("settingsPath"), path("Veltrano/Settings/"));
    EXPECT_EQ(xml->getStringAttribute("irFilesPath"), path("Veltrano/IRs/Quarrion/"));
    EXPECT_EQ(xml->getStringAttribute("newsfeedDisabled"), "0");
    EXPECT_EQ(xml->getStringAttribute("usingLegacyParameters"), "0");
    // Only the custom-settings child is written; no other children appear in a default file.
    ASSERT_EQ(xml->getNumChildElements(), 1);
    const auto* custom = xml->getChildByName("CUSTOM_SETTINGS");
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->getStringAttribute("MidiPowerCC"), "80");
    EXPECT_EQ(custom->getStringAttribute("MidiNextPresetCC"), "81");
    EXPECT_EQ(custom->getStringAttribute("MidiPreviousPresetCC"), "82");

    // Attributes are checked by position, so a change in the order of writes fails here even when
    // every value is right.
    const char* order[] = {"pluginName",       "settingsVersion",      "presetsPath",
                           "samplesPath",      "settingsPath",         "irFilesPath",
                           "newsfeedDisabled", "usingLegacyParameters"};
    ASSERT_EQ(xml->getNumAttributes(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(xml->getAttributeName(i), order[i]);

    // Declaration, a blank line, then the element wrapped into "\r\n" lines.
    const auto text = settingsFile().loadFileAsString();
    // The file starts with the declaration, "\r\n\r\n", then the root with pluginName and
    // settingsVersion on its first line.
    EXPECT_TRUE(
        text.startsWith(juce::String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<") +
                        rootTag + " pluginName=\"Quarrion\" settingsVersion=\"3\""));
    EXPECT_TRUE(text.endsWith(juce::String("\r\n</") + rootTag + ">\r\n"));
    // With every "\r\n" removed, no '\n' remains, so each line break in the file is a CR-LF pair.
    EXPECT_EQ(text.replace("\r\n", "").indexOfChar('\n'), -1);
    juce::StringArray lines;
    // addTokens splits on either character, which yields an empty token between each CR and LF;
    // removeEmptyStrings drops these and the blank line, leaving lines[0] as the declaration and
    // lines[1] as the root's first line.
    lines.addTokens(text, "\r\n", "");
    lines.removeEmptyStrings();
    EXPECT_GT(lines.size(), 3) << "the element is wrapped";
    // Continuation lines start at index 2 and end at the first line that begins with "<", the
    // CUSTOM_SETTINGS child. Each must have exactly 35 leading spaces, putting its attribute under
    // pluginName.
    for (int i = 2; i < lines.size() && !lines[i].trimStart().startsWith("<"); ++i)
        EXPECT_TRUE(lines[i].startsWith(juce::String::repeatedString(" ", 35)) &&
                    lines[i][35] != ' ')
            << "continuation lines line up under the first attribute: " << lines[i];
}

TEST_F(SettingsFixture, VersionDecidesWhetherTheFileIsRewritten)
{
    // One case per version attribute: the raw attribute text, the loadedSettingsVersion it should
    // give, and whether the file should be rewritten.
    struct Case
    {
        const char* versionAttribute;
        int loaded;
        bool rewritten;
    };
    // A version below 3 is rewritten, and so is a missing one ("") or a non-numeric one ("abc",
    // which loads as 0). Versions of 3 or more, such as 7, stay as written byte for byte.
    const Case cases[] = {{"settingsVersion=\"2\"", 2, true},
                          {"", 0, true},
                          {"settingsVersion=\"abc\"", 0, true},
                          {"settingsVersion=\"3\"", 3, false},
                          {"settingsVersion=\"7\"", 7, false}};

    const auto otherPresets = path("elsewhere/presets/");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.versionAttribute);
        // Each file carries a non-default presetsPath, so the test can tell a value that was read
        // and carried over from one replaced by the default.
        writeFile(juce::String(c.versionAttribute) + " presetsPath=\"" + otherPresets + "\"");
        const auto before = settingsFile().loadFileAsString();

        // A fresh object per case keeps one case's loaded values from leaking into the next.
        PluginSettings s;
        s.settingsFileName = "Quarrion.vls";
        s.readSettings();
        EXPECT_EQ(s.loadedSettingsVersion, c.loaded);
        EXPECT_EQ(s.presetsPath, otherPresets);

        if (c.rewritten)
        {
            const auto xml = readBack();
            ASSERT_NE(xml, nullptr);
            EXPECT_EQ(xml->getStringAttribute("settingsVersion"), "3");
            EXPECT_EQ(xml->getStringAttribute("presetsPath"), otherPresets);
            // samplesPath is absent from the hand-written file, so the rewrite fills it with the
            // default.
            EXPECT_EQ(xml->getStringAttribute("samplesPath"), path("Veltrano/Samples/Quarrion/"));
        }
        else
        {
            // Not rewritten: the file is compared as text with what the test wrote.
            EXPECT_EQ(settingsFile().loadFileAsString(), before);
        }
    }
}

TEST_F(SettingsFixture, LegacyFileIsReplacedByDefaults)
{
    // The root here is rootTag without its leading prefix, a legacy file. Its values,
    // newsfeedDisabled="1" among them, are discarded rather than read, and the file is replaced by
    // defaults under the current root.
    ASSERT_TRUE(settingsFile().replaceWithText(
        "<1833456461_Plugin_Settings pluginName=\"Quarrion\" settingsVersion=\"3\" "
        "presetsPath=\"/somewhere/old/\" newsfeedDisabled=\"1\"/>"));

    settings.readSettings();

    EXPECT_EQ(settings.presetsPath, path("Veltrano/Presets/Quarrion/"));
    EXPECT_FALSE(settings.newsfeedDisabled);
    const auto xml = readBack();
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), rootTag);
    EXPECT_EQ(xml->getStringAttribute("presetsPath"), path("Veltrano/Presets/Quarrion/"));
    EXPECT_EQ(xml->getStringAttribute("newsfeedDisabled"), "0");
}

TEST_F(SettingsFixture, TextThatIsNotUtf8IsNotReadAndLeftAlone)
{
    const auto otherPresets = path("elsewhere/presets/").toStdString();
    // Built as std::string and written with replaceWithData, so exactly these bytes reach the
    // file, invalid UTF-8 included.
    const auto document = [&](const std::string& irFiles)
    {
        return std::string("<") + rootTag +
               " pluginName=\"Quarrion\" settingsVersion=\"3\" presetsPath=\"" + otherPresets +
               "\" irFilesPath=\"" + irFiles + "\"/>";
    };
    struct Case
    {
        const char* name;
        std::string bytes;
        bool read;
    };
    // "\xc3\xa9" is a complete two-byte UTF-8 sequence, and a leading UTF-8 byte-order mark is
    // also accepted. "\xc3 " is a lead byte followed by a space, and "\xe9" alone is a Latin-1
    // byte. The last case cuts the document at 60 bytes and ends it with the first two bytes of a
    // four-byte sequence.
    const Case cases[] = {
        {"UTF-8", document("caf\xc3\xa9"), true},
        {"UTF-8 after a byte-order mark", "\xef\xbb\xbf" + document("x"), true},
        {"a sequence cut short", document("caf\xc3 x"), false},
        {"a Latin-1 byte", document("caf\xe9 du monde"), false},
        {"ending inside a sequence", document("x").substr(0, 60) + "\xf0\x9f", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(settingsFile().replaceWithData(c.bytes.data(), c.bytes.size()));

        PluginSettings s;
        s.settingsFileName = "Quarrion.vls";
        s.readSettings();
        // Whether the file was read shows only in presetsPath: a rejected file leaves the default
        // path.
        EXPECT_EQ(s.presetsPath == juce::String(otherPresets), c.read);
        juce::MemoryBlock after;
        ASSERT_TRUE(settingsFile().loadFileAsData(after));
        // The file stays byte for byte in every case. Valid files carry version 3, so nothing
        // prompts a rewrite, and invalid ones are not touched.
        EXPECT_EQ(std::string(static_cast<const char*>(after.getData()), after.getSize()), c.bytes)
            << "the file is left as it was";
    }
}

TEST_F(SettingsFixture, FilesThatAreNotThisProductsAreIgnoredAndLeftAlone)
{
    // settingsVersion="1" would force a rewrite if any of these files were accepted, so the
    // unchanged file shows each one was rejected.
    const juce::String other =
        "presetsPath=\"/other/\" settingsVersion=\"1\" newsfeedDisabled=\"1\"";
    // Each text fails one check. The cases are an extra letter in pluginName, pluginName in the
    // wrong case, no pluginName, another root, an empty file, plain text, unterminated XML, and
    // control bytes.
    const juce::String texts[] = {
        juce::String("<") + rootTag + " pluginName=\"Quarrionx\" " + other + "/>",
        juce::String("<") + rootTag + " pluginName=\"quarrion\" " + other + "/>",
        juce::String("<") + rootTag + " " + other + "/>",
        "<SomeOtherSettings pluginName=\"Quarrion\" " + other + "/>",
        "",
        "this is not XML at all",
        juce::String("<") + rootTag + " pluginName=\"Quarrion\" presetsPath=\"/other/",
        "\x01\x02<<>>&&; garbage",
    };

    for (const auto& text : texts)
    {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(settingsFile().replaceWithText(text));
        PluginSettings s;
        s.settingsFileName = "Quarrion.vls";
        s.readSettings();
        EXPECT_EQ(s.presetsPath, path("Veltrano/Presets/Quarrion/"));
        EXPECT_FALSE(s.newsfeedDisabled);
        // A rejected file leaves the current version in place, as when no file exists.
        EXPECT_EQ(s.loadedSettingsVersion, 3);
        // Unlike a missing file, a rejected one is not replaced with defaults.
        EXPECT_EQ(settingsFile().loadFileAsString(), text) << "not rewritten";
    }
}

TEST_F(SettingsFixture, ACommentNamingTheLegacyRootDoesNotMakeAFileLegacy)
{
    writeFile("settingsVersion=\"3\" presetsPath=\"/kept/\"");
    // The comment after the declaration holds the legacy root's name as text. The file must still
    // be judged by its real root element, so "/kept/" is read and the file is not replaced.
    const auto text = settingsFile().loadFileAsString().replace(
        "?>", "?><!-- was <1833456461_Plugin_Settings> -->");
    ASSERT_TRUE(settingsFile().replaceWithText(text));
    settings.readSettings();
    EXPECT_EQ(settings.presetsPath, "/kept/");
    EXPECT_TRUE(settingsFile().existsAsFile());
}

TEST_F(SettingsFixture, TagNameIsMatchedIgnoringCase)
{
    // The tag is in lower case, yet the file is read. pluginName, by contrast, must match case
    // exactly, as the previous test's "quarrion" shows.
    ASSERT_TRUE(settingsFile().replaceWithText(
        "<velplg_1833456461_plugin_settings pluginName=\"Quarrion\" settingsVersion=\"3\" "
        "presetsPath=\"/other/\"/>"));
    settings.readSettings();
    EXPECT_EQ(settings.presetsPath, "/other/");
}

TEST_F(SettingsFixture, SwitchesReadAsBooleans)
{
    struct Case
    {
        const char* text;
        bool expected;
    };
    // Every true case starts, after leading spaces, with 1, y or t in either case. Empty, "0",
    // "no" and "false" read as false.
    const Case cases[] = {{"yes", true}, {"", false},  {"1", true},   {"  true", true},
                          {"T", true},   {"0", false}, {"no", false}, {"false", false},
                          {"Y", true},   {" 1 ", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        writeFile(juce::String("settingsVersion=\"3\" newsfeedDisabled=\"") + c.text +
                  "\" usingLegacyParameters=\"" + c.text + "\"");
        PluginSettings s;
        s.settingsFileName = "Quarrion.vls";
        s.readSettings();
        EXPECT_EQ(s.newsfeedDisabled, c.expected);
        EXPECT_EQ(s.usingLegacyParameters, c.expected);
    }

    // When both attributes are absent they read as false. This uses the fixture's object, which
    // has not read any file before.
    writeFile("settingsVersion=\"3\"");
    settings.readSettings();
    EXPECT_FALSE(settings.newsfeedDisabled);
    EXPECT_FALSE(settings.usingLegacyParameters);
}

TEST_F(SettingsFixture, CustomSettingsAreReadAndWrittenBack)
{
    // Version 2 forces a rewrite. The OTHER child is ignored, and only the first CUSTOM_SETTINGS
    // is read, so z="4" is lost. The list comes to 5: a, b and the three MIDI entries appended
    // after them.
    writeFile("settingsVersion=\"2\"",
              "<OTHER c=\"9\"/><CUSTOM_SETTINGS a=\"1.5\" b=\"x\"/><CUSTOM_SETTINGS z=\"4\"/>");

    settings.readSettings();

    // An outdated file is written anew, with the MIDI numbers it lacked after its own.
    ASSERT_EQ(settings.customSettings.size(), 5);
    EXPECT_EQ(settings.customSettings[0].name, "a");
    EXPECT_DOUBLE_EQ(settings.customSettings[0].value, 1.5);
    // index follows the entry's position in the list.
    EXPECT_EQ(settings.customSettings[0].index, 0);
    EXPECT_EQ(settings.customSettings[1].name, "b");
    // "x" is not a number, so it reads as 0.0 and is written back as "0".
    EXPECT_DOUBLE_EQ(settings.customSettings[1].value, 0.0);
    EXPECT_EQ(settings.customSettings[1].index, 1);
    EXPECT_EQ(settings.customSettings[2].name, "MidiPowerCC");
    EXPECT_EQ(settings.customSettings[4].index, 4);

    const auto xml = readBack();
    ASSERT_NE(xml, nullptr);
    ASSERT_EQ(xml->getNumChildElements(), 1) << "only the custom settings are written";
    const auto* custom = xml->getChildByName("CUSTOM_SETTINGS");
    ASSERT_NE(custom, nullptr);
    ASSERT_EQ(custom->getNumAttributes(), 5);
    EXPECT_EQ(custom->getAttributeName(0), "a");
    EXPECT_EQ(custom->getAttributeValue(0), "1.5");
    EXPECT_EQ(custom->getAttributeName(1), "b");
    EXPECT_EQ(custom->getAttributeValue(1), "0");
}

TEST_F(SettingsFixture, WithoutACustomChildTheListIsKept)
{
    // A current file without a CUSTOM_SETTINGS child keeps whatever list the object already had.
    // Being current, it is not rewritten, so no MIDI defaults are added either.
    settings.customSettings.add({"kept", 2.0, 0});
    writeFile("settingsVersion=\"3\"");
    settings.readSettings();
    ASSERT_EQ(settings.customSettings.size(), 1);
    EXPECT_EQ(settings.customSettings[0].name, "kept");
}

TEST_F(SettingsFixture, SaveDialogStartsInUserOnlyWhenItIsAFolder)
{
    ASSERT_TRUE(presetsFolder.createDirectory());
    settings.readSettings();
    // Without a "User" folder the dialog starts in the presets folder itself. The full path has no
    // trailing "/", unlike presetsPath.
    EXPECT_EQ(settings.initialPresetFile, presetsFolder.getFullPathName());

    ASSERT_TRUE(presetsFolder.getChildFile("User").create()); // a file, not a folder
    settings.readSettings();
    EXPECT_EQ(settings.initialPresetFile, presetsFolder.getFullPathName());

    ASSERT_TRUE(presetsFolder.getChildFile("User").deleteFile());
    ASSERT_TRUE(presetsFolder.getChildFile("User").createDirectory());
    settings.readSettings();
    // The "User" subfolder is used only once it is a directory; a plain file of that name is
    // passed over.
    EXPECT_EQ(settings.initialPresetFile, presetsFolder.getChildFile("User").getFullPathName());
    EXPECT_FALSE(settings.initialPresetFile.endsWith("/"));
}

TEST_F(SettingsFixture, PresentAttributesAreTakenEvenWhenEmpty)
{
    // An attribute that is present but empty is taken as an empty string, not replaced by the
    // default; only absent attributes get defaults.
    writeFile("settingsVersion=\"3\" presetsPath=\"\" samplesPath=\"/s/\"");
    settings.readSettings();
    EXPECT_EQ(settings.presetsPath, "");
    EXPECT_EQ(settings.samplesPath, "/s/");
    EXPECT_EQ(settings.irFilesPath, path("Veltrano/IRs/Quarrion/")) << "missing: default";
    // With an empty presetsPath there is no folder to start in, so initialPresetFile is empty too.
    EXPECT_EQ(settings.initialPresetFile, "");
}

TEST_F(SettingsFixture, MissingSettingsFolderLeavesDefaultsAndCreatesNothing)
{
    // With the settings folder gone, readSettings keeps the defaults, creates neither folder nor
    // file, and a later writeSettings reports failure.
    ASSERT_TRUE(settingsFolder.deleteRecursively());

    settings.readSettings();

    EXPECT_EQ(settings.presetsPath, path("Veltrano/Presets/Quarrion/"));
    EXPECT_EQ(settings.loadedSettingsVersion, 3);
    EXPECT_FALSE(settingsFolder.exists());
    EXPECT_FALSE(settings.writeSettings());
}

TEST_F(SettingsFixture, SettingsFileNameThatIsAFolderIsLeftAlone)
{
    // A directory with the settings file's name is neither read nor removed; the defaults stay.
    ASSERT_TRUE(settingsFile().createDirectory());
    settings.readSettings();
    EXPECT_EQ(settings.presetsPath, path("Veltrano/Presets/Quarrion/"));
    EXPECT_TRUE(settingsFile().isDirectory());
}

TEST_F(SettingsFixture, FileIsWrittenWhereItIsReadWhateverTheSettingsFolderSays)
{
    // The settings folder named in the file holds only the newsfeed cache; the file itself
    // stays in the default folder, where the next start reads it. No folder is made.
    const auto elsewhere = path("no/such/folder/");
    // Version 1 forces a rewrite, and settingsPath names a folder that does not exist.
    writeFile("settingsVersion=\"1\" settingsPath=\"" + elsewhere + "\" presetsPath=\"/p/\"");

    settings.readSettings();

    EXPECT_EQ(settings.settingsPath, elsewhere);
    EXPECT_EQ(settings.presetsPath, "/p/");
    const auto xml = readBack();
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("settingsVersion"), "3") << "outdated: rewritten in place";
    EXPECT_EQ(xml->getStringAttribute("settingsPath"), elsewhere);
    // The rewrite goes to the file that was read and does not create the folder named in
    // settingsPath.
    EXPECT_FALSE(juce::File(elsewhere).exists());

    // A later save with yet another settings folder lands in the same file.
    const auto other = shared.getChildFile("Other");
    ASSERT_TRUE(other.createDirectory());
    // Pointing settingsPath at another existing folder and saving still writes the default file,
    // which the next instance then reads.
    settings.settingsPath = other.getFullPathName() + "/";
    settings.samplesPath = "/samples/";
    EXPECT_TRUE(settings.writeSettings());
    EXPECT_FALSE(other.getChildFile("Quarrion.vls").exists());

    PluginSettings next;
    next.settingsFileName = "Quarrion.vls";
    next.readSettings();
    EXPECT_EQ(next.settingsPath, other.getFullPathName() + "/");
    EXPECT_EQ(next.samplesPath, "/samples/");
    EXPECT_EQ(next.presetsPath, "/p/");
}

TEST_F(SettingsFixture, RelativeSettingsFolderIsNeverWritten)
{
    // An empty settingsPath would resolve against the working directory. The rewrite must leave a
    // file of that name there exactly as it found it, present or absent.
    writeFile("settingsVersion=\"1\" settingsPath=\"\"");
    const auto cwdFile = juce::File::getCurrentWorkingDirectory().getChildFile("Quarrion.vls");
    const bool existedBefore = cwdFile.exists();
    settings.readSettings();
    EXPECT_EQ(settings.settingsPath, "");
    EXPECT_EQ(cwdFile.exists(), existedBefore);
}

TEST_F(SettingsFixture, EnvironmentVariableReplacesTheSharedFolderUnlessATestSetsOne)
{
    // Keeps the variable's earlier value, or an absolute path that does not exist, and restores it
    // on the last line so the rest of the process keeps an isolated shared folder.
    const std::string isolated = std::getenv("QUARRION_SHARED_FOLDER") != nullptr
                                     ? std::getenv("QUARRION_SHARED_FOLDER")
                                     : "/nonexistent-quarrion-shared-folder";
    // With the test override cleared, getSharedFolder falls back to the environment variable.
    PluginSettings::setSharedFolderForTesting({});
    ::setenv("QUARRION_SHARED_FOLDER", shared.getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ(PluginSettings::getSharedFolder(), shared);
    EXPECT_EQ(PluginSettings::defaultPresetsPath(), path("Veltrano/Presets/Quarrion/"));

    ::setenv("QUARRION_SHARED_FOLDER", "relative/path", 1);
    // A relative path in the variable is not used: the common documents directory is returned,
    // just as when the variable is unset.
    EXPECT_EQ(PluginSettings::getSharedFolder(),
              juce::File::getSpecialLocation(juce::File::commonDocumentsDirectory));
    ::unsetenv("QUARRION_SHARED_FOLDER");
    EXPECT_EQ(PluginSettings::getSharedFolder(),
              juce::File::getSpecialLocation(juce::File::commonDocumentsDirectory));
    ::setenv("QUARRION_SHARED_FOLDER", isolated.c_str(), 1);
}

// The foot controller's numbers: a user's own from the file, the defaults where it has none, and
// off for anything that is no controller number.
TEST_F(SettingsFixture, MidiControllerNumbersComeFromTheCustomSettings)
{
    writeFile("settingsVersion=\"3\"",
              "<CUSTOM_SETTINGS MidiPowerCC=\"64\" MidiNextPresetCC=\"128\" other=\"5\"/>");
    settings.readSettings();
    // 64 from the file replaces the default 80. 128 lies outside the 0–127 MIDI controller range
    // and gives -1 (off). MidiPreviousPresetCC is absent, so the passed default 82 is returned.
    EXPECT_EQ(settings.midiController(PluginSettings::midiPowerSetting, 80), 64);
    EXPECT_EQ(settings.midiController(PluginSettings::midiNextPresetSetting, 81), -1);
    EXPECT_EQ(settings.midiController(PluginSettings::midiPreviousPresetSetting, 82), 82);
    // Any custom setting can be read this way, not only the three MIDI names.
    EXPECT_EQ(settings.midiController("other", 1), 5);
    settings.customSettings.add({"half", 3.5, 9});
    settings.customSettings.add({"negative", -1.0, 10});
    // Non-whole values such as 3.5, and negative ones such as -1.0, also give -1.
    EXPECT_EQ(settings.midiController("half", 1), -1);
    EXPECT_EQ(settings.midiController("negative", 1), -1);
    // A current file is not rewritten to add them.
    EXPECT_FALSE(settingsFile().loadFileAsString().contains("MidiPreviousPresetCC"));
}
