#pragma once

// Helpers for the widget tests: a stand-in editor window on the X display (Xvfb), a pointer and
// keyboard driven through the X server's test extension, so that JUCE receives real X events,
// and comparison of drawings with reference images.

#include "editor/lookandfeel/pluginLookAndFeel.h"
#include "support/WindowTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace veltrano::test
{

// Real input through the X server: the pointer moves, buttons, the wheel and keys arrive at
// JUCE exactly as from a user.
class XInput
{
public:
    static XInput& get();

    bool isAvailable() const { return fakeMotion != nullptr && display != nullptr; }

    // Moves the pointer to a screen position.
    void moveTo(juce::Point<int> screenPosition);
    // Button 1 left, 3 right, 4 and 5 the wheel.
    void button(int number, bool down);
    void click(int number = 1);
    void doubleClick();
    void wheelUp();
    void key(unsigned long keysym, bool down);
    void tapKey(unsigned long keysym);

private:
    XInput();
    void flushAndSettle(int ms = 25);

    void* display = nullptr;
    int (*fakeMotion)(void*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(void*, unsigned, int, unsigned long) = nullptr;
    int (*fakeKey)(void*, unsigned, int, unsigned long) = nullptr;
    unsigned char (*keysymToKeycode)(void*, unsigned long) = nullptr;
    int (*flush)(void*) = nullptr;
    int (*sync)(void*, int) = nullptr;
};

// Runs the message loop until nothing has been waiting for a few milliseconds.
void runUntilIdle();

// A stand-in editor: a window with the editor's look-and-feel and colours, on the desktop at
// a fixed place, with the pointer parked outside it.
class EditorWindow : public juce::Component
{
public:
    explicit EditorWindow(int width = 700, int height = 600);
    ~EditorWindow() override;

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff3f3f3f)); }

    // The screen position of a point of a child component (its centre by default).
    juce::Point<int> screenPointOf(juce::Component& c) const;
    juce::Point<int> screenPointOf(juce::Component& c, juce::Point<int> local) const;

    pluginLookAndFeel laf{this};
};

// The child components that are not in `known`: pop-up menus and bubbles opened in the window.
juce::Array<juce::Component*> newChildren(juce::Component& parent,
                                          std::initializer_list<juce::Component*> known);

} // namespace veltrano::test
