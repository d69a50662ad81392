/*
 * A text button drawn by its own look-and-feel member, with transparent background colours, chosen
 * on and off text colours and a font it holds itself. The look-and-feel asks the button for that
 * font whenever it paints. The help bubble follows the pointer. Bubbles drawn with this
 * look-and-feel are plain rounded rectangles.
 */
#include "editor/widgets/RK_TextButton.h"
#include "state/JuceCompat.h"

namespace veltrano
{

RK_TextButton::RK_TextButton(juce::Colour textColourOff, juce::Colour textColourOn)
{
    // Both background colours start transparent, so the background fill shows nothing unless other
    // colours are found for the button.
    buttonLookAndFeel.setColour(juce::TextButton::buttonColourId, juce::Colour(0x00000000));
    buttonLookAndFeel.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0x00000000));
    buttonLookAndFeel.setColour(juce::TextButton::textColourOnId, textColourOn);
    buttonLookAndFeel.setColour(juce::TextButton::textColourOffId, textColourOff);
    setLookAndFeel(&buttonLookAndFeel);
}

RK_TextButton::~RK_TextButton()
{
    // The look-and-feel is a member, so the button detaches from it before that member is
    // destroyed.
    setLookAndFeel(nullptr);
}

void RK_TextButton::setFont(juce::Font newFont)
{
    font = std::move(newFont);
    // The font is read through getTextButtonFont at paint time, so a repaint shows the change.
    repaint();
}

juce::Component* RK_TextButton::getHelpBubble() const
{
    return help.getBubble();
}

void RK_TextButton::mouseEnter(const juce::MouseEvent&)
{
    // Not passed on: entering alone does not tint the button.
    help.pointerEntered();
}

void RK_TextButton::mouseExit(const juce::MouseEvent& e)
{
    help.pointerLeft();
    juce::TextButton::mouseExit(e);
}

void RK_TextButton::RK_TextButtonLAF::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                           const juce::Colour& backgroundColour,
                                                           bool isMouseOver, bool isButtonDown)
{
    // Saturation is scaled by 1.3 with keyboard focus and by 0.9 without. Alpha is scaled by 0.9
    // when enabled and by 0.5 when disabled. A pressed button is contrasted by 0.2 and a hovered
    // one by 0.1.
    auto base =
        backgroundColour.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f)
            .withMultipliedAlpha(button.isEnabled() ? 0.9f : 0.5f);
    if (isButtonDown || isMouseOver)
        base = base.contrasting(isButtonDown ? 0.2f : 0.1f);

    const auto w = (float)button.getWidth() - 1.0f;
    const auto h = (float)button.getHeight() - 1.0f;
    if (w <= 0.0f || h <= 0.0f)
        return;
    // The inset t is min(15, 0.45 × the smaller side) × 0.1. For an 80×24 button, w=79 and h=23,
    // so t≈1.035 and the fill starts near 1.02 with a size of about 77.97×21.97.
    const auto t = juce::jmin(15.0f, juce::jmin(w, h) * 0.45f) * 0.1f;
    g.setColour(base);
    g.fillRect(t * 0.5f + 0.5f, t * 0.5f + 0.5f, w - t, h - t);
}

juce::Font RK_TextButton::RK_TextButtonLAF::getTextButtonFont(juce::TextButton& button,
                                                              int buttonHeight)
{
    // Only an RK_TextButton has its own font; any other button gets the default font.
    if (auto* own = dynamic_cast<RK_TextButton*>(&button))
        return own->font;
    return juce::LookAndFeel_V4::getTextButtonFont(button, buttonHeight);
}

void RK_TextButton::RK_TextButtonLAF::drawButtonText(juce::Graphics& g, juce::TextButton& button,
                                                     bool, bool)
{
    g.setFont(getTextButtonFont(button, button.getHeight()));
    g.setColour(button
                    .findColour(button.getToggleState() ? juce::TextButton::textColourOnId
                                                        : juce::TextButton::textColourOffId)
                    .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));
    // One line, squeezed to no less than 98% horizontal scale.
    g.drawFittedText(button.getButtonText(), button.getLocalBounds(), juce::Justification::centred,
                     1, 0.98f);
}

// Only the body is drawn, as a rectangle with 3 px corners; the tip position is ignored, so no
// arrow appears.
void RK_TextButton::RK_TextButtonLAF::drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble,
                                                 const juce::Point<float>&,
                                                 const juce::Rectangle<float>& body)
{
    juce::Path outline;
    outline.addRoundedRectangle(body, 3.0f);
    g.setColour(bubble.findColour(juce::BubbleComponent::backgroundColourId));
    g.fillPath(outline);
    g.setColour(bubble.findColour(juce::BubbleComponent::outlineColourId));
    g.strokePath(outline, juce::PathStrokeType(1.0f));
}

} // namespace veltrano
