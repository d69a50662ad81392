// The payload parser and the cache file on their own: canned text in, entries out.

#include "newsfeed/NewsfeedParser.h"
#include "newsfeed/NewsfeedService.h"
#include "newsfeed/NewsfeedTestSupport.h"
#include "state/XmlTextFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace veltrano;
using namespace veltrano::newsfeed;

namespace
{

std::optional<juce::Array<NewsItem>> parse(const std::string& text)
{
    return parseNewsPayload(text.data(), text.size(), productCode);
}

template <typename Element>
juce::Array<Element> listOf(std::initializer_list<Element> elements)
{
    juce::Array<Element> list;
    for (const auto& e : elements)
        list.add(e);
    return list;
}

std::string entry(const std::string& fields)
{
    return "[{" + fields + R"(,"tags":"news"}])";
}

TEST(NewsPayload, KeepsProductAndGeneralNewsInOrderWithTheirFields)
{
    const auto items = parse(R"([
        {"id": 3, "title": "Mine", "url": "https://a.example/3", "tags": "VELPLG12J"},
        {"id": 2, "title": "Other product", "url": "https://a.example/2", "tags": "VELPLG99X"},
        {"id": 1, "title": "General", "url": "https://a.example/1", "tags": "news"},
        {"id": 9, "title": "Featured", "url": "https://a.example/9", "tags": "featured"},
        {"id": 8, "title": "Case matters", "url": "https://a.example/8", "tags": "News"},
        {"tags": "news"}, 17, "text", null])");
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 3);
    EXPECT_EQ((*items)[0].id, 3);
    EXPECT_TRUE((*items)[0].isForThisPlugin);
    EXPECT_EQ((*items)[0].tags, "VELPLG12J");
    EXPECT_EQ((*items)[1].id, 1);
    EXPECT_FALSE((*items)[1].isForThisPlugin);
    EXPECT_EQ((*items)[1].title, "General");
    // Missing keys give id 0 and empty text.
    EXPECT_EQ((*items)[2].id, 0);
    EXPECT_EQ((*items)[2].title, "");
    EXPECT_EQ((*items)[2].url, "");

    const auto empty = parse("[]");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
}

TEST(NewsPayload, IdsOfUpToNineDigitsAreKept)
{
    const struct
    {
        const char* id;
        int expected;
    } cases[] = {
        {"17", 17},
        {"-4", -4},
        {"\"23\"", 23},
        {"17.9", 17},
        {"999999999", 999999999},
        {"1000000000", 0},
        {"2147483648", 0},
        {"-999999999.5", -999999999},
        {"1e300", 0},
        {"\"99999999999\"", 0},
        {"\"12abc\"", 0},
        {"true", 1},
        {"[1]", 0},
        {"{\"a\": 1}", 0},
        {"null", 0},
    };
    for (const auto& c : cases)
    {
        const auto items = parse(entry(std::string("\"id\": ") + c.id));
        ASSERT_TRUE(items) << c.id;
        ASSERT_EQ(items->size(), 1) << c.id;
        EXPECT_EQ((*items)[0].id, c.expected) << c.id;
    }
}

TEST(NewsPayload, OnlyWebLinksSurviveAndGetTheCampaignQuery)
{
    const juce::String campaign = campaignQuery(productCode);
    EXPECT_EQ(campaign, "utm_source=VELPLG12J&utm_medium=newsfeed&utm_campaign=plugin_newsfeed");

    const struct
    {
        const char* url;
        const char* expected;
    } cases[] = {
        {"https://a.example/x", "https://a.example/x?Q"},
        {"HTTP://A.example", "HTTP://A.example?Q"},
        {"https://a.example/x?b=1", "https://a.example/x?b=1&Q"},
        {"https://a.example/x?", "https://a.example/x?Q"},
        {"https://a.example/x#part", "https://a.example/x?Q#part"},
        {"https://a.example/x?b=1#p?q", "https://a.example/x?b=1&Q#p?q"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"quarrion://preset/load", ""},
        {"mailto:someone@a.example", ""},
        {"/relative/path", ""},
        {"//a.example/x", ""},
        {"https://", ""},
        {"https:///path", ""},
        {" https://a.example/", ""},
        {"https://a.example/\\n", ""},
        {"https://a.example/a b", ""},
        {"https://a.example\\\\evil", ""},
    };
    for (const auto& c : cases)
    {
        const auto items = parse(entry(std::string("\"url\": \"") + c.url + "\""));
        ASSERT_TRUE(items) << c.url;
        ASSERT_EQ(items->size(), 1) << c.url;
        EXPECT_EQ((*items)[0].url, juce::String(c.expected).replace("Q", campaign)) << c.url;
    }
}

