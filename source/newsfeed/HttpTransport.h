#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>

namespace veltrano
{

struct HttpRequest
{
    juce::String url;
    juce::StringPairArray headers;
    juce::String verb{"GET"};
    // Until the connection is made, and for the longest stall while reading.
    int connectTimeoutMs = 5000;
    // The whole exchange, however slowly the other side trickles.
    int totalTimeoutMs = 20000;
    // A body larger than this is not read to the end.
    size_t maximumBodyBytes = 256 * 1024;
};

struct HttpResponse
{
    // 0 when no connection could be made or the exchange was cut off.
    int statusCode = 0;
    juce::MemoryBlock body;
    bool bodyTooLarge = false;
    juce::String error;
};

// Carries out one request. execute() runs on a background thread and blocks until the answer is
// in, the time is up or cancel() was called (from any thread).
class NewsTransport
{
public:
    virtual ~NewsTransport() = default;
    virtual HttpResponse execute(const HttpRequest&) = 0;
    // Ends a running execute() soon and makes every later one fail at once.
    virtual void cancel() = 0;
};

// The transport of the plug-in: juce::URL's web stream, without redirects.
class JuceHttpTransport : public NewsTransport
{
public:
    HttpResponse execute(const HttpRequest&) override;
    void cancel() override;

private:
    std::mutex lock;
    std::condition_variable wake;
    bool cancelled = false;
};

} // namespace veltrano
