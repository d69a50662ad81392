#include "about/RK_NewAboutComponent.h"

namespace veltrano
{

RK_NewAboutComponent::RK_NewAboutComponent()
{
    // The veil itself is hit by clicks anywhere outside the box, so nothing under it is.
    setInterceptsMouseClicks(true, true);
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

} // namespace veltrano
