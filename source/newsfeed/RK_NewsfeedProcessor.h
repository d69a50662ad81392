#pragma once

#include "newsfeed/NewsItem.h"
#include "newsfeed/NewsfeedService.h"
#include "newsfeed/RK_NewsfeedThread.h"

#include <juce_events/juce_events.h>

#include <optional>

namespace veltrano
{

// The processor's news machinery: starts the one fetch, polls for it on the message thread,
// merges the result with the read-state cache "newsfeed.xml" in the settings folder, and records
// the news as read once the editor has shown them. Message thread only, apart from the fetch.
class RK_NewsfeedProcessor : private juce::Timer
{
public:
    explicit RK_NewsfeedProcessor(
        std::unique_ptr<NewsTransport> transport = std::make_unique<JuceHttpTransport>());
    ~RK_NewsfeedProcessor() override;

    // Starts the fetch and the 500 ms poll. Without a service (the newsfeed is switched off, or
    // the program is not a plug-in) or without a settings folder to keep the read state in,
    // nothing is requested.
    void start(const juce::String& settingsPath, const std::optional<NewsfeedService>& service);
    // Ends the fetch promptly; called when the processor goes away.
    void stop();

    // The poll: once the fetch has finished, merges it with the cache and stops polling.
    // Returns whether the news are ready.
    bool mergeWhenFetched();

    // Records every current entry as read, when there is unread news.
    void markAllRead();

    bool wasStarted() const noexcept { return started; }

    // Read by the editor.
    bool newsReady = false;
    juce::Array<NewsItem> newsItems;
    juce::Array<CachedNewsState> cachedStates;
    int unreadCount = 0;
    bool hasUnread = false;

    juce::String cacheFile;
    juce::String productCode{veltrano::productCode};

private:
    void timerCallback() override { mergeWhenFetched(); }
    juce::File cache() const;
    bool cacheExists() const;
    void loadCache();
    void writeCache(bool allRead);
    void countUnread(bool changed);

    juce::CriticalSection lock;
    RK_NewsfeedThread thread;
    bool started = false;
};

} // namespace veltrano
