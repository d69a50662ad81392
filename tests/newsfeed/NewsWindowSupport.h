#pragma once

// A stand-in editor window for the bell and the about panel, driven by mouse events handed to
// its own window peer: no other program's pointer or focus plays a part, so these tests can run
// beside other window tests on the same display.

#include "editor/lookandfeel/pluginLookAndFeel.h"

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

// Compares `image` with tests/newsfeed/reference/<name>.png, every channel of every pixel within
// `tolerance`. QUARRION_RECORD_REFERENCE=1 writes the reference instead (and skips); a missing
// reference fails.
void expectMatchesReference(const juce::Image& image, const juce::String& name, int tolerance = 3);

} // namespace veltrano::test