TEST(NewsPayload, LargeListsAndTitlesAreBounded)
{
    std::string text = "[";
    for (int i = 0; i < 150; ++i)
        text += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"title":")" +
                std::string(i == 0 ? 5000 : 3, 'x') + R"(","tags":"news"})";
    text += "]";
    const auto items = parse(text);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), maximumNewsItems);
    EXPECT_EQ((*items)[0].title.length(), maximumTitleLength);
    EXPECT_EQ(items->getLast().id, maximumNewsItems - 1);
}

TEST(NewsPayload, BrokenAndHostileTextIsRefusedWhole)
{
    const auto nested = [](int depth)
    {
        return std::string((size_t)depth, '[') + std::string((size_t)depth, ']');
    };

    EXPECT_TRUE(parse(nested(maximumJsonDepth)));
    const std::string refused[] = {
        "",
        "not json",
        "{\"id\": 1}",
        "[{\"id\": 1, \"tags\": \"news\"",
        "[{\"id\": 1, \"tags\": \"news\"}] trailing",
        nested(maximumJsonDepth + 1),
        nested(100000),
        std::string(200000, '[') + "1",
        entry("\"id\": 1234567890123456789"),
        entry("\"id\": 1e1234567"),
        entry("\"id\": -x"),
        entry("\"id\": - 1"),
        entry("\"title\": 'single'"),
        entry("\"title\": \"nul \\u0000 inside\""),
        entry("\"title\": \"half \\ud83d pair\""),
        entry("\"title\": \"cut \\u12\""),
        entry("\"\": 1"),
        std::string("[{\"title\": \"a") + '\0' + "b\", \"tags\": \"news\"}]",
        entry("\"title\": \"\xc3\x28\""),
        entry("\"title\": \"\xed\xa0\x80\""),
        "[" + std::string(maximumPayloadBytes, ' ') + "]",
    };
    for (const auto& text : refused)
        EXPECT_FALSE(parse(text)) << text.substr(0, 80);

    // A byte-order mark is fine, and so is text that merely looks odd inside strings.
    const auto withMark = parse("\xef\xbb\xbf" + entry("\"title\": \"[[[{'\\\"\\\\\""));
    ASSERT_TRUE(withMark);
    EXPECT_EQ((*withMark)[0].title, "[[[{'\"\\");
}

TEST(NewsService, OnlyHttpsOrThisMachinesLoopbackIsEverAsked)
{
    EXPECT_TRUE(NewsfeedService::feedAddress.startsWith("https://"));
    EXPECT_TRUE(NewsfeedService::isAllowedAddress(NewsfeedService::feedAddress));

    const struct
    {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://news.a.example/api", true},
        {"http://127.0.0.1:8080/api/news", true},
        {"http://127.0.0.1/api", true},
        {"http://news.a.example/api", false},
        {"http://127.0.0.1:80@evil.example/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://127.0.0.1:8o/", false},
        {"http://10.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https://a.example/a b", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewsfeedService::isAllowedAddress(c.address), c.allowed) << c.address;

    // A program that builds the processor itself never fetches, nor does a plug-in in a test
    // that redirected its folder tree (as every test program does); a plug-in fetches from the
    // maker's service.
    NewsfeedService::setForTesting(std::nullopt);
    EXPECT_FALSE(NewsfeedService::forWrapper(juce::AudioProcessor::wrapperType_Undefined));
    const juce::String redirected = std::getenv("QUARRION_SHARED_FOLDER");
    ASSERT_TRUE(redirected.isNotEmpty());
    EXPECT_FALSE(NewsfeedService::forWrapper(juce::AudioProcessor::wrapperType_VST3));
    ::unsetenv("QUARRION_SHARED_FOLDER");
    const auto plugin = NewsfeedService::forWrapper(juce::AudioProcessor::wrapperType_VST3);
    ::setenv("QUARRION_SHARED_FOLDER", redirected.toRawUTF8(), 1);
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->address, NewsfeedService::feedAddress);
    EXPECT_FALSE(NewsfeedService::forWrapper(juce::AudioProcessor::wrapperType_Standalone));

    EXPECT_EQ((NewsfeedService{"", "quarrion:secret"}.authorizationHeader()),
              "Basic cXVhcnJpb246c2VjcmV0");
    EXPECT_EQ((NewsfeedService{"", ""}.authorizationHeader()), "");
}

// ---------------------------------------------------------------------------------------------

