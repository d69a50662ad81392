/*
 * Builds the settings window. pathSetting rows show a folder read-only, with a button that opens a
 * folder chooser and a warning colour for a missing folder. SettingsGUI gathers four rows, two
 * toggles, Save and Cancel, and edits the shared PluginSettings record through a pointer: Save
 * copies the controls into it and writes the file, rolling back on failure. RK_SettingsWindow owns
 * the content and a document window that only hides on close, attaching the content without
 * ownership when it opens, so the controls keep the user's values between openings.
 */
#include "settings/RK_SettingsWindow.h"
#include "state/JuceCompat.h"

#include <tuple>

namespace veltrano
{
namespace
{
// Background of both the rows and the whole content, so the rows blend into the panel.
const juce::Colour panelColour(0xff393a3c);

// Gives a label white, non-editable text; the editing colours are set anyway so an editor never
// shows the default look.
void styleLabel(juce::Label& label, const juce::String& text, juce::Font font,
                juce::Justification justification)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(font);
    label.setJustificationType(justification);
    label.setEditable(false, false, false);
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    label.setColour(juce::Label::textWhenEditingColourId, juce::Colours::black);
    label.setColour(juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
}
} // namespace

//==============================================================================
const juce::Colour pathSetting::missingPathColour(0xffff8a80);

pathSetting::pathSetting(const juce::String& caption, const juce::String& initialPath)
{
    styleLabel(pathLabel, caption, defaultFont(15.0f, juce::Font::bold),
               juce::Justification::centredLeft);
    pathLabel.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible(pathLabel);

    // The user selects and copies a path here but cannot type one.
    pathField.setMultiLine(false);
    pathField.setReturnKeyStartsNewLine(false);
    pathField.setReadOnly(true);
    pathField.setCaretVisible(false);
    pathField.setScrollbarsShown(false);
    pathField.setPopupMenuEnabled(true);
    addAndMakeVisible(pathField);

    chooseButton.setButtonText("...");
    chooseButton.addListener(this);
    addAndMakeVisible(chooseButton);

    // The chooser is kept in a member because launchAsync returns at once and the dialog lives
    // only as long as its FileChooser; it starts in the user's home folder and asks for the native
    // dialog.
    chooseFolder = [this](std::function<void(const juce::File&)> onChosen)
    {
        chooser = std::make_unique<juce::FileChooser>(
            "Select new path...", juce::File::getSpecialLocation(juce::File::userHomeDirectory),
            juce::String(), true, false, nullptr);
        chooser->launchAsync(juce::FileBrowserComponent::openMode |
                                 juce::FileBrowserComponent::canSelectDirectories,
                             [onChosen = std::move(onChosen)](const juce::FileChooser& fc)
                             { onChosen(fc.getResult()); });
    };

    // Setting the path before any opening already computes the missing mark for the record's
    // value.
    setPath(initialPath);
    setSize(400, 30);
}

pathSetting::~pathSetting()
{
    chooseButton.removeListener(this);
}

void pathSetting::paint(juce::Graphics& g)
{
    g.fillAll(panelColour);
}

void pathSetting::resized()
{
    // Fixed positions inside the 400 x 30 row: caption 8 to 72, field 80 to 320, button 336 to
    // 367.
    pathLabel.setBounds(8, 8, 64, 24);
    pathField.setBounds(80, 8, 240, 24);
    chooseButton.setBounds(336, 8, 31, 24);
}

void pathSetting::buttonClicked(juce::Button* button)
{
    // Tests may clear chooseFolder; the click is then ignored.
    if (button != &chooseButton || !chooseFolder)
        return;

    // The chooser calls back later, possibly after the row is gone; the SafePointer then reads
    // null and nothing is touched.
    chooseFolder(
        [safe = juce::Component::SafePointer<pathSetting>(this)](const juce::File& folder)
        {
            // An empty File means the dialog was cancelled, so the old path stays.
            if (safe == nullptr || folder == juce::File())
                return;
            const auto full = folder.getFullPathName();
            // Keeps the record's convention of a trailing slash, e.g. "/Users/Shared/Presets"
            // becomes "/Users/Shared/Presets/".
            safe->setPath(full.endsWith("/") ? full : full + "/");
        });
}

void pathSetting::setPath(const juce::String& newPath)
{
    // This member, not the field's text, is what SettingsGUI::save copies into the record.
    path = newPath;
    pathField.setText(path, true);
    updateMissingMark();
}

void pathSetting::updateMissingMark()
{
    // An empty path maps to an empty File, which is no directory, so an unset path is marked
    // missing too.
    missing = !PluginSettings::fileForPath(path).isDirectory();
    // applyColourToAllText recolours the text already shown; the field colour covers new text.
    const auto colour =
        missing ? missingPathColour : getLookAndFeel().findColour(juce::TextEditor::textColourId);
    pathField.setColour(juce::TextEditor::textColourId, colour);
    pathField.applyColourToAllText(colour, true);
    // The missing state is also given as the field's description, not only as a colour.
    pathField.setDescription(missing ? "This folder does not exist" : juce::String());
}

//==============================================================================
const juce::String SettingsGUI::restartNote = "(Please restart the plugin after saving)";
const juce::String SettingsGUI::writeFailedNote =
    "Could not save: the settings folder is missing or read-only";

// The rows and toggles start from the record's values; the toggles are set without notification,
// so nothing reacts to this initial state.
SettingsGUI::SettingsGUI(PluginSettings& settingsToEdit)
    : settings(&settingsToEdit)
    , settingsRow("Settings:", settingsToEdit.settingsPath)
    , presetsRow("Presets:", settingsToEdit.presetsPath)
    , samplesRow("Samples:", settingsToEdit.samplesPath)
    , irRow("IR:", settingsToEdit.irFilesPath)
    , saveButton("saveButton")
    , cancelButton("cancelButton")
{
    styleLabel(headingLabel, "PATHS", defaultFont(12.0f, juce::Font::bold),
               juce::Justification::centred);
    addAndMakeVisible(headingLabel);

    noteLabel.setName("noteLabel");
    styleLabel(noteLabel, restartNote, defaultFont(10.0f, juce::Font::italic),
               juce::Justification::centred);
    addAndMakeVisible(noteLabel);

    for (auto* row : {&settingsRow, &presetsRow, &samplesRow, &irRow})
        addAndMakeVisible(row);

    legacyToggle.setButtonText("Use Legacy Parameters");
    legacyToggle.setClickingTogglesState(true);
    legacyToggle.setToggleState(settingsToEdit.usingLegacyParameters, juce::dontSendNotification);
    addAndMakeVisible(legacyToggle);

    newsfeedToggle.setButtonText("Disable Newsfeed");
    newsfeedToggle.setClickingTogglesState(true);
    newsfeedToggle.setToggleState(settingsToEdit.newsfeedDisabled, juce::dontSendNotification);
    addAndMakeVisible(newsfeedToggle);

    saveButton.setButtonText("Save");
    cancelButton.setButtonText("Cancel");
    for (auto* button : {&saveButton, &cancelButton})
    {
        button->addListener(this);
        addAndMakeVisible(button);
    }

    // The default box has no callback: the message needs no answer.
    showMessage = [](const juce::String& title, const juce::String& message)
    {
        juce::NativeMessageBox::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, title,
                                                    message, nullptr);
    };

