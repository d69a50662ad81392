#pragma once

#include "about/RK_NewAboutComponent.h"
#include "editor/EditorContext.h"
#include "editor/ParameterBinding.h"
#include "editor/RK_PresetMenu.h"
#include "editor/lookandfeel/pluginLookAndFeel.h"
#include "editor/widgets/DialogOverlay.h"
#include "editor/widgets/FilmStripKnob.h"
#include "editor/widgets/RK_Animation.h"
#include "editor/widgets/RK_ColorKnob.h"
#include "editor/widgets/RK_ComboBox.h"
#include "editor/widgets/RK_ImageButton.h"
#include "editor/widgets/RK_ResizableCornerComponent.h"
#include "editor/widgets/RK_ResizableLabel.h"
#include "editor/widgets/RK_ScaledImage.h"
#include "editor/widgets/RK_TextButton.h"
#include "newsfeed/RK_NewsFeedComponent.h"
#include "settings/RK_SettingsWindow.h"
#include "state/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace veltrano
{

// The pedal: every control laid out in a 700 x 600 design space scaled to the window. It holds no
// audio state: a 50 ms timer copies the parameters into the controls, and the listener callbacks
// write user changes back to the host inside change gestures.
class QuarrionAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::Slider::Listener,
                                     public juce::ComboBox::Listener,
                                     public juce::Button::Listener,
                                     public juce::Timer
{
public:
    explicit QuarrionAudioProcessorEditor(const EditorContext& context);
    ~QuarrionAudioProcessorEditor() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void sliderValueChanged(juce::Slider*) override;
    void sliderDragStarted(juce::Slider*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    void buttonClicked(juce::Button*) override;

    // Ids of the logo menu's "Size" items.
    enum SizeMenuId
    {
        smallSizeId = 203,
        defaultSizeId = 204,
        bigSizeId = 205
    };
    // Id of the logo menu's "Settings" item.
    static constexpr int settingsMenuId = 5;

    static constexpr int baseWidth = 700, baseHeight = 600;
    static constexpr int smallWidth = 466, smallHeight = 400;
    static constexpr int bigWidth = 1050, bigHeight = 900;
    static constexpr int timerIntervalMs = 50;

    const juce::ComponentBoundsConstrainer& getSizeConstrainer() const { return sizeConstrainer; }

private:
    StateDocument::Target& instance;
    PresetStore& presets;
    PluginSettings& settings;
    RK_NewsfeedProcessor& newsfeed;
    EditorState& state;

    RK_ColorKnob* asColourKnob(juce::Slider*) const;
    void markPresetModified();
    // A binding of a parameter to the control `show` draws it on; the editor keeps it.
    ParameterBinding& bind(int parameterIndex, ParameterBinding::Show show);
    void unlockAll();
    void mirrorParameters();
    void followRestoredState();
    void setUpHelp();
    void setHelpFont(const juce::Font& font);
    void chooseSize(int menuId);

    juce::Image backgroundImage;
    juce::Colour surroundColour;
    juce::Image pedalImage;
    RK_ScaledImage pedalView;

    std::unique_ptr<pluginLookAndFeel> editorLookAndFeel;
    // The preset actions' questions and the settings' messages, over the whole pedal.
    std::unique_ptr<DialogOverlay> dialogOverlay;

    // The about panel and the settings window take their places here (first in z-order, the
    // about panel brought to the front further down).
    RK_NewAboutComponent aboutPanel;
    RK_SettingsWindow settingsWindow{*this, settings};

    RK_ComboBox logoMenu{"logoMenu"};

    // The preset bar.
    std::unique_ptr<RK_TextButton> prevButton, nextButton, saveButton, delButton, randButton,
        resetButton, hqButton;

    RK_PresetMenu presetMenu{"presetMenu"};

    juce::Label pluginVersionLabel{"pluginVersion"};

    // The news icon, after the version label, and its one-shot hand-over flags.
    std::unique_ptr<RK_NewsFeedComponent> newsfeedIcon;
    bool newsApplied = false, newsReadWritten = false;

    std::unique_ptr<FilmStripKnob> gainSlider, bassSlider, midSlider, trebleSlider, volumeSlider;
    std::unique_ptr<RK_Animation> powerLed;
    RK_ImageButton powerSwitch;

    RK_ResizableLabel inLabel, outLabel, mixLabel, gateLabel, typeLabel;
    std::unique_ptr<RK_ColorKnob> inKnob, outKnob, mixKnob, gateKnob;
    RK_ComboBox circuitMenu{"circuitMenu"};

    std::unique_ptr<RK_ResizableCornerComponent> resizeCorner;
    juce::ComponentBoundsConstrainer sizeConstrainer;

    juce::Array<FilmStripKnob*> filmKnobs;
    juce::Array<RK_Animation*> animations;
    juce::Array<RK_ImageButton*> imageButtons;

    // Every control's binding to its parameter; POWER (the LED and the footswitch), HQ and TYPE
    // are written by clicks and menu choices.
    std::vector<std::unique_ptr<ParameterBinding>> bindings;
    ParameterBinding* powerBinding = nullptr;
    ParameterBinding* hqBinding = nullptr;
    ParameterBinding* circuitBinding = nullptr;

    juce::Random randomGenerator;

    // The design's one scale at the window's size, and where its top-left corner lands.
    void updateLayoutScale();
    float scale = 1.0f;
    juce::Point<float> origin;
    static constexpr double imageScale = 0.5;
    const juce::Colour panelColour{0xff3f3f3f};
    const juce::Colour textColour{0xfff0e9de};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuarrionAudioProcessorEditor)
};

} // namespace veltrano
