// The newsfeed against a real HTTP server on 127.0.0.1: what is requested, what is kept, what the
// cache file holds afterwards, and what happens when the server misbehaves.

#include "newsfeed/LocalNewsServer.h"
#include "newsfeed/NewsfeedParser.h"
#include "newsfeed/NewsfeedTestSupport.h"
#include "newsfeed/RK_NewsfeedProcessor.h"
#include "processor/QuarrionAudioProcessor.h"
#include "state/XmlTextFormat.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace veltrano;
using veltrano::test::LocalNewsServer;

namespace
{

const juce::String campaign{
    "utm_source=VELPLG12J&utm_medium=newsfeed&utm_campaign=plugin_newsfeed"};

class NewsfeedFetch : public ::testing::Test
{
protected:
    NewsfeedFetch()
    {
        settingsFolder.createDirectory();
        NewsfeedService::setForTesting(service());
    }
    ~NewsfeedFetch() override { NewsfeedService::setForTesting(std::nullopt); }

    NewsfeedService service() const { return {server.address(), "quarrion:secret"}; }
    juce::String settingsPath() const { return settingsFolder.getFullPathName() + "/"; }
    juce::File cacheFile() const { return settingsFolder.getChildFile("newsfeed.xml"); }

    // One processor's fetch and merge, as a plug-in instance does it when it starts.
    std::unique_ptr<RK_NewsfeedProcessor> fetch()
    {
        auto news = std::make_unique<RK_NewsfeedProcessor>();
        news->start(settingsPath(), service());
        EXPECT_TRUE(news->wasStarted());
        EXPECT_TRUE(
            veltrano::test::runMessagesUntil([&] { return news->mergeWhenFetched(); }, 20000));
        return news;
    }

    juce::MemoryBlock cacheBytes() const
    {
        juce::MemoryBlock bytes;
        cacheFile().loadFileAsData(bytes);
        return bytes;
    }

    void writeCache(std::initializer_list<int> ids, bool allRead)
    {
        juce::Array<NewsItem> items;
        for (auto id : ids)
            items.add({id, "t", "", "news", false, false});
        ASSERT_TRUE(
            newsfeed::makeNewsCache(items, allRead)->writeTo(cacheFile(), fileTextFormat()));
    }

    juce::ScopedJuceInitialiser_GUI messages;
    LocalNewsServer server;
    veltrano::test::TemporaryFolder temporary;
    juce::File settingsFolder = temporary.folder.getChildFile("Settings");
};

TEST_F(NewsfeedFetch, GoodFeedIsFilteredLinkedAndWrittenToANewCache)
{
    server.serveFile("good-feed.json");
    const auto news = fetch();

    ASSERT_TRUE(news->newsReady);
    ASSERT_EQ(news->newsItems.size(), 3);
    const auto& items = news->newsItems;
    // The product's own entry and the maker's news; "featured" and another product's are gone.
    EXPECT_EQ(items[0].id, 41);
    EXPECT_EQ(items[1].id, 40);
    EXPECT_EQ(items[2].id, 37);
    EXPECT_TRUE(items[0].isForThisPlugin);
    EXPECT_FALSE(items[1].isForThisPlugin);
    EXPECT_EQ(items[0].title, "Quarrion 1.1 is out");
    EXPECT_EQ(items[0].url, "https://www.veltrano.example/quarrion-1-1?" + campaign);
    // A link with a query gets "&", and the fragment stays last.
    EXPECT_EQ(items[1].url, "https://www.veltrano.example/sale?ref=feed&" + campaign + "#top");
    // A javascript: link is dropped; the entry stays, without a page to open.
    EXPECT_EQ(items[2].url, "");
    for (const auto& item : items)
        EXPECT_FALSE(item.read);

    EXPECT_EQ(news->unreadCount, 3);
    EXPECT_TRUE(news->hasUnread);

    const auto text = cacheFile().loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml")) << text;
    EXPECT_TRUE(text.contains("\r\n"));
    const auto cache = juce::parseXML(text);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->getTagName(), "NEWSFEED");
    ASSERT_EQ(cache->getNumChildElements(), 3);
    const int expectedIds[] = {41, 40, 37};
    for (int i = 0; i < 3; ++i)
    {
        const auto* child = cache->getChildElement(i);
        EXPECT_EQ(child->getTagName(), "NEWS_ITEM");
        EXPECT_EQ(child->getIntAttribute("newsID"), expectedIds[i]);
        EXPECT_EQ(child->getIntAttribute("newsRead", -1), 0);
        EXPECT_EQ(child->getIntAttribute("isForThisPlugin", -1), i == 0 ? 1 : 0);
    }

