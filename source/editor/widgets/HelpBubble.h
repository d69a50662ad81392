#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "state/JuceCompat.h"
#include <functional>

namespace veltrano
{

// A help text in a bubble next to its owner, in the owner's look-and-feel. When its own timer
// runs out it calls `onExpired`, which deletes it.
class HelpBubble : public juce::BubbleComponent, public juce::Timer
{
public:
    HelpBubble(juce::Component& owner, const juce::String& text, juce::Font font, int placement);
    ~HelpBubble() override;

    // Shows the bubble next to its owner.
    void show();

    void getContentSize(int& w, int& h) override;
    void paintContent(juce::Graphics&, int w, int h) override;
    void timerCallback() override;

    juce::Component& owner;
    juce::Font font = defaultFont(14.0f);
    juce::String text;
    std::function<void()> onExpired;
};

} // namespace veltrano
