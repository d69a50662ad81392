#pragma once

#include "editor/widgets/RK_ComboBox.h"
#include "presets/PresetList.h"
#include "presets/PresetMenuInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace veltrano
{
class PresetStore;

// The preset selector of the preset bar: shows the current preset's name, with "*" while the
// sound differs from it, and on a click lists every preset below the preset folder as a tree of
// sub-menus. Keeps the presets' names and paths in menu order for the bar's buttons and the
// preset actions. Its own item list stays empty: the text is set directly, and every change of
// the selection reaches the editor as an asynchronous change notification.
class RK_PresetMenu : public RK_ComboBox, public PresetMenuInterface
{
public:
    explicit RK_PresetMenu(const juce::String& name = "presetMenu");
    ~RK_PresetMenu() override;

    // The selection changes only through the popup and the bar's buttons.
    bool keyPressed(const juce::KeyPress&) override;
    // Scans the preset folder off the message thread, then opens the popup.
    void showPopup() override;

    // Adds one folder's presets to the popup and to the lists (a scan on the calling thread).
    void scanFolder(juce::PopupMenu& popup, const juce::String& folder);

    int getCurrentIndex() const override { return currentIndex; }
    const juce::StringArray& getPresetPaths() const override { return presetPaths; }
    const juce::StringArray& getPresetNames() const override { return presetNames; }
    void refreshList(const juce::String& folder) override;
    void setModified(bool modified) override;
    void selectIndex(int index) override;
    void selectUnlisted(const juce::String& name) override;

    // Closes the popup state (so the combo opens again) and selects the chosen preset.
    static void presetMenuFinishedCallback(int result, RK_PresetMenu* menu);

    // The bar's previous and next buttons: step through the list with wrap-around.
    void selectPrevious();
    void selectNext();

    // When an editor opens, after refreshList: shows the instance's preset without loading it.
    // An instance that never loaded a preset through the menu shows "00 - INIT"; a name not in
    // the list is shown as it is, with no entry selected.
    void selectOnOpen(PresetStore& store, const juce::String& presetName, bool presetModified);

    // The editor's change notification: loads the selected preset unless it is the one loaded
    // last, then shows the mark as the store has it (so choosing the current preset again
    // keeps the mark of a changed sound).
    void selectionChanged(PresetStore& store);

    // The popup's content for a scan: a sub-menu per folder, an item with the ID
    // firstId + index per preset, the preset at `tickedIndex` ticked.
    static void addToMenu(juce::PopupMenu& popup, const PresetList::Node& folder, int tickedIndex,
                          int firstId = 1);

    // The item that reveals the preset folder. JUCE refuses the ID 0, and preset items count up
    // from 1, so a negative ID can never be taken for a preset.
    static constexpr int openFolderItemId = -1;
    static constexpr int popupItemHeight = 20;

    // Reveals a folder in the platform's file browser (tests replace it).
    std::function<void(const juce::File&)> revealFolder;
    // The folder that "Open presets folder" shows: the preset folder, or its parent when the
    // folder is missing; an empty File when neither exists.
    juce::File folderToReveal() const;

    // Whether the scan for a popup is still running.
    bool isScanning() const noexcept { return scanThread != nullptr; }
    // The popup built last, for tests.
    const juce::PopupMenu& getLastPopup() const noexcept { return lastPopup; }

    int currentIndex = 1;
    juce::String presetFolder;
    int itemCounter = 0;
    juce::StringArray presetPaths;
    juce::StringArray presetNames;
    bool isModified = false;
    // The name shown while no entry is selected (unlistedIndex).
    juce::String unlistedName;

private:
    class ScanThread;

    void takeList(const PresetList& list);
    void showText(const juce::String& text, bool alwaysNotify);
    void scanFinished(int generation);
    void openPopup(const PresetList& list);
    juce::String currentName() const;

    std::unique_ptr<ScanThread> scanThread;
    int scanGeneration = 0;
    juce::PopupMenu lastPopup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RK_PresetMenu)
};

} // namespace veltrano
