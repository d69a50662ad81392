#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "state/JuceCompat.h"
#include <functional>
#include <memory>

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

// A widget's help bubble: shown once the pointer has rested on the widget for half a second and
// taken down when it leaves. Entering and leaving count only while the widget's help is enabled.
// The widget keeps the settings; they are read when needed, so they may change at any time.
class HelpBubbleHover : private juce::Timer
{
public:
    HelpBubbleHover(juce::Component& owner, const bool& enabled, const juce::String& text,
                    const juce::Font& font, int placement);
    ~HelpBubbleHover() override;

    // For the owner's mouseEnter and mouseExit.
    void pointerEntered();
    void pointerLeft();
    // Takes the bubble down and stops waiting, enabled or not.
    void hide();

    // The bubble if it is shown, else nullptr.
    juce::Component* getBubble() const { return bubble.get(); }

private:
    void timerCallback() override;

    juce::Component& owner;
    const bool& enabled;
    const juce::String& text;
    const juce::Font& font;
    const int placement;
    std::unique_ptr<HelpBubble> bubble;
};

} // namespace veltrano
