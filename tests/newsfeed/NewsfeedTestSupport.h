#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace veltrano::test
{

// A fresh folder under the system's temporary folder, removed with the object.
struct TemporaryFolder
{
    TemporaryFolder() { folder.createDirectory(); }
    ~TemporaryFolder() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("quarrion-news-test", "", false);
};

// Runs pending messages (timers, asynchronous calls) for `ms` milliseconds.
void runMessagesFor(int ms);

// Polls `condition` while running messages, until it holds or `ms` have passed.
bool runMessagesUntil(const std::function<bool()>& condition, int ms);

} // namespace veltrano::test
