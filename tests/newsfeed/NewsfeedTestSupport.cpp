/*
 * Pumps the message loop in tests, either for a fixed time or until a condition holds.
 */
#include "newsfeed/NewsfeedTestSupport.h"
#include "state/JuceCompat.h"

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
        // The condition is tested before the deadline, so one already true wins even at zero ms.
        if (condition())
            return true;
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (!veltrano::dispatchNextSystemMessage())
            juce::Thread::sleep(2);
    }
}

} // namespace veltrano::test