    // One GET to the service's address with its headers.
    EXPECT_EQ(server.requestCount(), 1);
    const auto request = server.lastRequest();
    EXPECT_TRUE(request.startsWith("GET /api/news HTTP/1.1\r\n")) << request;
    EXPECT_TRUE(request.contains("\r\nAuthorization: Basic cXVhcnJpb246c2VjcmV0\r\n")) << request;
    EXPECT_TRUE(request.contains("\r\nContent-Type: application/json\r\n")) << request;
}

TEST_F(NewsfeedFetch, ReadStateCarriesOverStartsAndOnlyNewEntriesCountAsUnread)
{
    server.serveFile("two-entries.json");
    EXPECT_EQ(fetch()->unreadCount, 2);

    // The same answer on the next start: nothing changed, both still unread.
    auto second = fetch();
    EXPECT_EQ(second->unreadCount, 2);
    second->markAllRead();
    EXPECT_EQ(second->unreadCount, 0);
    EXPECT_FALSE(second->hasUnread);
    const auto cache = juce::parseXML(cacheFile());
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->getNumChildElements(), 2);
    for (auto* child : cache->getChildIterator())
        EXPECT_EQ(child->getIntAttribute("newsRead"), 1);
    ASSERT_EQ(second->cachedStates.size(), 2);
    EXPECT_TRUE(second->cachedStates[0].newsRead);

    EXPECT_EQ(fetch()->unreadCount, 0);

    // One new entry in front: only it is unread, and the cache waits until the list is seen.
    const auto before = cacheBytes();
    server.serveFile("new-entry-in-front.json");
    const auto third = fetch();
    EXPECT_EQ(third->newsItems.size(), 3);
    EXPECT_EQ(third->unreadCount, 1);
    EXPECT_EQ(cacheBytes(), before);

    // Seen with nothing unread: nothing is written.
    const auto fourth = fetch();
    fourth->unreadCount = 0;
    fourth->hasUnread = false;
    fourth->markAllRead();
    EXPECT_EQ(cacheBytes(), before);
}

TEST_F(NewsfeedFetch, RefusedBrokenOrHostileAnswersLeaveTheCacheAsItWas)
{
    // Without a cache, a broken answer creates none.
    server.serveFile("truncated.json");
    EXPECT_TRUE(fetch()->newsItems.isEmpty());
    EXPECT_FALSE(cacheFile().exists());

    writeCache({3, 2, 1}, true);
    const auto before = cacheBytes();

    const struct
    {
        const char* file;
        int status;
    } cases[] = {
        {"two-entries.json", 500},  {"two-entries.json", 404},      {"truncated.json", 200},
        {"not-json.html", 200},     {"object-not-array.json", 200}, {"deep-nesting.json", 200},
        {"huge-number.json", 200},  {"lone-surrogate.json", 200},   {"empty-key.json", 200},
        {"invalid-utf8.json", 200},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.file) + " " + juce::String(c.status));
        server.serveFile(c.file, c.status);
        const auto news = fetch();
        EXPECT_TRUE(news->newsReady);
        EXPECT_TRUE(news->newsItems.isEmpty());
        EXPECT_EQ(news->unreadCount, 0);
        EXPECT_FALSE(news->hasUnread);
        EXPECT_EQ(news->cachedStates.size(), 3);
        EXPECT_EQ(cacheBytes(), before);
    }
}

TEST_F(NewsfeedFetch, TenMegabyteFeedIsCutOffAtTheCap)
{
    server.serveEndlessFeed(10 * 1024 * 1024);

    JuceHttpTransport transport;
    HttpRequest request;
    request.url = server.address();
    const auto response = transport.execute(request);
    EXPECT_TRUE(response.bodyTooLarge);
    EXPECT_GT(response.body.getSize(), 0u);
    EXPECT_LE(response.body.getSize(), request.maximumBodyBytes);

    writeCache({5}, false);
    const auto before = cacheBytes();
    const auto news = fetch();
    EXPECT_TRUE(news->newsItems.isEmpty());
    EXPECT_EQ(cacheBytes(), before);
}

