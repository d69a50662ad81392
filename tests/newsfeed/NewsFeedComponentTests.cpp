// The bell with its badge and its list, drawn and driven in real windows (Xvfb), and its
// hand-over with the processor's news: the list counts as seen two seconds after it opened.

#include "newsfeed/NewsWindowSupport.h"
#include "newsfeed/NewsfeedParser.h"
#include "newsfeed/NewsfeedTestSupport.h"
#include "newsfeed/RK_NewsFeedComponent.h"
#include "newsfeed/RK_NewsfeedProcessor.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace
{

NewsItem news(int id, const char* title, bool forThisPlugin)
{
    return {id,
            title,
            "https://www.veltrano.example/" + juce::String(id),
            forThisPlugin ? "VELPLG12J" : "news",
            false,
            forThisPlugin};
}

// Three entries: this product's (read), general news (unread), general news (read).
struct ThreeNews
{
    juce::Array<NewsItem> items;
    juce::Array<CachedNewsState> states;
    ThreeNews()
    {
        items.add(news(30, "Quarrion 1.1 is out", true), news(20, "Winter sale", false),
                  news(10, "New manual", false));
        states.add(CachedNewsState{30, true, true}, CachedNewsState{20, false, false},
                   CachedNewsState{10, true, false});
    }
};

juce::Image drawBell(int size, float scale, int count)
{
    RK_NewsFeedComponent bell;
    bell.scaleX = bell.scaleY = scale;
    bell.setBounds(0, 0, size, size);
    bell.badge.count = count;
    juce::Image image(juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.fillAll(juce::Colour(0xff3f3f3f));
    bell.paintEntireComponent(g, false);
    return image;
}

bool hasBadgeRed(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) == juce::Colour(0xffb22c2c))
                return true;
    return false;
}

TEST(NewsBell, DrawsTheBellWithItsBadgeAtTheEditorsScales)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto plain = drawBell(40, 1.0f, 0);
    const auto three = drawBell(40, 1.0f, 3);
    const auto many = drawBell(60, 1.5f, 120);
    const auto negative = drawBell(40, 1.0f, -2);

    EXPECT_FALSE(hasBadgeRed(plain));
    EXPECT_FALSE(hasBadgeRed(negative));
    EXPECT_TRUE(hasBadgeRed(three));
    EXPECT_TRUE(hasBadgeRed(many));
    // The bell itself is drawn in the editor's text colour.
    bool bell = false;
    for (int y = 0; y < 40 && !bell; ++y)
        for (int x = 0; x < 40 && !bell; ++x)
            bell = plain.getPixelAt(x, y).getBrightness() > 0.8f;
    EXPECT_TRUE(bell);

    juce::Image sheet(juce::Image::ARGB, 140, 60, true, juce::SoftwareImageType());
    {
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xff3f3f3f));
        g.drawImageAt(plain, 0, 0);
        g.drawImageAt(three, 40, 0);
        g.drawImageAt(many, 80, 0);
    }
    veltrano::test::expectMatchesReference(sheet, test::newsReferenceFolder(), "bell-badges", 3);
}

TEST(NewsList, ShowsStarsDotsAndGreyEntriesAsTheReadStateSays)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RK_NewsFeedComponent bell;
    ThreeNews three;
    bell.newsItems = three.items;
    bell.readStates = three.states;
    bell.scaleX = bell.scaleY = 1.5f;

    struct Shown
    {
        int id;
        juce::String text;
        juce::Rectangle<float> image;
        juce::Colour colour;
    };
    std::vector<Shown> shown;
    const auto menu = bell.createNewsMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        shown.push_back(
            {item.itemID, item.text,
             item.image != nullptr ? item.image->getDrawableBounds() : juce::Rectangle<float>(),
             item.colour});
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].id, 1);
    EXPECT_EQ(shown[0].text, "Quarrion 1.1 is out");
    // This product's entry keeps its star although read; 15 x 1.5 truncated.
    EXPECT_EQ(shown[0].image, juce::Rectangle<float>(0, 0, 22, 22));
    // Unread general news: a blue dot, 8 x 1.5.
    EXPECT_EQ(shown[1].image, juce::Rectangle<float>(0, 0, 12, 12));
    // Read general news: grey text, no image.
    EXPECT_TRUE(shown[2].image.isEmpty());
    EXPECT_EQ(shown[2].colour, juce::Colour(0xffacacac));
    EXPECT_EQ(shown[0].colour, juce::Colour());

    // Choosing an entry opens its page, once per choice; anything else opens nothing.
    juce::StringArray opened;
    bell.openLink = [&](const juce::String& address)
    {
        opened.add(address);
    };
    for (int result : {2, 2, 0, -1, 4, 99})
        bell.menuItemChosen(result);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], three.items[1].url);
    EXPECT_EQ(opened[1], three.items[1].url);

    // A link that is not a web page is never opened, whatever put it there.
    bell.newsItems.getReference(0).url = "file:///etc/passwd";
    bell.menuItemChosen(1);
    EXPECT_EQ(opened.size(), 2);

    // Before any news: one item that does nothing.
    bell.newsItems.clear();
    int items = 0;
    const auto noNews = bell.createNewsMenu();
    for (juce::PopupMenu::MenuItemIterator it(noNews); it.next(); ++items)
    {
        EXPECT_EQ(it.getItem().itemID, 1);
        EXPECT_EQ(it.getItem().text, "No news to display");
    }
    EXPECT_EQ(items, 1);
    bell.menuItemChosen(1);
    EXPECT_EQ(opened.size(), 2);
}

