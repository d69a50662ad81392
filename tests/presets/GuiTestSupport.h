#pragma once

// Helpers for the preset-menu and settings-window tests: the message loop without modal loops.
// Windows under Xvfb and reference pictures: support/WindowTestSupport.h.

#include "support/WindowTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// JUCE's own loop step; MessageManager::runDispatchLoopUntil is compiled out without modal
// loops.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace veltrano::testing
{

// Runs the message loop until `done` holds or the time is up; returns `done`.
template <typename Predicate>
bool pumpUntil(Predicate done, int timeoutMilliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMilliseconds;
    while (!done() && juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    return done();
}

inline void pumpFor(int milliseconds)
{
    pumpUntil([] { return false; }, milliseconds);
}

} // namespace veltrano::testing