TEST_F(NewsfeedFetch, ServerThatNeverAnswersTimesOutAndDoesNotHoldUpShutdown)
{
    server.neverAnswer();

    // The request gives up by itself.
    JuceHttpTransport transport;
    HttpRequest request;
    request.url = server.address();
    request.connectTimeoutMs = 1000;
    request.totalTimeoutMs = 2000;
    const auto response = transport.execute(request);
    EXPECT_EQ(response.statusCode, 0);
    EXPECT_EQ(response.error, "HTTP request failed, check your internet connection");

    // A processor going away while its request hangs does not wait for the time-out.
    auto news = std::make_unique<RK_NewsfeedProcessor>();
    news->start(settingsPath(), service());
    ASSERT_TRUE(veltrano::test::runMessagesUntil([&] { return server.requestCount() == 2; }, 5000));
    juce::Thread::sleep(200);
    const auto start = std::chrono::steady_clock::now();
    news.reset();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
    std::printf("processor gone after %lld ms while its request hung\n", (long long)took);
    // Far from the time-outs (5 s, 20 s) and the 14 s a forced thread stop would take.
    EXPECT_LT(took, 1500);
    EXPECT_FALSE(cacheFile().exists());
}

TEST_F(NewsfeedFetch, CancelledTransportSendsNothingMore)
{
    server.serveFile("two-entries.json");
    JuceHttpTransport transport;
    transport.cancel();
    HttpRequest request;
    request.url = server.address();
    EXPECT_EQ(transport.execute(request).statusCode, 0);
    juce::Thread::sleep(100);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(NewsfeedFetch, NoRequestWithoutAServiceOrAFolderForTheReadState)
{
    server.serveFile("two-entries.json");
    RK_NewsfeedProcessor withoutService;
    withoutService.start(settingsPath(), std::nullopt);
    RK_NewsfeedProcessor withoutFolder;
    withoutFolder.start(temporary.folder.getChildFile("missing").getFullPathName() + "/",
                        service());
    veltrano::test::runMessagesFor(700);
    EXPECT_FALSE(withoutService.wasStarted());
    EXPECT_FALSE(withoutFolder.wasStarted());
    EXPECT_FALSE(withoutService.mergeWhenFetched());
    EXPECT_EQ(server.requestCount(), 0);
}

// The plug-in's settings switch, through the processor as a host creates it.
TEST_F(NewsfeedFetch, DisableNewsfeedSettingMeansTheServerSeesNoRequest)
{
    server.serveFile("two-entries.json");
    const auto shared = temporary.folder.getChildFile("shared");
    PluginSettings::setSharedFolderForTesting(shared);
    const auto settings = juce::File(PluginSettings::defaultSettingsPath());
    ASSERT_TRUE(settings.createDirectory());

    int expectedRequests = 0;
    for (const bool disabled : {true, false, true})
    {
        SCOPED_TRACE(disabled ? "disabled" : "enabled");
        const juce::String file =
            R"(<?xml version="1.0" encoding="UTF-8"?><VELPLG_1833456461_Plugin_Settings )"
            R"(pluginName="Quarrion" settingsVersion="3" newsfeedDisabled=")" +
            juce::String(disabled ? "1" : "0") + R"("/>)";
        ASSERT_TRUE(settings.getChildFile("Quarrion.vls").replaceWithText(file));

        QuarrionAudioProcessor processor;
        EXPECT_EQ(processor.settings.newsfeedDisabled, disabled);
        expectedRequests += disabled ? 0 : 1;
        EXPECT_EQ(veltrano::test::runMessagesUntil([&] { return processor.newsfeed.newsReady; },
                                                   disabled ? 1200 : 20000),
                  !disabled);
        EXPECT_EQ(server.requestCount(), expectedRequests);
        if (!disabled)
        {
            EXPECT_EQ(processor.newsfeed.unreadCount, 2);
        }
    }
    PluginSettings::setSharedFolderForTesting({});
}

} // namespace
