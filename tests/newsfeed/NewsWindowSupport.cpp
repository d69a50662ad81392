#include "newsfeed/NewsWindowSupport.h"

#include "editor/EditorWindowSupport.h"

#include <gtest/gtest.h>

namespace veltrano::test
{

NewsTestWindow::NewsTestWindow(int width, int height)
{
    setOpaque(true);
    setEditorMenuColours(laf);
    setLookAndFeel(&laf);
    setBounds(60, 60, width, height);
    addToDesktop(0);
    setVisible(true);
    pumpMessages(30);
}

NewsTestWindow::~NewsTestWindow()
{
    juce::PopupMenu::dismissAllActiveMenus();
    removeFromDesktop();
    setLookAndFeel(nullptr);
}

void NewsTestWindow::clickOn(juce::Component& child)
{
    clickAt(getLocalPoint(&child, child.getLocalBounds().getCentre()));
}

void NewsTestWindow::clickAt(juce::Point<int> point)
{
    auto* peer = getPeer();
    ASSERT_NE(peer, nullptr);
    const auto at = point.toFloat();
    auto time = juce::Time::currentTimeMillis();
    const auto send = [&](juce::ModifierKeys buttons)
    {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time += 20);
    };
    send({});
    send(juce::ModifierKeys::leftButtonModifier);
    send({});
}

} // namespace veltrano::test