    setSize(RK_SettingsWindow::contentWidth, RK_SettingsWindow::contentHeight);
}

SettingsGUI::~SettingsGUI()
{
    saveButton.removeListener(this);
    cancelButton.removeListener(this);
}

void SettingsGUI::paint(juce::Graphics& g)
{
    g.fillAll(panelColour);
}

void SettingsGUI::resized()
{
    headingLabel.setBounds(0, 10, getWidth(), 15);
    noteLabel.setBounds(0, 25, getWidth(), 15);
    // Rows stack 30 pixels apart from y = 50: 50, 80, 110 and 140, the last ending at 170 above
    // the toggles at 190.
    int k = 0;
    for (auto* row : {&settingsRow, &presetsRow, &samplesRow, &irRow})
        row->setTopLeftPosition(0, 50 + 30 * k++);
    legacyToggle.setBounds(10, 190, 200, 20);
    newsfeedToggle.setBounds(10, 220, 200, 20);
    saveButton.setBounds(110, 260, 80, 24);
    // Cancel sits 90 pixels right of Save's left edge, at x = 200, leaving a 10-pixel gap.
    cancelButton.setBounds(saveButton.getX() + 90, 260, 80, 24);
}

void SettingsGUI::buttonClicked(juce::Button* button)
{
    if (button == &saveButton)
        save();
    else if (button == &cancelButton)
        hideWindow(); // the rows keep what the user chose; a later save writes it
}

