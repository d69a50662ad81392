#pragma once

#include "editor/widgets/HelpBubble.h"
#include "state/RK_NewFloatParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrano
{

// A small vector knob: a dim disc with a bright dot that grows with the value.
class RK_ColorKnob : public juce::Slider, public juce::Timer
{
public:
    RK_ColorKnob(juce::Colour backgroundColour, juce::Colour fillColour,
                 RK_NewFloatParameter* parameter);
    ~RK_ColorKnob() override;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    // While the value shows, waits as long as a button is held on the knob.
    void timerCallback() override;

    class RK_ColorKnobLAF : public juce::LookAndFeel_V4
    {
    public:
        void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                              float startAngle, float endAngle, juce::Slider&) override;

        // 0: disc and value dot; any other mode draws the disc only.
        int drawingMode = 0;
    };

    // Set by the editor while the value is changing; its caption shows the value meanwhile.
    bool showValue = false;
    RK_ColorKnobLAF knobLookAndFeel;
    RK_NewFloatParameter* parameter;

    // The help bubble if it is shown, else nullptr.
    juce::Component* getHelpBubble() const { return help.getBubble(); }
    bool helpEnabled = false;
    juce::String helpText;
    juce::Font helpFont = defaultFont(12.0f);

private:
    // Declared after the look-and-feel its bubble is drawn with, so the bubble goes first.
    HelpBubbleHover help{*this, helpEnabled, helpText, helpFont, juce::BubbleComponent::below};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RK_ColorKnob)
};

} // namespace veltrano
