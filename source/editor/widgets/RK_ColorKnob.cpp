/*
 * A rotary slider drawn by its own look-and-feel as a filled disc with a centred dot whose size
 * follows the value. It changes on a vertical drag and has no text box. The help bubble follows
 * the pointer through mouseEnter, mouseExit and mouseDown. The timer clears showValue once no
 * mouse button is held on the knob.
 */
#include "editor/widgets/RK_ColorKnob.h"

namespace veltrano
{

RK_ColorKnob::RK_ColorKnob(juce::Colour backgroundColour, juce::Colour fillColour,
                           RK_NewFloatParameter* boundParameter)
    : parameter(boundParameter)
{
    knobLookAndFeel.setColour(juce::Slider::backgroundColourId, juce::Colour(0x00000000));
    knobLookAndFeel.setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(0xff0000ff));
    knobLookAndFeel.setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0x00000000));
    // These colours apply to popup menus drawn with this look-and-feel; they are not changed
    // later.
    knobLookAndFeel.setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xff2b302c));
    knobLookAndFeel.setColour(juce::PopupMenu::textColourId, juce::Colour(0xffe8e0cb));
    knobLookAndFeel.setColour(juce::PopupMenu::highlightedBackgroundColourId,
                              juce::Colour(0xffe8e0cb));
    knobLookAndFeel.setColour(juce::PopupMenu::highlightedTextColourId, juce::Colour(0xff2b302c));

    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);

    // These replace the background and fill colours set above with the caller's colours.
    knobLookAndFeel.setColour(juce::Slider::backgroundColourId, backgroundColour);
    knobLookAndFeel.setColour(juce::Slider::rotarySliderFillColourId, fillColour);
    setLookAndFeel(&knobLookAndFeel);
    // Only the value changes the picture.
    setRepaintsOnMouseActivity(false);
}

RK_ColorKnob::~RK_ColorKnob()
{
    stopTimer();
    // The look-and-feel is a member, so the slider detaches from it before that member is
    // destroyed.
    setLookAndFeel(nullptr);
}

void RK_ColorKnob::mouseEnter(const juce::MouseEvent& e)
{
    help.pointerEntered();
    juce::Slider::mouseEnter(e);
}

void RK_ColorKnob::mouseExit(const juce::MouseEvent& e)
{
    help.pointerLeft();
    // JUCE's mouseExit only removes its value pop-up, if there is one.
    juce::Slider::mouseExit(e);
}

void RK_ColorKnob::mouseDown(const juce::MouseEvent& e)
{
    // A press takes the bubble down and cancels any pending wait.
    help.hide();
    // Every press, the right button's too, is a slider press: no menu.
    juce::Slider::mouseDown(e);
}

void RK_ColorKnob::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Slider::mouseWheelMove(e, wheel);
}

void RK_ColorKnob::timerCallback()
{
    // While the value shows and a button is held, each tick only checks again. After release, or
    // once showValue is false, it clears the flag and stops.
    if (showValue && isMouseButtonDown())
        return;
    showValue = false;
    stopTimer();
}

void RK_ColorKnob::RK_ColorKnobLAF::drawRotarySlider(juce::Graphics& g, int x, int y, int width,
                                                     int height, float sliderPos, float, float,
                                                     juce::Slider& slider)
{
    const auto bounds = juce::Rectangle<int>(x, y, width, height).toFloat();
    g.setColour(slider.findColour(juce::Slider::backgroundColourId));
    g.fillEllipse(bounds);

    // With any mode other than 0, only the disc is drawn.
    if (drawingMode != 0)
        return;

    // The dot's size is the knob's size times the proportional position. A 40×40 knob at 0.25 gets
    // a centred 10×10 dot; at 0 no dot is drawn.
    const auto dotWidth = (float)width * sliderPos;
    const auto dotHeight = (float)height * sliderPos;
    if (dotWidth <= 0.0f || dotHeight <= 0.0f)
        return;
    g.setColour(slider.findColour(juce::Slider::rotarySliderFillColourId));
    g.fillEllipse(juce::Rectangle<float>(dotWidth, dotHeight).withCentre(bounds.getCentre()));
}

} // namespace veltrano
