#include "about/RK_NewAboutComponent.h"

namespace veltrano
{

RK_NewAboutComponent::RK_NewAboutComponent()
{
    // The veil itself is hit by clicks anywhere outside the box, so nothing under it is.
    setInterceptsMouseClicks(true, true);
    setWantsKeyboardFocus(true);
    addAndMakeVisible(aboutGui);
}

RK_NewAboutComponent::~RK_NewAboutComponent() = default;

void RK_NewAboutComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0x33000000));
}

void RK_NewAboutComponent::resized()
{
    aboutGui.centreWithSize(aboutWidth, aboutHeight);
}

void RK_NewAboutComponent::mouseDown(const juce::MouseEvent&)
{
    // Only the veil gets here: the box takes its own clicks.
    setVisible(false);
}

bool RK_NewAboutComponent::keyPressed(const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    setVisible(false);
    return true;
}

void RK_NewAboutComponent::visibilityChanged()
{
    // Takes the keys while open, so that Escape closes it.
    if (isShowing())
        grabKeyboardFocus();
}

} // namespace veltrano
