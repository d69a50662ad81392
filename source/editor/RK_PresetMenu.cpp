#include "editor/RK_PresetMenu.h"

#include "presets/PresetStore.h"
#include "settings/PluginSettings.h"

namespace veltrano
{

// Scans the preset folder for one popup. A tree of thousands of presets takes longer than a
// frame to read, so the message thread only builds the menu from the finished list.
class RK_PresetMenu::ScanThread : public juce::Thread
{
public:
    ScanThread(RK_PresetMenu& owner, int generationToReport, juce::File folderToScan)
        : juce::Thread("Preset scan")
        , menu(&owner)
        , generation(generationToReport)
        , folder(std::move(folderToScan))
    {
    }

    ~ScanThread() override
    {
        cancel = true;
        stopThread(10000);
    }

    void run() override
    {
        list = PresetList::scan(folder, PresetList::Limits{}, &cancel);
        if (cancel)
            return;
        juce::MessageManager::callAsync(
            [target = menu, id = generation]
            {
                if (target != nullptr)
                    target->scanFinished(id);
            });
    }

    PresetList list;
    std::atomic<bool> cancel{false};

private:
    juce::Component::SafePointer<RK_PresetMenu> menu;
    const int generation;
    const juce::File folder;
};

//==============================================================================
RK_PresetMenu::RK_PresetMenu(const juce::String& name)
    : RK_ComboBox(name)
    , revealFolder([](const juce::File& folder) { folder.revealToUser(); })
{
}

RK_PresetMenu::~RK_PresetMenu()
{
    // Joins a running scan before the component goes away.
    scanThread.reset();
}

bool RK_PresetMenu::keyPressed(const juce::KeyPress&)
{
    return false;
}

//==============================================================================
void RK_PresetMenu::showPopup()
{
    if (scanThread != nullptr)
        return;

    scanThread = std::make_unique<ScanThread>(*this, ++scanGeneration,
                                              PluginSettings::fileForPath(presetFolder));
    scanThread->startThread();
}

void RK_PresetMenu::scanFinished(int generation)
{
    if (scanThread == nullptr || generation != scanGeneration)
        return;

    const auto list = std::move(scanThread->list);
    scanThread.reset();
    takeList(list);

    if (!isShowing())
    {
        hidePopup();
        return;
    }
    openPopup(list);
}

void RK_PresetMenu::openPopup(const PresetList& list)
{
    juce::PopupMenu popup;
    popup.setLookAndFeel(&getLookAndFeel());
    addToMenu(popup, list.root, currentIndex);
    popup.addSeparator();

    juce::PopupMenu::Item openFolder("Open presets folder");
    openFolder.itemID = openFolderItemId;
    openFolder.action = [safe = juce::Component::SafePointer<RK_PresetMenu>(this)]
    {
        if (safe == nullptr)
            return;
        const auto folder = safe->folderToReveal();
        if (folder != juce::File() && safe->revealFolder)
            safe->revealFolder(folder);
    };
    popup.addItem(std::move(openFolder));
    lastPopup = popup;

    popup.showMenuAsync(
        juce::PopupMenu::Options()
            .withTargetComponent(this)
            .withItemThatMustBeVisible(currentIndex + 1)
            .withMinimumWidth(getWidth())
            .withMaximumNumColumns(1)
            .withStandardItemHeight(popupItemHeight),
        juce::ModalCallbackFunction::forComponent(presetMenuFinishedCallback, this));
}

void RK_PresetMenu::presetMenuFinishedCallback(int result, RK_PresetMenu* menu)
{
    if (menu == nullptr)
        return;
    // Clears the combo's open state, so the next click opens it again.
    menu->hidePopup();
    if (result <= 0)
        return;
    menu->selectIndex(result - 1);
}

juce::File RK_PresetMenu::folderToReveal() const
{
    const auto folder = PluginSettings::fileForPath(presetFolder);
    if (folder.isDirectory())
        return folder;
    const auto parent = folder.getParentDirectory();
    if (folder != juce::File() && parent.isDirectory())
        return parent;
    return {};
}

//==============================================================================
void RK_PresetMenu::addToMenu(juce::PopupMenu& popup, const PresetList::Node& folder,
                              int tickedIndex, int firstId)
{
    for (const auto& child : folder.children)
    {
        if (child.isFolder())
        {
            juce::PopupMenu sub;
            addToMenu(sub, child, tickedIndex, firstId);
            // JUCE shows an empty sub-menu as an entry that does not open.
            popup.addSubMenu(child.name, sub, true);
        }
        else
        {
            popup.addItem(firstId + child.presetIndex, child.name, true,
                          child.presetIndex + firstId - 1 == tickedIndex);
        }
    }
}

void RK_PresetMenu::scanFolder(juce::PopupMenu& popup, const juce::String& folder)
{
    const auto list = PresetList::scan(PluginSettings::fileForPath(folder));
    addToMenu(popup, list.root, currentIndex, itemCounter + 1);
    presetPaths.addArray(list.paths);
    presetNames.addArray(list.names);
    itemCounter += list.size();
}

void RK_PresetMenu::refreshList(const juce::String& folder)
{
    presetFolder = folder;
    takeList(PresetList::scan(PluginSettings::fileForPath(folder)));
}

void RK_PresetMenu::takeList(const PresetList& list)
{
    presetPaths = list.paths;
    presetNames = list.names;
    itemCounter = list.size();
}

//==============================================================================
juce::String RK_PresetMenu::currentName() const
{
    if (currentIndex == unlistedIndex)
        return unlistedName;
    return PresetSelection::entryAt(presetNames, currentIndex);
}

void RK_PresetMenu::showText(const juce::String& text, bool alwaysNotify)
{
    // juce::ComboBox notifies only when the text changes; two presets of the same name in
    // different folders must still load when one replaces the other.
    if (alwaysNotify && getText() == text)
        setText(text.isEmpty() ? " " : juce::String(), juce::dontSendNotification);
    setText(text, juce::sendNotificationAsync);
}

void RK_PresetMenu::setModified(bool modified)
{
    // The editor asks on every tick; a box that already shows it is not touched (setting a
    // combo box's text repaints it).
    const auto text = currentName() + (modified ? "*" : "");
    if (modified == isModified && getText() == text)
        return;
    isModified = modified;
    showText(text, false);
}

void RK_PresetMenu::selectIndex(int index)
{
    currentIndex = index;
    unlistedName.clear();
    isModified = false;
    showText(currentName(), true);
}

void RK_PresetMenu::selectUnlisted(const juce::String& name)
{
    currentIndex = unlistedIndex;
    unlistedName = name;
    isModified = false;
    showText(currentName(), true);
}

void RK_PresetMenu::selectPrevious()
{
    const int index = PresetSelection::previousIndex(currentIndex, presetPaths.size());
    if (index >= 0)
        selectIndex(index);
}

void RK_PresetMenu::selectNext()
{
    selectIndex(PresetSelection::nextIndex(currentIndex, presetPaths.size()));
}

void RK_PresetMenu::selectOnOpen(PresetStore& store, const juce::String& presetName,
                                 bool presetModified)
{
    const auto name = presetName.isEmpty() && store.lastPresetIndex == 0.0f
                          ? juce::String(PresetStore::initPresetName)
                          : presetName;
    const int index = presetNames.indexOf(name);
    if (index < 0)
    {
        // Nothing in the list is this preset: show its name and select no entry, so that the
        // sound playing stays and any entry can be chosen.
        store.lastPresetIndex = static_cast<float>(unlistedIndex);
        currentIndex = unlistedIndex;
        unlistedName = presetName; // never the "00 - INIT" looked for in its place
    }
    else
    {
        store.lastPresetIndex = static_cast<float>(index);
        currentIndex = index;
        unlistedName.clear();
    }
    setModified(presetModified);
}

void RK_PresetMenu::selectionChanged(PresetStore& store)
{
    store.menuSelectionChanged();
    setModified(store.presetModified.load());
}

} // namespace veltrano
