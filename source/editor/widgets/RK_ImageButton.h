#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/widgets/HelpBubble.h"
#include "editor/widgets/LockMenu.h"
#include "state/JuceCompat.h"

#include <vector>

namespace veltrano
{

// An image button (the footswitch) with an optional lock menu and an optional help bubble.
class RK_ImageButton : public juce::ImageButton, public juce::KeyListener
{
public:
    RK_ImageButton();
    ~RK_ImageButton() override;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    using juce::Button::keyPressed;
    bool keyPressed(const juce::KeyPress&, juce::Component* originatingComponent) override;

    // JUCE's drawing, kept per size and state: the images are rescaled only when the size, the
    // images or the state drawn change.
    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;

    // The help bubble if it is shown, else nullptr.
    juce::Component* getHelpBubble() const;

    // How many pictures of the button have been drawn from its images: for checking the cache.
    int getTimesRendered() const { return timesRendered; }

    bool ignoreDrag = false, lockable = false, helpEnabled = false;
    ControlLock lock;
    int parameterIndex = 0;
    juce::String helpText;
    juce::Font helpFont = defaultFont(14.0f);

private:
    HelpBubbleHover help{*this, helpEnabled, helpText, helpFont, juce::BubbleComponent::above};

    struct Picture
    {
        juce::Image source, picture;
        int width = 0, height = 0;
        bool over = false, down = false, toggled = false, enabled = true;
    };
    std::vector<Picture> pictures;
    int timesRendered = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RK_ImageButton)
};

} // namespace veltrano