class NewsWindow : public ::testing::Test
{
protected:
    NewsWindow()
    {
        bell.setBounds(130, 0, 40, 40);
        window.addAndMakeVisible(bell);
        veltrano::test::runMessagesFor(50);
    }
    ~NewsWindow() override { juce::PopupMenu::dismissAllActiveMenus(); }

    // A processor side as a finished fetch leaves it: two unread entries in a fresh cache.
    void newsArrive()
    {
        news.cacheFile = temporary.folder.getFullPathName() + "/" + newsfeed::cacheFileName;
        news.newsItems.add(news1, news2);
        news.cachedStates.add(CachedNewsState{news1.id, false, true},
                              CachedNewsState{news2.id, false, false});
        news.unreadCount = 2;
        news.hasUnread = true;
        news.newsReady = true;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    veltrano::test::NewsTestWindow window{300, 320};
    RK_NewsFeedComponent bell;
    RK_NewsfeedProcessor news;
    veltrano::test::TemporaryFolder temporary;
    NewsItem news1 = ::news(30, "Quarrion 1.1 is out", true);
    NewsItem news2 = ::news(20, "Winter sale", false);
    bool newsApplied = false, newsReadWritten = false;
};

TEST_F(NewsWindow, OpenListLooksAsItShould)
{
    ThreeNews three;
    bell.newsItems = three.items;
    bell.readStates = three.states;
    bell.badge.count = 1;
    // A click on the bell opens the list inside the window, below the bell. It is drawn at
    // once: a window without the keyboard focus closes its menus on the next timer tick.
    window.clickOn(bell);
    juce::Component* opened = nullptr;
    for (auto* child : window.getChildren())
        if (child != &bell)
            opened = child;
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_GE(opened->getY(), bell.getBottom() - 1);
    EXPECT_TRUE(window.getLocalBounds().contains(opened->getBounds()));
    EXPECT_EQ(bell.interactionState, 1);

    veltrano::test::expectMatchesReference(window.snapshot(), test::newsReferenceFolder(),
                                           "news-list-open", 3);
}

TEST_F(NewsWindow, ListCountsAsSeenTwoSecondsAfterOpeningAndTheNewsAreRecordedRead)
{
    newsArrive();
    EXPECT_FALSE(bell.takeNewsFrom(news, newsApplied, newsReadWritten));
    EXPECT_EQ(bell.newsItems.size(), 2);
    EXPECT_EQ(bell.badge.count, 2);
    EXPECT_TRUE(newsApplied);

    // Opened and closed at once: it still counts.
    const auto opened = juce::Time::getMillisecondCounter();
    bell.showNewsMenu();
    veltrano::test::runMessagesFor(50);
    juce::PopupMenu::dismissAllActiveMenus();

    // The editor's 50 ms ticks until shortly before the two seconds (JUCE's timers may fire up
    // to 100 ms early): nothing is seen or written yet.
    const auto cache = juce::File(news.cacheFile);
    while (juce::Time::getMillisecondCounter() - opened < 1700)
    {
        veltrano::test::runMessagesFor(50);
        EXPECT_FALSE(bell.takeNewsFrom(news, newsApplied, newsReadWritten));
    }
    EXPECT_FALSE(bell.menuSeen);
    EXPECT_EQ(bell.badge.count, 2);
    EXPECT_FALSE(cache.exists());

    ASSERT_TRUE(veltrano::test::runMessagesUntil([&] { return bell.menuSeen; }, 1000));
    EXPECT_GE(juce::Time::getMillisecondCounter() - opened, 1850u);
    EXPECT_TRUE(bell.takeNewsFrom(news, newsApplied, newsReadWritten));
    EXPECT_EQ(bell.badge.count, 0);
    EXPECT_EQ(news.unreadCount, 0);
    const auto states = newsfeed::readNewsCache(cache);
    ASSERT_TRUE(states);
    ASSERT_EQ(states->size(), 2);
    for (const auto& state : *states)
        EXPECT_TRUE(state.newsRead);
    ASSERT_EQ(bell.readStates.size(), 2);
    EXPECT_TRUE(bell.readStates[1].newsRead);

    // Only once per editor.
    EXPECT_FALSE(bell.takeNewsFrom(news, newsApplied, newsReadWritten));

    // The next time the list opens, the general news is grey and this product's keeps its star.
    const auto menu = bell.createNewsMenu();
    juce::PopupMenu::MenuItemIterator it(menu);
    ASSERT_TRUE(it.next());
    EXPECT_NE(it.getItem().image, nullptr);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getItem().image, nullptr);
    EXPECT_EQ(it.getItem().colour, juce::Colour(0xffacacac));
}

TEST_F(NewsWindow, ListOpenedBeforeTheNewsArrivedLeavesThemUnread)
{
    bell.showNewsMenu();
    veltrano::test::runMessagesFor(50);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(veltrano::test::runMessagesUntil([&] { return bell.menuSeen; }, 3000));
    bell.takeNewsFrom(news, newsApplied, newsReadWritten);
    EXPECT_TRUE(newsReadWritten);

    newsArrive();
    bell.takeNewsFrom(news, newsApplied, newsReadWritten);
    veltrano::test::runMessagesFor(100);
    bell.takeNewsFrom(news, newsApplied, newsReadWritten);
    EXPECT_EQ(bell.badge.count, 2);
    EXPECT_EQ(news.unreadCount, 2);
    EXPECT_FALSE(juce::File(news.cacheFile).exists());
}

} // namespace
