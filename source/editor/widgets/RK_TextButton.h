#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/widgets/HelpBubble.h"
#include "state/JuceCompat.h"

namespace veltrano
{

// A text button with transparent colours, a white tint while pressed or hovered after a click,
// its text in the font the editor gives it, and an optional help bubble.
class RK_TextButton : public juce::TextButton
{
public:
    RK_TextButton(juce::Colour textColourOff, juce::Colour textColourOn);
    ~RK_TextButton() override;

    // Entering does not put the button into its over state; only a release over it does.
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;

    // Stores the face of the text and repaints.
    void setFont(juce::Font newFont);

    // The help bubble if it is shown, else nullptr.
    juce::Component* getHelpBubble() const;

    class RK_TextButtonLAF : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground(juce::Graphics&, juce::Button&,
                                  const juce::Colour& backgroundColour, bool isMouseOver,
                                  bool isButtonDown) override;
        juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
        void drawButtonText(juce::Graphics&, juce::TextButton&, bool isMouseOver,
                            bool isButtonDown) override;
        void drawBubble(juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                        const juce::Rectangle<float>& body) override;
    };

    RK_TextButtonLAF buttonLookAndFeel;
    juce::Font font = defaultFont(14.0f);
    juce::String helpText;
    bool helpEnabled = false;
    juce::Font helpFont = defaultFont(12.0f);

private:
    // Declared after the look-and-feel its bubble is drawn with, so the bubble goes first.
    HelpBubbleHover help{*this, helpEnabled, helpText, helpFont, juce::BubbleComponent::below};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RK_TextButton)
};

} // namespace veltrano
