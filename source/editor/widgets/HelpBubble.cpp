/*
 * Shows a one-line help text in a bubble beside a widget and decides when that bubble exists.
 * HelpBubbleHover waits 500 ms after the pointer enters and then creates a HelpBubble, which it
 * owns. It deletes the bubble when the pointer leaves, when hide() is called, or when the bubble's
 * own timer fires onExpired. The bubble attaches to the owner's top-level component when the owner
 * has a different one, and otherwise becomes a desktop window.
 */
#include "editor/widgets/HelpBubble.h"
#include "state/JuceCompat.h"

namespace veltrano
{

HelpBubble::HelpBubble(juce::Component& bubbleOwner, const juce::String& helpText,
                       juce::Font helpFont, int placement)
    : owner(bubbleOwner)
    , font(std::move(helpFont))
    , text(helpText)
{
    setAlwaysOnTop(true);
    setAllowedPlacement(placement);
    setLookAndFeel(&owner.getLookAndFeel());
    // The bubble ignores clicks on itself and on its children, so a click lands on whatever lies
    // underneath.
    setInterceptsMouseClicks(false, false);
}

HelpBubble::~HelpBubble()
{
    // The look-and-feel belongs to the owner, so the bubble lets go of it before the bubble is
    // destroyed.
    setLookAndFeel(nullptr);
}

void HelpBubble::show()
{
    // Inside the owner's window, so the bubble is clipped to it like the editor's menus.
    auto* top = owner.getTopLevelComponent();
    // An owner that is its own top-level component, or has none, gets a desktop window instead.
    if (top != nullptr && top != &owner)
        top->addChildComponent(*this);
    else
        addToDesktop(0);
    setVisible(true);
    // Placed 15 px from the owner, with a 10 px arrow, on the side allowed by the placement.
    setPosition(&owner, 15, 10);
}

void HelpBubble::getContentSize(int& w, int& h)
{
    // The text width is rounded up and 18 px of padding added; a 100.2 px text gives 119. The
    // height is 1.6 times the font height, truncated, so a 12 px font gives 19.
    w = (int)std::ceil(textWidth(font, text)) + 18;
    h = (int)(font.getHeight() * 1.6f);
}

void HelpBubble::paintContent(juce::Graphics& g, int w, int h)
{
    g.setFont(font);
    // The tooltip text colour is looked up through the owner's parents.
    g.setColour(owner.findColour(juce::TooltipWindow::textColourId, true));
    g.drawFittedText(text, juce::Rectangle<int>(w, h), juce::Justification::centred, 1);
}

void HelpBubble::timerCallback()
{
    stopTimer();
    // Deletes this bubble (and onExpired with it), so call a copy and touch nothing after it.
    if (auto expired = onExpired)
        expired();
}

HelpBubbleHover::HelpBubbleHover(juce::Component& bubbleOwner, const bool& helpEnabled,
                                 const juce::String& helpText, const juce::Font& helpFont,
                                 int bubblePlacement)
    : owner(bubbleOwner)
    , enabled(helpEnabled)
    , text(helpText)
    , font(helpFont)
    , placement(bubblePlacement)
{
}

HelpBubbleHover::~HelpBubbleHover()
{
    hide();
}

void HelpBubbleHover::pointerEntered()
{
    // Entering again restarts the wait, so the bubble appears 500 ms after the last entry.
    if (enabled)
        startTimer(500);
}

void HelpBubbleHover::pointerLeft()
{
    // While help is disabled, leaving has no effect; hide() still works.
    if (enabled)
        hide();
}

void HelpBubbleHover::hide()
{
    stopTimer();
    bubble.reset();
}

void HelpBubbleHover::timerCallback()
{
    stopTimer();
    // Replaces any bubble already shown.
    bubble = std::make_unique<HelpBubble>(owner, text, font, placement);
    // The bubble is owned by this object, so capturing this stays valid for as long as the bubble
    // lives.
    bubble->onExpired = [this]
    {
        bubble.reset();
    };
    bubble->show();
}

} // namespace veltrano
