#pragma once

#include <juce_core/juce_core.h>

namespace veltrano
{

// A named numeric value kept in the settings file for settings this product does not know.
struct CustomSetting
{
    juce::String name;
    double value = 0.0;
    int index = 0;
};

// The settings record: the maker's folder tree below the machine-wide shared documents folder,
// the product's settings file in it, two switches and the custom settings. Message thread only.
class PluginSettings
{
public:
    // Sets the folder the maker's tree lives in, for tests; an empty File restores the real one.
    static void setSharedFolderForTesting(const juce::File& folder);

    // The machine-wide shared documents folder ("/Users/Shared" on macOS, "/opt" on Linux).
    // The environment variable QUARRION_SHARED_FOLDER replaces it: that is a test seam, so that a
    // host-level test can load the built plug-in against a temporary tree. Nothing else sets it.
    static juce::File getSharedFolder();

    // Folder paths derived from the shared folder, each ending in "/".
    static juce::String defaultSettingsPath();
    static juce::String defaultPresetsPath();
    static juce::String defaultSamplesPath();
    static juce::String defaultIrFilesPath();

    // A path as the file system sees it: empty stays empty, a relative path is taken from the
    // working directory (so no absolute-path assertion fires on a hand-edited file).
    static juce::File fileForPath(const juce::String& path);

    static const juce::String settingsRootTag;       // "VELPLG_1833456461_Plugin_Settings"
    static const juce::String legacySettingsRootTag; // "1833456461_Plugin_Settings"
    static const juce::String customSettingsTag;     // "CUSTOM_SETTINGS"
    static const juce::String productName;           // "Quarrion"
    // A settings file is well under a kilobyte; a larger one is not read.
    static constexpr juce::int64 maximumSettingsFileBytes = 1 << 20;

    // Reads the settings file from the default settings folder, replacing a legacy file and
    // rewriting an outdated or missing one. Computes initialPresetFile at the end.
    void readSettings();

    // Writes the file where readSettings reads it, the default settings folder, whatever
    // settingsPath says (that folder only holds the newsfeed cache); returns whether the file
    // was written. Creates no folder.
    bool writeSettings() const;

    // Where the settings file is read and written.
    juce::File settingsFile() const;

    juce::String settingsFileName;
    const int currentSettingsVersion = 3;
    int loadedSettingsVersion = 0;

    juce::String settingsPath;
    juce::String presetsPath;
    juce::String samplesPath;
    juce::String irFilesPath;
    bool newsfeedDisabled = false;
    bool usingLegacyParameters = false;
    juce::Array<CustomSetting> customSettings;

    // The MIDI control changes of a foot controller, kept as custom settings so that a user can
    // give them other numbers (0 to 127; any other value switches one off). Missing ones are
    // added with these defaults whenever the file is written anew (missing or outdated).
    static constexpr const char* midiPowerSetting = "MidiPowerCC";
    static constexpr const char* midiNextPresetSetting = "MidiNextPresetCC";
    static constexpr const char* midiPreviousPresetSetting = "MidiPreviousPresetCC";
    static constexpr int defaultMidiPowerController = 80;
    static constexpr int defaultMidiNextPresetController = 81;
    static constexpr int defaultMidiPreviousPresetController = 82;
    // A custom setting's value as a controller number: `fallback` when it is missing, -1 when
    // it is no whole number from 0 to 127.
    int midiController(const juce::String& name, int fallback) const;

    // Where the save dialog starts: presetsPath + "User/" when that is a folder, else presetsPath,
    // without a trailing slash.
    juce::String initialPresetFile;

private:
    void setDefaults();
    // Returns true when the file was a legacy one and has been deleted.
    bool readFile(const juce::File& file);
    void readCustomSettings(const juce::XmlElement& root);
    // Adds the MIDI controller settings the record lacks; returns whether it added any.
    bool addMissingMidiSettings();
};

} // namespace veltrano