void SettingsGUI::save()
{
    // A snapshot of every field the window edits, so a failed write can put the record back
    // exactly.
    const auto before = std::make_tuple(
        settings->settingsPath, settings->presetsPath, settings->samplesPath, settings->irFilesPath,
        settings->newsfeedDisabled, settings->usingLegacyParameters);

    settings->settingsPath = settingsRow.path;
    settings->presetsPath = presetsRow.path;
    settings->samplesPath = samplesRow.path;
    settings->irFilesPath = irRow.path;
    settings->newsfeedDisabled = newsfeedToggle.getToggleState();
    settings->usingLegacyParameters = legacyToggle.getToggleState();

    if (!settings->writeSettings())
    {
        // Nothing was saved: the record stays as the file has it, the window keeps the user's
        // values for another try, and says why instead of asking for a restart.
        std::tie(settings->settingsPath, settings->presetsPath, settings->samplesPath,
                 settings->irFilesPath, settings->newsfeedDisabled,
                 settings->usingLegacyParameters) = before;
        noteLabel.setText(writeFailedNote, juce::dontSendNotification);
        noteLabel.setColour(juce::Label::textColourId, pathSetting::missingPathColour);
        return;
    }

    // After an earlier failed try the note still shows the red error; a successful save restores
    // the white restart note for the next opening.
    noteLabel.setText(restartNote, juce::dontSendNotification);
    noteLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    // The window hides before the message is shown, so the message is not left behind an
    // always-on-top settings window.
    hideWindow();
    if (showMessage)
        showMessage("Quarrion", "Please, restart your DAW to apply the new saved settings.");
}

void SettingsGUI::hideWindow()
{
    // The parent is the document window holding this content; before the first opening there is
    // none and nothing happens.
    if (auto* parent = getParentComponent())
        parent->setVisible(false);
}

//==============================================================================
RK_SettingsDocumentWindow::RK_SettingsDocumentWindow()
    : juce::DocumentWindow("Settings", juce::Colour(0xff808080), juce::DocumentWindow::closeButton,
                           false)
{
}

// Hiding keeps the window and its content alive for the next open.
void RK_SettingsDocumentWindow::closeButtonPressed()
{
    setVisible(false);
}

bool RK_SettingsDocumentWindow::keyPressed(const juce::KeyPress& key)
{
    // Keys other than Escape keep the base window's handling.
    if (key != juce::KeyPress::escapeKey)
        return juce::DocumentWindow::keyPressed(key);
    // Escape takes the same path as the close button, so both only hide the window.
    closeButtonPressed();
    return true;
}

//==============================================================================
RK_SettingsWindow::RK_SettingsWindow(juce::Component& componentToCentreOn,
                                     PluginSettings& settingsToEdit)
    : centreOn(componentToCentreOn)
    , settings(&settingsToEdit)
    , settingsGui(settingsToEdit)
{
}

RK_SettingsWindow::~RK_SettingsWindow()
{
    // Detaches the non-owned content while it still exists: settingsGui, declared after
    // settingsDocument, is destroyed first.
    settingsDocument.clearContentComponent();
}

void RK_SettingsWindow::open()
{
    // The desktop window is made on the first opening: an editor that never shows its settings
    // puts no hidden window on the desktop.
    if (!settingsDocument.isOnDesktop())
        settingsDocument.addToDesktop();

    // Set on every opening, together with the content, so the window stays above the host's
    // windows.
    settingsDocument.setAlwaysOnTop(true);
    settingsDocument.setContentNonOwned(&settingsGui, true);
    // Each opening rechecks the folders, so one made while the window was hidden loses its warning
    // colour.
    for (auto* row : {&settingsGui.settingsRow, &settingsGui.presetsRow, &settingsGui.samplesRow,
                      &settingsGui.irRow})
        row->updateMissingMark();

    // The window takes the content's 400 x 300 plus its title bar and border: a 400 x 300
    // window would cut off the bottom of the Save and Cancel buttons.
    settingsDocument.centreAroundComponent(&centreOn, settingsDocument.getWidth(),
                                           settingsDocument.getHeight());
    settingsDocument.setVisible(true);
    // Brings the window to the front and gives it focus, so Escape reaches its keyPressed.
    settingsDocument.toFront(true);
}

} // namespace veltrano
