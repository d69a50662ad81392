#include "editor/widgets/RK_ImageButton.h"

#include "editor/widgets/HelpBubble.h"
#include "editor/widgets/LockMenu.h"

namespace veltrano
{

class RK_ImageButton::buttonPopupDisplayComponent : public HelpBubble
{
public:
    using HelpBubble::HelpBubble;
};

RK_ImageButton::RK_ImageButton() = default;

RK_ImageButton::~RK_ImageButton()
{
    stopTimer();
    helpBubble.reset();
}

juce::Component* RK_ImageButton::getHelpBubble() const
{
    return helpBubble.get();
}

void RK_ImageButton::deleteHelpBubble()
{
    helpBubble.reset();
}

void RK_ImageButton::timerCallback()
{
    stopTimer();
    helpBubble = std::make_unique<buttonPopupDisplayComponent>(*this, helpText, helpFont,
                                                               juce::BubbleComponent::above);
    helpBubble->onExpired = [this]
    {
        deleteHelpBubble();
    };
    helpBubble->show();
}

void RK_ImageButton::mouseEnter(const juce::MouseEvent& e)
{
    if (helpEnabled)
        startTimer(500);
    else
        juce::ImageButton::mouseEnter(e);
}

void RK_ImageButton::mouseExit(const juce::MouseEvent& e)
{
    if (helpEnabled)
    {
        deleteHelpBubble();
        stopTimer();
    }
    juce::ImageButton::mouseExit(e);
}

void RK_ImageButton::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() && lockable)
        showLockMenu(*this);
    else
        juce::ImageButton::mouseDown(e);
}

void RK_ImageButton::mouseDrag(const juce::MouseEvent& e)
{
    if (!ignoreDrag)
        juce::ImageButton::mouseDrag(e);
}

void RK_ImageButton::mouseUp(const juce::MouseEvent& e)
{
    // The release of the click that opened the lock menu is no click.
    if (e.mods.isPopupMenu() && lockable)
        return;
    juce::ImageButton::mouseUp(e);
}

void RK_ImageButton::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

bool RK_ImageButton::keyPressed(const juce::KeyPress&, juce::Component*)
{
    return false;
}

} // namespace veltrano
