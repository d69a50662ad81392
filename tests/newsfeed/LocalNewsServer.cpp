/*
 * Serves HTTP on the loopback address from its own thread, answering each connection the way the
 * test last configured. It can send a fixed body with a status, stay silent with the connection
 * held open, or send an endless, unterminated JSON array of a set length. The configuring calls
 * and answer share mode, payload, status, length and the last request under one lock. Answer
 * copies them once a request's headers arrive, so a change applies from the next request on.
 */
#include "newsfeed/LocalNewsServer.h"

#include <csignal>

namespace veltrano::test
{

LocalNewsServer::LocalNewsServer()
    : juce::Thread("Local news server")
{
    // A client that stops reading a long answer must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    // Port 0: the system picks a free one. Bound to the loopback address only.
    if (!listener.createListener(0, "127.0.0.1"))
        throw std::runtime_error("the local news server could not listen on 127.0.0.1");
    // The thread starts only after the listener is bound, so address is usable once the
    // constructor returns.
    startThread();
}

LocalNewsServer::~LocalNewsServer()
{
    signalThreadShouldExit();
    // Waits up to 5 seconds. The loop checks for exit every 50 ms, and the endless writer checks
    // between chunks.
    stopThread(5000);
    listener.close();
}

juce::String LocalNewsServer::address() const
{
    return "http://127.0.0.1:" + juce::String(listener.getBoundPort()) + "/api/news";
}

juce::File LocalNewsServer::payloadFile(const juce::String& name)
{
    return juce::File(QUARRION_NEWSFEED_TEST_DIR).getChildFile("payloads").getChildFile(name);
}

void LocalNewsServer::serve(const juce::MemoryBlock& body, int status)
{
    const juce::ScopedLock guard(lock);
    mode = Mode::body;
    payload = body;
    statusCode = status;
}

void LocalNewsServer::serveFile(const juce::String& name, int status)
{
    juce::MemoryBlock body;
    if (!payloadFile(name).loadFileAsData(body))
        throw std::runtime_error(("missing payload " + name).toStdString());
    serve(body, status);
}

void LocalNewsServer::neverAnswer()
{
    const juce::ScopedLock guard(lock);
    mode = Mode::silent;
}

void LocalNewsServer::serveEndlessFeed(size_t bytes)
{
    const juce::ScopedLock guard(lock);
    mode = Mode::endless;
    endlessBytes = bytes;
}

juce::String LocalNewsServer::lastRequest() const
{
    const juce::ScopedLock guard(lock);
    return request;
}

void LocalNewsServer::run()
{
    while (!threadShouldExit())
    {
        // Polling in 50 ms steps, rather than blocking in accept, lets the loop notice a request
        // to exit.
        if (listener.waitUntilReady(true, 50) != 1)
            continue;
        std::unique_ptr<juce::StreamingSocket> connection(listener.waitForNextConnection());
        if (connection == nullptr)
            continue;
        answer(*connection);
        const juce::ScopedLock guard(lock);
        // Silent connections are kept so the client sees an open socket that never answers;
        // otherwise the unique_ptr would close it here.
        if (mode == Mode::silent)
            heldConnections.push_back(std::move(connection));
    }
    heldConnections.clear();
}

void LocalNewsServer::answer(juce::StreamingSocket& connection)
{
    // The request line and headers, up to the empty line.
    juce::MemoryOutputStream text;
    char c = 0;
    // Reads one byte at a time up to the blank line, at most 16384 bytes. Two seconds without a
    // byte drops the connection unanswered and uncounted.
    while (!text.toString().endsWith("\r\n\r\n") && text.getDataSize() < 16384)
    {
        if (connection.waitUntilReady(true, 2000) != 1 || connection.read(&c, 1, false) != 1)
            return;
        text.writeByte(c);
    }

    Mode answerMode;
    juce::MemoryBlock body;
    int status;
    size_t endless;
    {
        const juce::ScopedLock guard(lock);
        request = text.toString();
        answerMode = mode;
        body = payload;
        status = statusCode;
        endless = endlessBytes;
    }
    // Counted for every complete request, silent ones included; bodyBytesSent restarts at 0 for
    // each request.
    ++requests;
    bodyBytesSent = 0;
    if (answerMode == Mode::silent)
        return;

    const auto length = answerMode == Mode::endless ? endless : body.getSize();
    const auto head = "HTTP/1.1 " + juce::String(status) + " Answer\r\n" +
                      "Content-Type: application/json\r\n" +
                      "Content-Length: " + juce::String((juce::int64)length) + "\r\n" +
                      "Connection: close\r\n\r\n";
    connection.write(head.toRawUTF8(), (int)head.getNumBytesAsUTF8());

    if (answerMode == Mode::body)
    {
        if (connection.write(body.getData(), (int)body.getSize()) == (int)body.getSize())
            bodyBytesSent = body.getSize();
        return;
    }

    // "[" then the same entry again and again; never a valid end before `length` bytes.
    const juce::String entry{
        R"({"id":7,"title":"Again","url":"https://a.example/","tags":"news"},)"};
    juce::MemoryBlock chunk;
    chunk.append("[", 1);
    // Each write sends from the chunk's start, so every chunk opens another "[" and no "]" is ever
    // sent.
    while (chunk.getSize() < 65536)
        chunk.append(entry.toRawUTF8(), entry.getNumBytesAsUTF8());
    size_t sent = 0;
    while (sent < length && !threadShouldExit())
    {
        // The last write is cut to what remains: for 100000 bytes and a chunk of 65600, the writes
        // are 65600 and then 34400.
        const auto n = (int)juce::jmin(chunk.getSize(), length - sent);
        // A client that stops reading for 2 seconds, or a failed write, ends the body early, and
        // bodyBytesSent shows how far it got.
        if (connection.waitUntilReady(false, 2000) != 1)
            break;
        const auto written = connection.write(chunk.getData(), n);
        if (written <= 0)
            break;
        sent += (size_t)written;
        bodyBytesSent = sent;
    }
}

} // namespace veltrano::test
