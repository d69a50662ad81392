#pragma once

#include "newsfeed/HttpTransport.h"
#include "newsfeed/NewsItem.h"
#include "newsfeed/NewsfeedService.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace veltrano
{

// Fetches the news once, on its own thread "Newsfeed Thread". fetchFinished is the only hand-over
// to the message thread: the list is complete before it is set, and read only after it is seen.
class RK_NewsfeedThread : private juce::Thread
{
public:
    explicit RK_NewsfeedThread(std::unique_ptr<NewsTransport> transport);
    ~RK_NewsfeedThread() override;

    void start(const NewsfeedService& service);
    // Cuts a running request off and waits for the thread; returns promptly.
    void stop();

    bool isFetchFinished() const noexcept { return fetchFinished.load(std::memory_order_acquire); }
    // Whether the service answered with a readable list (only meaningful once finished).
    bool fetchSucceeded() const noexcept { return succeeded; }
    const juce::Array<NewsItem>& getFetchedItems() const noexcept { return fetchedItems; }

    juce::String productCode{veltrano::productCode};

    // How long stop() waits for the thread before JUCE forces it down; the transport's cancel
    // ends a request long before that.
    static constexpr int stopTimeoutMs = 3000;

private:
    void run() override;
    void fetchNews();

    std::unique_ptr<NewsTransport> transport;
    NewsfeedService service;
    juce::Array<NewsItem> fetchedItems;
    bool succeeded = false;
    std::atomic<bool> fetchFinished{false};
};

} // namespace veltrano
