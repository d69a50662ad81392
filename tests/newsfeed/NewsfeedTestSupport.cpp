#include "newsfeed/NewsfeedTestSupport.h"

namespace juce
{
// JUCE's own step of its message loop on Linux.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace veltrano::test
{

void runMessagesFor(int ms)
{
    runMessagesUntil([] { return false; }, ms);
}

bool runMessagesUntil(const std::function<bool()>& condition, int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)ms;
    for (;;)
    {
        if (condition())
            return true;
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(2);
    }
}

} // namespace veltrano::test
