/*
 * Runs one request through JUCE's web stream on the calling thread. A watchdog thread waits on the
 * condition variable and cancels the stream when the total deadline passes or cancel() is called.
 * The mutex guards the shared cancelled flag and the local finished flag. execute must set
 * finished and notify before it joins, or the join would last until the deadline. The response
 * starts as a failure and becomes an answer only when the body was read to its end or stopped for
 * size.
 */
#include "newsfeed/HttpTransport.h"

#include <chrono>
#include <thread>

namespace veltrano
{

HttpResponse JuceHttpTransport::execute(const HttpRequest& request)
{
    HttpResponse response;
    // Preset so that every path that ends before a complete read returns this error.
    response.error = "HTTP request failed, check your internet connection";

    juce::String headers;
    for (const auto& name : request.headers.getAllKeys())
        headers << name << ": " << request.headers[name] << "\r\n";

    juce::WebInputStream stream(juce::URL(request.url), false);
    // Redirects are not followed, so a redirect answer comes back with its own status code.
    stream.withExtraHeaders(headers)
        .withCustomRequestCommand(request.verb)
        .withConnectionTimeout(request.connectTimeoutMs)
        .withNumRedirectsToFollow(0);

    {
        const std::lock_guard<std::mutex> guard(lock);
        // Checked before the watchdog starts, so an execute after cancel() returns at once without
        // connecting.
        if (cancelled)
            return response;
    }

    // The web stream blocks in the network; this watchdog cuts it off when the whole exchange
    // takes too long or the owner cancels.
    bool finished = false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(request.totalTimeoutMs);
    std::thread watchdog(
        [this, &stream, &finished, deadline]
        {
            std::unique_lock<std::mutex> guard(lock);
            // The predicate covers spurious wake-ups and a notify that came before the wait began.
            wake.wait_until(guard, deadline, [&] { return finished || cancelled; });
            if (!finished)
                stream.cancel();
        });

    if (stream.connect(nullptr))
    {
        // Writes straight into response.body, replacing any content.
        juce::MemoryOutputStream body(response.body, false);
        char buffer[8192];
        for (;;)
        {
            const auto n = stream.read(buffer, (int)sizeof(buffer));
            if (n <= 0)
                break;
            // Checked before writing, so the body never exceeds the limit: with the 256 KiB limit,
            // 260000 bytes held and a further 8192 read, the read stops and keeps 260000.
            if (body.getDataSize() + (size_t)n > request.maximumBodyBytes)
            {
                response.bodyTooLarge = true;
                break;
            }
            body.write(buffer, (size_t)n);
        }
        body.flush();
        // A body cut off by an error, a time-out or a cancel counts as no answer.
        if (response.bodyTooLarge || (!stream.isError() && stream.isExhausted()))
        {
            response.statusCode = stream.getStatusCode();
            response.error.clear();
        }
    }

    {
        const std::lock_guard<std::mutex> guard(lock);
        finished = true;
        // A cancel that arrived during the read wins even over a complete body.
        if (cancelled)
            response.statusCode = 0;
    }
    wake.notify_all();
    watchdog.join();
    return response;
}

void JuceHttpTransport::cancel()
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        cancelled = true;
    }
    wake.notify_all();
}

} // namespace veltrano
