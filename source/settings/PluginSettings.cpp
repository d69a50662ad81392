#include "settings/PluginSettings.h"
#include "state/XmlTextFormat.h"

#include <algorithm>
#include <cmath>

namespace veltrano
{

namespace
{
const juce::String makerFolderName = "Veltrano";

// Replaces the shared folder in tests; empty in the plug-in.
juce::String& sharedFolderOverride()
{
    static juce::String path;
    return path;
}

// The name of a document's root element as written: the first tag that is not a declaration,
// instruction or comment.
juce::String rootTagOf(const juce::String& text)
{
    for (auto at = text.indexOfChar('<'); at >= 0; at = text.indexOfChar(at + 1, '<'))
    {
        if (text.substring(at, at + 4) == "<!--")
        {
            const auto close = text.indexOf(at + 4, "-->");
            if (close < 0)
                return {};
            at = close;
            continue;
        }
        const auto next = text[at + 1];
        if (next == '?' || next == '!')
            continue;
        auto end = at + 1;
        while (end < text.length() && !juce::CharacterFunctions::isWhitespace(text[end]) &&
               text[end] != '/' && text[end] != '>')
            ++end;
        return text.substring(at + 1, end);
    }
    return {};
}

juce::String makerFolder()
{
    return PluginSettings::getSharedFolder().getFullPathName() + "/" + makerFolderName;
}

} // namespace

const juce::String PluginSettings::productName = "Quarrion";
const juce::String PluginSettings::legacySettingsRootTag =
    juce::String("1833456461") + "_Plugin_Settings";
const juce::String PluginSettings::settingsRootTag = "VELPLG_" + legacySettingsRootTag;
const juce::String PluginSettings::customSettingsTag = "CUSTOM_SETTINGS";

//==============================================================================
void PluginSettings::setSharedFolderForTesting(const juce::File& folder)
{
    sharedFolderOverride() = folder.getFullPathName();
}

juce::File PluginSettings::getSharedFolder()
{
    if (sharedFolderOverride().isNotEmpty())
        return juce::File(sharedFolderOverride());

    const auto fromEnvironment =
        juce::SystemStats::getEnvironmentVariable("QUARRION_SHARED_FOLDER", {});
    if (juce::File::isAbsolutePath(fromEnvironment))
        return juce::File(fromEnvironment);

    return juce::File::getSpecialLocation(juce::File::commonDocumentsDirectory);
}

juce::String PluginSettings::defaultSettingsPath()
{
    return makerFolder() + "/Settings/";
}

juce::String PluginSettings::defaultPresetsPath()
{
    return makerFolder() + "/Presets/" + productName + "/";
}

juce::String PluginSettings::defaultSamplesPath()
{
    return makerFolder() + "/Samples/" + productName + "/";
}

juce::String PluginSettings::defaultIrFilesPath()
{
    return makerFolder() + "/IRs/" + productName + "/";
}

juce::File PluginSettings::fileForPath(const juce::String& path)
{
    if (path.isEmpty())
        return {};
    if (juce::File::isAbsolutePath(path))
        return juce::File(path);
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

//==============================================================================
void PluginSettings::setDefaults()
{
    settingsPath = defaultSettingsPath();
    presetsPath = defaultPresetsPath();
    samplesPath = defaultSamplesPath();
    irFilesPath = defaultIrFilesPath();
    loadedSettingsVersion = currentSettingsVersion;
}

void PluginSettings::readSettings()
{
    // A legacy file is deleted and the read starts over; the second pass finds no file.
    for (int pass = 0; pass < 2; ++pass)
    {
        setDefaults();
        const auto file = settingsFile();

        // A file this program writes anew carries the MIDI controller numbers, so a user finds
        // them there to change; a current file without them is left alone (defaults apply).
        if (settingsFileName.isEmpty() || !file.exists())
        {
            addMissingMidiSettings();
            writeSettings();
            break;
        }

        if (readFile(file))
            continue;

        if (loadedSettingsVersion < currentSettingsVersion)
        {
            addMissingMidiSettings();
            writeSettings();
        }
        break;
    }

    if (presetsPath.isEmpty())
    {
        initialPresetFile = {};
        return;
    }

    const auto userFolder = fileForPath(presetsPath + "User/");
    initialPresetFile = userFolder.isDirectory() ? userFolder.getFullPathName()
                                                 : fileForPath(presetsPath).getFullPathName();
}

bool PluginSettings::readFile(const juce::File& file)
{
    // A folder or a file that does not parse counts as a file of another kind: defaults stay.
    if (!file.existsAsFile())
        return false;

    const auto text = readTextFile(file, maximumSettingsFileBytes);
    if (!text || !xmlTextIsSafeToParse(*text))
        return false;

    // The legacy root name starts with a digit, which is no XML name: it is recognised before
    // parsing, where JUCE would refuse it.
    if (rootTagOf(*text).equalsIgnoreCase(legacySettingsRootTag))
        return file.deleteFile();

    const auto root = juce::parseXML(*text);
    if (root == nullptr || !xmlNumbersAreSafeToRead(*root))
        return false;

    // Compared ignoring case without hasTagName, which objects to any difference in case.
    if (root->getTagName().equalsIgnoreCase(settingsRootTag))
    {
        if (root->getStringAttribute("pluginName") != productName)
            return false; // another product's file: ignored and left alone

        loadedSettingsVersion = root->getStringAttribute("settingsVersion").getIntValue();
        presetsPath = root->getStringAttribute("presetsPath", presetsPath);
        samplesPath = root->getStringAttribute("samplesPath", samplesPath);
        settingsPath = root->getStringAttribute("settingsPath", settingsPath);
        irFilesPath = root->getStringAttribute("irFilesPath", irFilesPath);
        newsfeedDisabled = root->getBoolAttribute("newsfeedDisabled", false);
        usingLegacyParameters = root->getBoolAttribute("usingLegacyParameters", false);
        readCustomSettings(*root);
        return false;
    }

    return false;
}

void PluginSettings::readCustomSettings(const juce::XmlElement& root)
{
    const auto* custom = root.getChildByName(customSettingsTag);
    if (custom == nullptr)
        return;

    customSettings.clearQuick();
    for (int i = 0; i < custom->getNumAttributes(); ++i)
        customSettings.add(
            {custom->getAttributeName(i), custom->getAttributeValue(i).getDoubleValue(), i});
}

bool PluginSettings::addMissingMidiSettings()
{
    bool added = false;
    const std::pair<const char*, int> defaults[] = {
        {midiPowerSetting, defaultMidiPowerController},
        {midiNextPresetSetting, defaultMidiNextPresetController},
        {midiPreviousPresetSetting, defaultMidiPreviousPresetController}};
    for (const auto& [name, number] : defaults)
    {
        const bool present = std::any_of(customSettings.begin(), customSettings.end(),
                                         [&](const CustomSetting& s) { return s.name == name; });
        if (!present)
        {
            customSettings.add({name, (double)number, customSettings.size()});
            added = true;
        }
    }
    return added;
}

int PluginSettings::midiController(const juce::String& name, int fallback) const
{
    for (const auto& setting : customSettings)
        if (setting.name == name)
            return setting.value >= 0.0 && setting.value <= 127.0 &&
                           setting.value == std::floor(setting.value)
                       ? (int)setting.value
                       : -1;
    return fallback;
}

juce::File PluginSettings::settingsFile() const
{
    // Only a file name below an absolute folder: never a file in the working directory.
    const auto path = defaultSettingsPath() + settingsFileName;
    if (settingsFileName.isEmpty() || !juce::File::isAbsolutePath(path))
        return {};
    return juce::File(path);
}

bool PluginSettings::writeSettings() const
{
    const auto file = settingsFile();
    if (file == juce::File())
        return false;

    juce::XmlElement root(settingsRootTag);
    root.setAttribute("pluginName", productName);
    root.setAttribute("settingsVersion", currentSettingsVersion);
    root.setAttribute("presetsPath", presetsPath);
    root.setAttribute("samplesPath", samplesPath);
    root.setAttribute("settingsPath", settingsPath);
    root.setAttribute("irFilesPath", irFilesPath);
    root.setAttribute("newsfeedDisabled", newsfeedDisabled ? 1 : 0);
    root.setAttribute("usingLegacyParameters", usingLegacyParameters ? 1 : 0);

    if (!customSettings.isEmpty())
    {
        auto* custom = root.createNewChildElement(customSettingsTag);
        for (const auto& setting : customSettings)
            if (juce::XmlElement::isValidXmlName(setting.name))
                custom->setAttribute(setting.name, juce::String(setting.value));
    }

    // JUCE's replace-by-rename would remove an empty folder of that name.
    if (file.isDirectory())
        return false;
    return root.writeTo(file, fileTextFormat());
}

} // namespace veltrano
