// The bell, the about panel and the logo menu's items inside the real editor (Xvfb).

#include "about/WebLinks.h"
#include "editor/EditorWindowSupport.h"
#include "editor/QuarrionAudioProcessorEditor.h"
#include "newsfeed/NewsfeedParser.h"
#include "newsfeed/NewsfeedTestSupport.h"
#include "processor/QuarrionAudioProcessor.h"

#include <gtest/gtest.h>

using namespace veltrano;
using veltrano::test::pumpMessages;

namespace
{

// Each test builds the editor through open. The destructor takes it off the desktop before the
// members are destroyed in reverse order: editor, then processor.
class EditorWithNews : public ::testing::Test
{
protected:
    ~EditorWithNews() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    void open(int width, int height)
    {
        // The saved size is set before createEditor, because the tests' expected scale of width /
        // 700 assumes the editor opens at that size.
        processor.savedEditorWidth = width;
        processor.savedEditorHeight = height;
        // dynamic_cast gives null for an editor of any other type, and the assertion catches that.
        editor.reset(dynamic_cast<QuarrionAudioProcessorEditor*>(processor.createEditor()));
        ASSERT_NE(editor, nullptr);
        // Being on the desktop gives the editor a peer, which the Escape check sends its key to.
        // The pump then lets pending messages run before any check.
        editor->addToDesktop(0);
        editor->setTopLeftPosition(0, 0);
        editor->setVisible(true);
        pumpMessages(20);
    }

    template <typename T>
    T& child(const char* name)
    {
        return test::childNamed<T>(*editor, name);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    QuarrionAudioProcessor processor;
    std::unique_ptr<QuarrionAudioProcessorEditor> editor;
};

TEST_F(EditorWithNews, BellAndPanelSitWhereTheLayoutPutsThem)
{
    for (const auto& [width, height] : {std::pair{700, 600}, std::pair{1050, 900}})
    {
        SCOPED_TRACE(width);
        open(width, height);
        // At 1050 wide the scale is 1.5, so the bell is 60 pixels square and sits 15 pixels left
        // of the delete button's right edge.
        const float scale = (float)width / 700.0f;
        auto& bell = child<RK_NewsFeedComponent>("newsfeedIcon");
        const auto& del = child<juce::Component>("delButton");
        EXPECT_TRUE(bell.isVisible());
        EXPECT_EQ(bell.getBounds(), juce::Rectangle<int>((int)((float)del.getRight() - 10 * scale),
                                                         0, (int)(40 * scale), (int)(40 * scale)));
        EXPECT_FLOAT_EQ(bell.scaleX, scale);
        EXPECT_EQ(bell.glyphColour, juce::Colour(0xfff0e9de));

        // The panel covers the whole editor, hidden, in front of every control but the
        // resize corner.
        auto& panel = child<RK_NewAboutComponent>("aboutPanel");
        EXPECT_FALSE(panel.isVisible());
        EXPECT_EQ(panel.getBounds(), editor->getLocalBounds());
        const auto& children = editor->getChildren();
        // Children run from back to front, so size - 2 is second from the front.
        EXPECT_EQ(children.indexOf(&panel), children.size() - 2);
        EXPECT_EQ(panel.aboutGui.getWidth(), 285);
    }
}

TEST_F(EditorWithNews, LogoMenuOffersLinksAboutAndSizesAndAboutShowsThePanel)
{
    open(700, 600);
    auto& logo = child<juce::ComboBox>("logoMenu");
    juce::Array<int> ids;
    // The iterator descends into submenus, and items whose ID is 0 are skipped, leaving the
    // choosable ones.
    for (juce::PopupMenu::MenuItemIterator it(*logo.getRootMenu(), true); it.next();)
        if (it.getItem().itemID != 0)
            ids.add(it.getItem().itemID);
    EXPECT_EQ(ids.getFirst(), 1);
    for (int id : {1, 2, 100, 101, 102, 103, 4, 203, 204, 205})
        EXPECT_TRUE(ids.contains(id)) << id;
    EXPECT_LT(ids.indexOf(4), ids.indexOf(203));

    auto& panel = child<RK_NewAboutComponent>("aboutPanel");
    // Choosing About twice shows the panel both times. The selection falls back to 0 after each
    // choice, so the same item can be chosen again.
    for (int twice = 0; twice < 2; ++twice)
    {
        logo.setSelectedId(weblinks::aboutId, juce::sendNotificationSync);
        pumpMessages(50);
        EXPECT_TRUE(panel.isVisible());
        EXPECT_EQ(logo.getSelectedId(), 0);
    }
    panel.aboutGui.closeButton.triggerClick();
    pumpMessages(50);
    EXPECT_FALSE(panel.isVisible());

    // Opened from the menu, it has the keys: Escape in the editor's window closes it.
    logo.setSelectedId(weblinks::aboutId, juce::sendNotificationSync);
    pumpMessages(50);
    ASSERT_TRUE(panel.isVisible());
    ASSERT_NE(editor->getPeer(), nullptr);
    editor->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(EditorWithNews, TimerHandsTheProcessorsNewsToTheBellOnce)
{
    open(700, 600);
    auto& bell = child<RK_NewsFeedComponent>("newsfeedIcon");
    pumpMessages(120);
    EXPECT_TRUE(bell.newsItems.isEmpty());
    EXPECT_EQ(bell.badge.count, 0);

    // As a finished fetch leaves the processor's side.
    auto& news = processor.newsfeed;
    news.newsItems.add(
        NewsItem{30, "Quarrion 1.1 is out", "https://a.example/30", "VELPLG12J", false, true},
        NewsItem{20, "Winter sale", "https://a.example/20", "news", false, false});
    // The second cached state, for item 20, is the one marked read, and the bell's second read
    // state must mirror it.
    news.cachedStates.add(CachedNewsState{30, false, true}, CachedNewsState{20, true, false});
    news.unreadCount = 1;
    news.hasUnread = true;
    news.newsReady = true;
    // The next timer ticks hand it over; a busy machine may delay them.
    EXPECT_TRUE(test::pumpUntil([&] { return bell.newsItems.size() == 2; }, 3000));
    EXPECT_EQ(bell.newsItems.size(), 2);
    EXPECT_EQ(bell.badge.count, 1);
    ASSERT_EQ(bell.readStates.size(), 2);
    EXPECT_TRUE(bell.readStates[1].newsRead);

    // Taken once per editor: later changes on the processor's side stay there.
    news.unreadCount = 5;
    pumpMessages(120);
    EXPECT_EQ(bell.badge.count, 1);
}

} // namespace
