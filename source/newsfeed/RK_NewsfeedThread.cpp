/*
 * Runs one HTTP GET for the news on its own thread and parses the reply into items. fetchFinished
 * is stored with release order after the items and the success flag are written, and it is set on
 * every path. Once it is set, run returns and start refuses to run the fetch again.
 */
#include "newsfeed/RK_NewsfeedThread.h"

#include "newsfeed/NewsfeedParser.h"

namespace veltrano
{

RK_NewsfeedThread::RK_NewsfeedThread(std::unique_ptr<NewsTransport> t)
    : juce::Thread("Newsfeed Thread")
    , transport(std::move(t))
{
}

RK_NewsfeedThread::~RK_NewsfeedThread()
{
    stop();
}

void RK_NewsfeedThread::start(const NewsfeedService& s)
{
    // Ignores the call while the fetch is running or once it has finished, so each object fetches
    // at most once.
    if (isThreadRunning() || isFetchFinished())
        return;
    service = s;
    startThread();
}

void RK_NewsfeedThread::stop()
{
    // The thread is told to stop first. Then the transport is cancelled to end a blocking request,
    // and notify wakes the wait(500), so that stopThread rarely needs its timeout.
    signalThreadShouldExit();
    if (transport != nullptr)
        transport->cancel();
    notify();
    stopThread(stopTimeoutMs);
}

void RK_NewsfeedThread::run()
{
    while (!threadShouldExit())
    {
        if (isFetchFinished())
            return;
        fetchNews();
        wait(500);
    }
}

void RK_NewsfeedThread::fetchNews()
{
    // A missing transport or an address that is not allowed skips the request and still marks the
    // fetch as finished and unsuccessful.
    if (transport != nullptr && NewsfeedService::isAllowedAddress(service.address))
    {
        HttpRequest request;
        request.url = service.address;
        request.headers.set("Content-Type", "application/json");
        if (const auto authorization = service.authorizationHeader(); authorization.isNotEmpty())
            request.headers.set("Authorization", authorization);
        request.verb = "GET";
        request.maximumBodyBytes = newsfeed::maximumPayloadBytes;

        const auto response = transport->execute(request);
        // A reply that arrives after stop was requested is thrown away. The fetch succeeds only if
        // the parse succeeds.
        if (response.statusCode == 200 && !response.bodyTooLarge && !threadShouldExit())
        {
            if (auto items = newsfeed::parseNewsPayload(response.body.getData(),
                                                        response.body.getSize(), productCode))
            {
                fetchedItems = std::move(*items);
                succeeded = true;
            }
        }
    }
    fetchFinished.store(true, std::memory_order_release);
}

} // namespace veltrano
