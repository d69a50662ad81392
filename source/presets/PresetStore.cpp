#include "presets/PresetStore.h"

#include "presets/PedalPresetDialogs.h"
#include "state/XmlTextFormat.h"

#include <cmath>

namespace veltrano
{

PresetStore::PresetStore(StateDocument::Target& instanceToUse, PluginSettings& settingsToUse)
    : presetModified(instanceToUse.editorState().presetModified)
    , instance(instanceToUse)
    , settings(settingsToUse)
    , dialogs(std::make_unique<PedalPresetDialogs>())
{
}

PresetStore::~PresetStore()
{
    alive.reset();
}

void PresetStore::setDialogs(std::unique_ptr<PresetDialogs> newDialogs)
{
    if (newDialogs != nullptr)
        dialogs = std::move(newDialogs);
    dialogs->showOn(dialogSurface);
}

void PresetStore::setDialogSurface(DialogSurface* surface)
{
    dialogSurface = surface;
    dialogs->showOn(surface);
}

bool PresetStore::isPresetFile(const juce::File& file)
{
    return file.existsAsFile() && file.hasFileExtension(presetExtension);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> PresetStore::readPresetDocument(const juce::File& file)
{
    const auto text = veltrano::readTextFile(file, maximumPresetFileBytes);
    if (!text)
        return nullptr;

    auto element = StateDocument::parse(*text);
    if (element == nullptr || !element->getTagName().equalsIgnoreCase(StateDocument::tag))
        return nullptr;
    return element;
}

void PresetStore::loadPresetFile(const juce::String& path)
{
    if (const auto element = readPresetDocument(PluginSettings::fileForPath(path)))
    {
        StateDocument::read(*element, instance, StateDocument::Kind::presetFile);
        rememberPresetValues();
    }
}

void PresetStore::rememberPresetValues()
{
    presetValues = StateDocument::currentValues(instance);
    presetValuesKnown = true;
}

bool PresetStore::refreshModified()
{
    if (presetValuesKnown)
    {
        const auto now = StateDocument::currentValues(instance);
        bool differs = false;
        for (int i = 0; i < numParameters; ++i)
            differs = differs || (parameterTable[(size_t)i].recalledByPresets &&
                                  !(now[(size_t)i] == presetValues[(size_t)i]));
        presetModified = differs;
    }
    return presetModified.load();
}

bool PresetStore::takeRestoredState(const juce::String& presetPath)
{
    if (!restoredState.exchange(false))
        return false;
    // Compared as loading the file now would leave the sound: locked controls as they are.
    const auto element = presetPath.isNotEmpty()
                             ? readPresetDocument(PluginSettings::fileForPath(presetPath))
                             : nullptr;
    presetValues =
        element != nullptr
            ? StateDocument::valuesAfterReading(*element, instance, StateDocument::Kind::presetFile)
            : StateDocument::currentValues(instance);
    presetValuesKnown = true;
    return true;
}

void PresetStore::refreshPrograms()
{
    programsFolder = settings.presetsPath;
    programs = PresetList::scan(PluginSettings::fileForPath(programsFolder));
    if (onProgramsChanged)
        onProgramsChanged();
}

void PresetStore::followPresetFolder()
{
    if (settings.presetsPath != programsFolder)
        refreshPrograms();
}

int PresetStore::currentProgram() const
{
    const auto& name = instance.editorState().presetName;
    const int byFile = programs.paths.indexOf(currentPresetFile);
    if (byFile >= 0 && programs.names[byFile] == name)
        return byFile;
    return juce::jmax(0, programs.names.indexOf(name));
}

bool PresetStore::selectProgram(int index)
{
    if (!juce::isPositiveAndBelow(index, programs.size()))
        return false;
    const auto path = programs.paths[index];

    // Through the menu when an editor shows one, so its text and tick follow; the menu's list
    // may be older than the programs, so the entry is found by its file.
    int menuIndex = index;
    if (presetMenu != nullptr)
    {
        menuIndex = presetMenu->getPresetPaths().indexOf(path);
        if (menuIndex < 0)
        {
            presetMenu->refreshList(settings.presetsPath);
            menuIndex = presetMenu->getPresetPaths().indexOf(path);
        }
    }
    // Loaded here, before the menu's own notification arrives, which then finds it loaded.
    loadThroughMenu(menuIndex < 0 ? PresetMenuInterface::unlistedIndex : menuIndex, path);
    if (presetMenu != nullptr)
    {
        if (menuIndex >= 0)
            presetMenu->selectIndex(menuIndex);
        else
            presetMenu->selectUnlisted(instance.editorState().presetName);
    }
    return true;
}

bool PresetStore::stepProgram(int direction)
{
    const int count = programs.size();
    const int current = currentProgram();
    return selectProgram(direction < 0 ? PresetSelection::previousIndex(current, count)
                                       : PresetSelection::nextIndex(current, count));
}

void PresetStore::findInitialPreset()
{
    const auto root = PluginSettings::fileForPath(settings.presetsPath);
    if (root.isDirectory())
    {
        for (const auto& folder : root.findChildFiles(juce::File::findDirectories, false))
        {
            // Every file is looked at, so that an upper-case extension counts on every system.
            for (const auto& file : folder.findChildFiles(juce::File::findFiles, false))
                if (isPresetFile(file) && file.getFileNameWithoutExtension() == initPresetName)
                {
                    initPresetFile = file.getFullPathName();
                    break;
                }
            if (initPresetFile.isNotEmpty())
                break;
        }
    }

    if (initPresetFile.isNotEmpty())
        loadPresetFile(initPresetFile);
    lastPresetIndex = 0.0f;
    rememberPresetValues();
}

bool PresetStore::writePresetFile(const juce::File& file)
{
    // JUCE's replace-by-rename would remove an empty folder of that name.
    if (file == juce::File() || file.isDirectory())
        return false;

    juce::XmlElement element(StateDocument::tag);
    StateDocument::write(element, instance, StateDocument::Kind::presetFile);
    return element.writeTo(file, fileTextFormat());
}

//==============================================================================
void PresetStore::savePresetAs()
{
    std::weak_ptr<bool> token = alive;
    dialogs->askSaveFile("Save Preset", PluginSettings::fileForPath(currentPresetFile),
                         juce::String("*") + presetExtension,
                         [this, token](const juce::File& chosen)
                         {
                             if (!token.expired() && chosen != juce::File())
                                 saveChosenFile(chosen);
                         });
}

void PresetStore::saveChosenFile(const juce::File& chosen)
{
    // Some platforms' save dialogs return the name exactly as typed; a file without the
    // extension would never be listed again.
    const auto file = chosen.hasFileExtension(presetExtension)
                          ? chosen
                          : chosen.getSiblingFile(chosen.getFileName() + presetExtension);
    // The document records the name it is saved under, so the name changes first; a failed
    // write puts it back and says so instead of looking saved.
    const auto previousName = instance.editorState().presetName;
    instance.editorState().presetName = file.getFileNameWithoutExtension();

    if (!writePresetFile(file))
    {
        instance.editorState().presetName = previousName;
        dialogs->inform("Save Preset",
                        "The preset could not be saved to " + file.getFullPathName() + ".");
        return;
    }

    currentPresetFile = file.getFullPathName();
    rememberPresetValues();
    presetModified = false;
    refreshPrograms();

    if (presetMenu != nullptr)
    {
        presetMenu->refreshList(settings.presetsPath);
        // Found by its path, so a preset of the same name elsewhere is never taken for it.
        // A file outside the preset folder is not in the list: selecting an entry in its place
        // would load that entry over the sound just saved.
        const int index = presetMenu->getPresetPaths().indexOf(currentPresetFile);
        if (index >= 0)
        {
            presetMenu->selectIndex(index);
        }
        else
        {
            lastPresetIndex = (float)PresetMenuInterface::unlistedIndex;
            presetMenu->selectUnlisted(instance.editorState().presetName);
        }
    }
}

void PresetStore::deleteCurrentPreset()
{
    const int index = presetMenu != nullptr ? presetMenu->getCurrentIndex() : -1;
    const auto path = presetMenu != nullptr
                          ? PresetSelection::entryAt(presetMenu->getPresetPaths(), index)
                          : juce::String();
    const auto name = PluginSettings::fileForPath(path).getFileNameWithoutExtension();

    std::weak_ptr<bool> token = alive;
    dialogs->confirm("Delete preset", "Do you want to permanently delete " + name + "?",
                     [this, token, path, index](bool confirmed)
                     {
                         if (!token.expired() && confirmed)
                             deleteConfirmed(path, index);
                     });
}

void PresetStore::deleteConfirmed(const juce::String& path, int oldIndex)
{
    // Only ever a file: a folder of that name is left alone and counts as a failed deletion.
    const auto file = PluginSettings::fileForPath(path);
    if (file.isDirectory() || !file.deleteFile())
        return;
    refreshPrograms();

    if (presetMenu == nullptr)
        return;

    presetMenu->refreshList(settings.presetsPath);
    const int newIndex =
        PresetSelection::previousIndex(oldIndex, presetMenu->getPresetPaths().size());
    if (newIndex >= 0)
        presetMenu->selectIndex(newIndex);
}

void PresetStore::resetCurrentPreset()
{
    // A preset shown by name only, outside the list, is reloaded from where it was saved.
    const int index = presetMenu != nullptr ? presetMenu->getCurrentIndex() : 0;
    const auto path = presetMenu == nullptr ? juce::String()
                      : index == PresetMenuInterface::unlistedIndex
                          ? currentPresetFile
                          : PresetSelection::entryAt(presetMenu->getPresetPaths(), index);
    const auto name = PluginSettings::fileForPath(path).getFileNameWithoutExtension();
    const auto message =
        name.isNotEmpty()
            ? "Do you want to reload the preset " + name +
                  " from its file? Changes made since it was loaded will be lost."
            : juce::String("Do you want to reload the current preset from its file? Changes "
                           "made since it was loaded will be lost.");

    std::weak_ptr<bool> token = alive;
    dialogs->confirm("Reset preset", message,
                     [this, token, path](bool confirmed)
                     {
                         if (token.expired() || !confirmed)
                             return;
                         loadPresetFile(path);
                         presetModified = false;
                         if (presetMenu != nullptr)
                             presetMenu->setModified(false);
                     });
}

//==============================================================================
void PresetStore::menuSelectionChanged()
{
    if (presetMenu == nullptr)
        return;

    const int index = presetMenu->getCurrentIndex();
    if (lastPresetIndex != static_cast<float>(index))
        loadThroughMenu(index, PresetSelection::entryAt(presetMenu->getPresetPaths(), index));
}

void PresetStore::loadThroughMenu(int index, const juce::String& path)
{
    loadPresetFile(path);
    currentPresetFile = path;
    lastPresetIndex = static_cast<float>(index);
    presetModified = false;
}

} // namespace veltrano
