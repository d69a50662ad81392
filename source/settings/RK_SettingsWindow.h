#pragma once

#include "settings/PluginSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace veltrano
{

// One folder of the settings record: its caption, the path as a read-only field and a button
// that chooses another folder. A path that names no existing folder is shown in a warning
// colour (the program creates no folders, so the user has to).
class pathSetting : public juce::Component, public juce::Button::Listener
{
public:
    pathSetting(const juce::String& caption, const juce::String& initialPath);
    ~pathSetting() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;

    // Shows a path (from the record or a chosen folder) and checks whether it exists.
    void setPath(const juce::String& newPath);
    // Checks again whether the folder exists (it may have been made or removed meanwhile).
    void updateMissingMark();
    bool isMissing() const noexcept { return missing; }

    // Asks for a folder and calls back with it (an empty File when cancelled). Tests replace it;
    // by default the platform's folder chooser, kept alive in `chooser` while it is open.
    std::function<void(std::function<void(const juce::File&)>)> chooseFolder;

    static const juce::Colour missingPathColour;

    juce::String path;
    juce::Label pathLabel;
    juce::TextEditor pathField;
    juce::TextButton chooseButton;

private:
    std::unique_ptr<juce::FileChooser> chooser;
    bool missing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(pathSetting)
};

// The settings window's content: the four folders, the two switches, Save and Cancel.
class SettingsGUI : public juce::Component, public juce::Button::Listener
{
public:
    explicit SettingsGUI(PluginSettings& settings);
    ~SettingsGUI() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;

    // Shows a message that needs no answer; tests replace it. By default a message box.
    std::function<void(const juce::String& title, const juce::String& message)> showMessage;

    static const juce::String restartNote;
    static const juce::String writeFailedNote;

    PluginSettings* settings;
    juce::Label headingLabel;
    juce::Label noteLabel;
    pathSetting settingsRow, presetsRow, samplesRow, irRow;
    juce::TextButton saveButton;
    juce::TextButton cancelButton;
    juce::ToggleButton newsfeedToggle;
    juce::ToggleButton legacyToggle;

private:
    void save();
    void hideWindow();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsGUI)
};

// The desktop window around the settings content; closing it (also with Escape) only hides it.
class RK_SettingsDocumentWindow : public juce::DocumentWindow
{
public:
    RK_SettingsDocumentWindow();
    void closeButtonPressed() override;
    bool keyPressed(const juce::KeyPress&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RK_SettingsDocumentWindow)
};

// The editor's settings window: owns the document window and its content, and is never shown
// itself. The content keeps what the user left in it between openings.
class RK_SettingsWindow : public juce::Component
{
public:
    RK_SettingsWindow(juce::Component& componentToCentreOn, PluginSettings& settings);
    ~RK_SettingsWindow() override;

    // Shows the window above other windows, centred over the editor.
    void open();

    static constexpr int contentWidth = 400;
    static constexpr int contentHeight = 300;

    juce::Component& centreOn;
    PluginSettings* settings;
    RK_SettingsDocumentWindow settingsDocument;
    SettingsGUI settingsGui;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RK_SettingsWindow)
};

} // namespace veltrano
