#include "editor/widgets/RK_ComboBox.h"
#include "state/JuceCompat.h"

#include "editor/widgets/HelpBubble.h"

namespace veltrano
{

class RK_ComboBox::menuHelpPopupDisplayComponent : public HelpBubble
{
public:
    using HelpBubble::HelpBubble;
};

RK_ComboBox::RK_ComboBox(const juce::String& name)
    : juce::ComboBox(name)
{
}

RK_ComboBox::~RK_ComboBox()
{
    stopTimer();
    helpBubble.reset();
}

juce::Component* RK_ComboBox::getHelpBubble() const
{
    return helpBubble.get();
}

void RK_ComboBox::deleteHelpBubble()
{
    helpBubble.reset();
}

void RK_ComboBox::mouseEnter(const juce::MouseEvent& e)
{
    if (helpEnabled)
        startTimer(500);
    juce::ComboBox::mouseEnter(e);
}

void RK_ComboBox::mouseExit(const juce::MouseEvent& e)
{
    if (helpEnabled)
    {
        deleteHelpBubble();
        stopTimer();
    }
    juce::ComboBox::mouseExit(e);
}

void RK_ComboBox::mouseDown(const juce::MouseEvent& e)
{
    deleteHelpBubble();
    stopTimer();
    juce::ComboBox::mouseDown(e);
}

bool RK_ComboBox::keyPressed(const juce::KeyPress&)
{
    // The selection changes only through the menu.
    return false;
}

void RK_ComboBox::timerCallback()
{
    stopTimer();
    helpBubble = std::make_unique<menuHelpPopupDisplayComponent>(
        *this, helpText, defaultFont(12.0f), juce::BubbleComponent::below);
    helpBubble->onExpired = [this]
    {
        deleteHelpBubble();
    };
    helpBubble->show();
}

} // namespace veltrano
