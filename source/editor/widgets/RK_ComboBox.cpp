/*
 * Passes pointer entry, exit and presses to the help bubble before JUCE's combo box handles them,
 * and refuses every key, so the selection changes only through the menu.
 */
#include "editor/widgets/RK_ComboBox.h"

namespace veltrano
{

RK_ComboBox::RK_ComboBox(const juce::String& name)
    : juce::ComboBox(name)
{
}

RK_ComboBox::~RK_ComboBox() = default;

juce::Component* RK_ComboBox::getHelpBubble() const
{
    return help.getBubble();
}

void RK_ComboBox::mouseEnter(const juce::MouseEvent& e)
{
    help.pointerEntered();
    juce::ComboBox::mouseEnter(e);
}

void RK_ComboBox::mouseExit(const juce::MouseEvent& e)
{
    help.pointerLeft();
    juce::ComboBox::mouseExit(e);
}

void RK_ComboBox::mouseDown(const juce::MouseEvent& e)
{
    // Takes the bubble down and cancels its wait before the press reaches the combo box.
    help.hide();
    juce::ComboBox::mouseDown(e);
}

bool RK_ComboBox::keyPressed(const juce::KeyPress&)
{
    // The selection changes only through the menu.
    return false;
}

} // namespace veltrano
