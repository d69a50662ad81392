#pragma once

#include "presets/PresetDialogs.h"
#include "presets/PresetList.h"
#include "presets/PresetMenuInterface.h"
#include "settings/PluginSettings.h"
#include "state/StateDocument.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace veltrano
{

// Preset files (".vlp", the state document as text) and the processor's preset bookkeeping:
// loading, the initial preset, and the save, delete and reset actions of the preset bar.
// Message thread only.
class PresetStore
{
public:
    PresetStore(StateDocument::Target& instance, PluginSettings& settings);
    ~PresetStore();

    static constexpr const char* presetExtension = ".vlp";
    static constexpr const char* initPresetName = "00 - INIT";
    // Preset documents are well under a kilobyte; anything this large is not one.
    static constexpr juce::int64 maximumPresetFileBytes = 1 << 20;

    static bool isPresetFile(const juce::File& file);

    // The state document a preset file holds, or nothing when the file is missing, larger than
    // a preset can be, not UTF-8, or holds no preset. Every reader of preset files goes here.
    static std::unique_ptr<juce::XmlElement> readPresetDocument(const juce::File& file);

    // Applies a preset file when it holds a state document; anything else is ignored.
    void loadPresetFile(const juce::String& path);

    // Looks for "00 - INIT" in the immediate sub-folders of the preset folder and loads it.
    void findInitialPreset();

    // Writes the current sound as a preset file; returns whether the file was written.
    bool writePresetFile(const juce::File& file);

    // The preset bar's actions; each asks through the dialogs and acts on the answer.
    void savePresetAs();
    void deleteCurrentPreset();
    void resetCurrentPreset();

    // The menu's selection changed: loads the selected entry unless it is the one loaded last.
    void menuSelectionChanged();
    // Loads a menu entry and makes it the current preset.
    void loadThroughMenu(int index, const juce::String& path);

    // The editor attaches its preset menu while it exists; actions still pending when it goes
    // away simply skip the menu update.
    void setMenu(PresetMenuInterface* menu) noexcept { presetMenu = menu; }
    // Likewise its surface for questions and messages; the dialogs show them there while it is
    // attached.
    void setDialogSurface(DialogSurface* surface);
    void setDialogs(std::unique_ptr<PresetDialogs> newDialogs);

    // The mark "*": whether any value presets recall differs from the preset in use (as it was
    // loaded, saved or reset). Sets presetModified to the answer and returns it.
    bool refreshModified();
    // A host state was restored (any thread); the preset it names is compared anew on the
    // message thread, through takeRestoredState.
    void hostStateRestored() noexcept { restoredState.store(true); }
    // On the message thread: whether a host state arrived since the last call. If one did, the
    // values of the preset file at `presetPath` (the current values when there is no such file)
    // are the ones the sound is compared with from now on.
    bool takeRestoredState(const juce::String& presetPath);

    // The host's programs: the presets in the preset menu's order, read when the store is set
    // up and again after a save, a delete or a change of the preset folder. Empty without
    // preset files.
    void refreshPrograms();
    // Rescans when the preset folder is no longer the one the programs were read from.
    void followPresetFolder();
    const PresetList& getPrograms() const noexcept { return programs; }
    // The program of the current preset: its place in the list (by its file when it was loaded
    // from one there, else by name), or 0.
    int currentProgram() const;
    // Loads program `index` as choosing it in the preset menu does; out of range does nothing.
    // Returns whether it loaded.
    bool selectProgram(int index);
    // The next (+1) or previous (-1) program from the current one, wrapping as the bar does.
    bool stepProgram(int direction);
    // Called after the program list changed (a save, a delete, another folder).
    std::function<void()> onProgramsChanged;

    juce::String currentPresetFile;
    juce::String initPresetFile;
    float lastPresetIndex = 0.0f;
    // The instance's mark, kept in its editor state so the editor shows it.
    std::atomic<bool>& presetModified;

private:
    void saveChosenFile(const juce::File& file);
    // The current values are the preset's: after a load, a save or a reset.
    void rememberPresetValues();
    void deleteConfirmed(const juce::String& path, int oldIndex);

    StateDocument::Target& instance;
    PluginSettings& settings;
    PresetMenuInterface* presetMenu = nullptr;
    DialogSurface* dialogSurface = nullptr;
    std::unique_ptr<PresetDialogs> dialogs;

    PresetList programs;
    juce::String programsFolder;

    StateDocument::Values presetValues{};
    bool presetValuesKnown = false;
    std::atomic<bool> restoredState{false};

    // Dialog answers arrive later; they check this token so that a store destroyed meanwhile
    // is never touched.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace veltrano
