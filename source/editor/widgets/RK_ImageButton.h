#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace veltrano
{

// An image button (the footswitch) with an optional lock menu and an optional help bubble.
class RK_ImageButton : public juce::ImageButton, public juce::KeyListener, public juce::Timer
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
    void timerCallback() override;

    // The help bubble if it is shown, else nullptr.
    juce::Component* getHelpBubble() const;

    bool ignoreDrag = false, lockable = false, locked = false, unlockAllRequest = false,
         helpEnabled = false;
    int parameterIndex = 0;
    juce::String helpText;
    juce::Font helpFont;

private:
    class buttonPopupDisplayComponent;

    void deleteHelpBubble();

    std::unique_ptr<buttonPopupDisplayComponent> helpBubble;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RK_ImageButton)
};

} // namespace veltrano
