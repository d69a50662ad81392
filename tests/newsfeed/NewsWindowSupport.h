#pragma once

// A stand-in editor window for the bell and the about panel, driven by mouse events handed to
// its own window peer: no other program's pointer or focus plays a part, so these tests can run
// beside other window tests on the same display.

#include "editor/lookandfeel/pluginLookAndFeel.h"

#include "support/WindowTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrano::test
{

class NewsTestWindow : public juce::Component
{
public:
    NewsTestWindow(int width, int height);
    ~NewsTestWindow() override;

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff3f3f3f)); }

    // A left click at a point of a child, delivered through this window's peer. It is handled
    // at once; pending messages are left to the caller.
    void clickOn(juce::Component& child);
    void clickAt(juce::Point<int> pointInWindow);

    juce::Image snapshot() { return createComponentSnapshot(getLocalBounds()); }

    pluginLookAndFeel laf{this};
};

// The committed pictures of the bell, its list and the about panel.
inline juce::File newsReferenceFolder()
{
    return juce::File(QUARRION_NEWSFEED_TEST_DIR).getChildFile("reference");
}

} // namespace veltrano::test
