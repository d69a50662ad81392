#pragma once

#include "editor/widgets/HelpBubble.h"
#include "editor/widgets/LockMenu.h"
#include "editor/widgets/ScaledFilmStrip.h"
#include "resources/Resources.h"
#include "state/RK_NewFloatParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace veltrano
{

// A rotary control drawn as one frame of a film strip, bound to one parameter for its texts, with
// a value bubble while it is hovered, dragged or scrolled.
class FilmStripKnob : public juce::Slider, public juce::KeyListener, public juce::Timer
{
public:
    FilmStripKnob(juce::Image strip, RK_NewFloatParameter* parameter,
                  int numFrames = resources::knobFrames);
    ~FilmStripKnob() override;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint(juce::Graphics&) override;
    double getValueFromText(const juce::String& text) override;
    juce::String getTextFromValue(double value) override;
    using juce::Slider::keyPressed;
    // Keys are left to JUCE.
    bool keyPressed(const juce::KeyPress&, juce::Component* originatingComponent) override;
    void timerCallback() override;
    // The drawing does not change with focus.
    void focusOfChildComponentChanged(FocusChangeType) override {}

    // The frame drawn for a value.
    int frameIndexFor(double value) const;
    // The value bubble if it is shown, else nullptr.
    juce::Component* getValueBubble() const;
    // The text the bubble shows; empty without a bubble.
    juce::String getValueBubbleText() const;
    // The help bubble (below the knob, the value bubble being above) if it is shown.
    juce::Component* getHelpBubble() const { return help.getBubble(); }

    // Parent of the value bubble; without one the bubble becomes a desktop window.
    juce::Component* editor = nullptr;
    // The bubble is shown only when the editor owns the knob.
    bool ownedByEditor = false;
    bool lockable = false;
    ControlLock lock;
    int parameterIndex;
    int numFrames;
    bool horizontalStrip = false;
    int frameWidth = 0, frameHeight = 0;
    RK_NewFloatParameter* parameter;
    bool helpEnabled = false;
    juce::String helpText;
    juce::Font helpFont = defaultFont(12.0f);

private:
    HelpBubbleHover help{*this, helpEnabled, helpText, helpFont, juce::BubbleComponent::below};

    class KnobPopupDisplayComponent;

    void showBubble();
    void updateBubble();
    void deleteBubble();
    ScaledFilmStrip& currentStrip();

    juce::Image strip;
    ScaledFilmStrip scaledStrip;
    std::unique_ptr<KnobPopupDisplayComponent> popup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FilmStripKnob)
};

} // namespace veltrano
