#pragma once

// A small HTTP server inside the test program, listening on 127.0.0.1 only, that answers the
// newsfeed's request with a canned payload (or not at all) and records what it was asked.

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

namespace veltrano::test
{

class LocalNewsServer : private juce::Thread
{
public:
    LocalNewsServer();
    ~LocalNewsServer() override;

    // "http://127.0.0.1:<port>/api/news"
    juce::String address() const;

    void serve(const juce::MemoryBlock& body, int status = 200);
    // A file of tests/newsfeed/payloads/.
    void serveFile(const juce::String& name, int status = 200);
    // Takes the connection and the request, then sends nothing.
    void neverAnswer();
    // A JSON array of `bytes` bytes, sent in pieces until the client stops reading.
    void serveEndlessFeed(size_t bytes);

    int requestCount() const { return requests.load(); }
    // The request line and headers of the last request.
    juce::String lastRequest() const;
    // Bytes of body the last answer managed to send.
    size_t lastBodyBytesSent() const { return bodyBytesSent.load(); }

    static juce::File payloadFile(const juce::String& name);

private:
    enum class Mode
    {
        body,
        silent,
        endless
    };

    void run() override;
    void answer(juce::StreamingSocket& connection);

    juce::StreamingSocket listener;
    mutable juce::CriticalSection lock;
    Mode mode = Mode::body;
    juce::MemoryBlock payload;
    int statusCode = 200;
    size_t endlessBytes = 0;
    juce::String request;
    std::atomic<int> requests{0};
    std::atomic<size_t> bodyBytesSent{0};
    std::vector<std::unique_ptr<juce::StreamingSocket>> heldConnections;
};

} // namespace veltrano::test