TEST(NewsCache, RoundTripsThroughTheFileInTheProgramsTextFormat)
{
    veltrano::test::TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile(cacheFileName);
    const auto items = listOf<NewsItem>({{41, "a", "", "VELPLG12J", false, true},
                                         {-7, "b", "", "news", true, false},
                                         {999999999, "c", "", "news", false, false}});
    ASSERT_TRUE(makeNewsCache(items, false)->writeTo(file, fileTextFormat()));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE(text.contains("<NEWSFEED>\r\n  <NEWS_ITEM newsID=\"41\" newsRead=\"0\" "
                              "isForThisPlugin=\"1\"/>"))
        << text;

    const auto states = readNewsCache(file);
    ASSERT_TRUE(states);
    ASSERT_EQ(states->size(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ((*states)[i].newsID, items[i].id);
        EXPECT_EQ((*states)[i].newsRead, items[i].read);
        EXPECT_EQ((*states)[i].isForThisPlugin, items[i].isForThisPlugin);
    }

    ASSERT_TRUE(makeNewsCache(items, true)->writeTo(file, fileTextFormat()));
    const auto allRead = readNewsCache(file);
    ASSERT_TRUE(allRead);
    for (const auto& state : *allRead)
        EXPECT_TRUE(state.newsRead);
}

TEST(NewsCache, ReadsNamesAndFlagsAsTheFileFormatSays)
{
    const auto states = parseNewsCache(R"(<newsfeed>
        <news_item newsID="5" newsRead="yes" isForThisPlugin="T"/>
        <OTHER newsID="6" newsRead="1"/>
        <NEWS_ITEM NewsID="7" newsRead=" 1" isForThisPlugin="no"/>
        <NEWS_ITEM newsID="8" newsRead="0" isForThisPlugin=""/>
        <NEWS_ITEM newsID=" 9x" newsRead="true"/>
        <NEWS_ITEM/>
    </newsfeed>)");
    ASSERT_TRUE(states);
    ASSERT_EQ(states->size(), 5);
    const CachedNewsState expected[] = {
        {5, true, true}, {0, true, false}, {8, false, false}, {9, true, false}, {0, false, false}};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ((*states)[i].newsID, expected[i].newsID) << i;
        EXPECT_EQ((*states)[i].newsRead, expected[i].newsRead) << i;
        EXPECT_EQ((*states)[i].isForThisPlugin, expected[i].isForThisPlugin) << i;
    }

    // Another root: a document, but no entries.
    const auto other = parseNewsCache(R"(<SETTINGS><NEWS_ITEM newsID="1"/></SETTINGS>)");
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->isEmpty());
}

TEST(NewsCache, DamagedFilesAreNotRead)
{
    veltrano::test::TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile(cacheFileName);
    const std::string good = "<NEWSFEED><NEWS_ITEM newsID=\"1\" newsRead=\"1\"/></NEWSFEED>";
    const std::string damaged[] = {
        good.substr(0, 30),
        "\x89PNG\r\n\x1a\n\0\0\0",
        "<!DOCTYPE NEWSFEED [<!ENTITY e \"x\">]><NEWSFEED>&e;</NEWSFEED>",
        "<NEWSFEED><!-- left open <NEWS_ITEM newsID=\"1\"/></NEWSFEED>",
        "<NEWSFEED><?x y?><NEWS_ITEM newsID=\"1\"/></NEWSFEED>",
        "<NEWSFEED><NEWS_ITEM newsID=\"99999999999\"/></NEWSFEED>",
        "<NEWSFEED><NEWS_ITEM newsID=\"1\" x=\"&#x\"/></NEWSFEED>",
        "<NEWSFEED><NEWS_ITEM newsID=\"\xc3\x28\"/></NEWSFEED>",
        good + std::string((size_t)maximumCacheFileBytes, ' '),
    };
    ASSERT_TRUE(file.replaceWithData(good.data(), good.size()));
    ASSERT_TRUE(readNewsCache(file));
    for (const auto& text : damaged)
    {
        ASSERT_TRUE(file.replaceWithData(text.data(), text.size()));
        EXPECT_FALSE(readNewsCache(file)) << text.substr(0, 60);
    }
    EXPECT_FALSE(readNewsCache(temporary.folder.getChildFile("missing.xml")));
    EXPECT_FALSE(readNewsCache(temporary.folder));
}

TEST(NewsCache, ChangeAndUnreadCountFollowTheFirstIdAndTheLength)
{
    const auto two =
        listOf<NewsItem>({{12, "", "", "", false, true}, {11, "", "", "", false, false}});
    const auto three = listOf<NewsItem>({{13, "", "", "", false, false},
                                         {12, "", "", "", false, true},
                                         {11, "", "", "", false, false}});
    const auto cachedTwo = listOf<CachedNewsState>({{12, true, true}, {11, false, false}});
    const auto threeRead =
        listOf<CachedNewsState>({{3, true, false}, {2, true, false}, {1, true, false}});

    EXPECT_FALSE(newsDifferFromCache(two, cachedTwo));
    EXPECT_EQ(countUnreadNews(two, cachedTwo, false), 1);
    EXPECT_TRUE(newsDifferFromCache(three, cachedTwo));
    EXPECT_EQ(countUnreadNews(three, cachedTwo, true), 1);
    // Nothing fetched against a cache of three read entries: changed, nothing unread.
    EXPECT_TRUE(newsDifferFromCache({}, threeRead));
    EXPECT_EQ(countUnreadNews({}, threeRead, true), 0);
    EXPECT_FALSE(newsDifferFromCache({}, {}));
}

} // namespace
