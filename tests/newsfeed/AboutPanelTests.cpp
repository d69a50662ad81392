// The about panel in a real window (Xvfb): its picture, its layout, the veil that takes the
// clicks meant for the editor beneath, the ways to close it, and the logo menu's link items.

#include "about/RK_NewAboutComponent.h"
#include "about/WebLinks.h"
#include "newsfeed/NewsWindowSupport.h"
#include "newsfeed/NewsfeedParser.h"
#include "newsfeed/NewsfeedTestSupport.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace
{

class AboutWindow : public ::testing::Test
{
protected:
    AboutWindow()
    {
        // A control of the editor, left of the box, where only the veil covers it.
        editorButton.setBounds(10, 180, 60, 24);
        editorButton.onClick = [this]
        {
            ++editorClicks;
        };
        window.addAndMakeVisible(editorButton);
        window.addAndMakeVisible(panel);
        panel.setBounds(window.getLocalBounds());
        veltrano::test::runMessagesFor(100);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    veltrano::test::NewsTestWindow window{466, 400};
    juce::TextButton editorButton{"editor control"};
    RK_NewAboutComponent panel;
    int editorClicks = 0;
};

TEST_F(AboutWindow, BoxIsCentredAtItsFixedSizeWithItsContent)
{
    // The smallest editor leaves 30 pixels of veil above and below the box.
    // juce::Component::centreWithSize rounds the half pixel of 466 - 285 up.
    EXPECT_EQ(panel.aboutGui.getBounds(), juce::Rectangle<int>(91, 30, 285, 340));
    auto& gui = panel.aboutGui;
    EXPECT_EQ(gui.titleLabel.getBounds(), juce::Rectangle<int>(0, 50, 285, 15));
    EXPECT_EQ(gui.versionLabel.getBounds(), juce::Rectangle<int>(0, 68, 285, 25));
    EXPECT_EQ(gui.contentBox.getBounds(), juce::Rectangle<int>(3, 118, 282, 160));
    EXPECT_EQ(gui.footerLabel.getBounds(), juce::Rectangle<int>(0, 320, 285, 15));
    EXPECT_EQ(gui.closeButton.getBounds(), juce::Rectangle<int>(260, 0, 24, 24));
    EXPECT_EQ(gui.titleLabel.getText(), "Quarrion");
    EXPECT_EQ(gui.versionLabel.getText(), "v1.0.1\r\n(b0007.5f56edb)");
    // Three paragraphs with an empty line between them.
    const auto lines = juce::StringArray::fromLines(gui.contentBox.getText());
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "Analog modeled british distortion pedal.");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[3], "");
    EXPECT_TRUE(gui.contentBox.isReadOnly());

    // A bigger editor only widens the veil.
    window.setSize(700, 600);
    panel.setBounds(window.getLocalBounds());
    EXPECT_EQ(panel.aboutGui.getBounds(), juce::Rectangle<int>(208, 130, 285, 340));
    window.setSize(466, 400);
    panel.setBounds(window.getLocalBounds());
    veltrano::test::runMessagesFor(100);

    veltrano::test::expectMatchesReference(window.snapshot(), test::newsReferenceFolder(),
                                           "about-panel-466x400", 3);
}

TEST_F(AboutWindow, VeilTakesTheClicksAndTheCloseButtonAClickOnTheVeilOrEscapeHideIt)
{
    // Without the panel the click reaches the control.
    panel.setVisible(false);
    window.clickOn(editorButton);
    ASSERT_EQ(editorClicks, 1);

    // A click inside the box leaves it open; the close button hides it.
    panel.setVisible(true);
    window.clickOn(panel.aboutGui.contentBox);
    EXPECT_TRUE(panel.isVisible());
    window.clickOn(panel.aboutGui.closeButton);
    EXPECT_FALSE(panel.isVisible());

    // A click on the veil hides it and goes no further.
    panel.setVisible(true);
    window.clickOn(editorButton);
    EXPECT_EQ(editorClicks, 1);
    EXPECT_FALSE(panel.isVisible());
    window.clickOn(editorButton);
    EXPECT_EQ(editorClicks, 2);

    // Escape, as the window receives it, hides it, also while its text has the focus.
    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    for (const bool inText : {false, true})
    {
        SCOPED_TRACE(inText ? "in the text" : "on the panel");
        panel.setVisible(true);
        if (inText)
            panel.aboutGui.contentBox.grabKeyboardFocus();
        peer->handleKeyPress(juce::KeyPress('a', juce::ModifierKeys(), 'a'));
        EXPECT_TRUE(panel.isVisible()) << "other keys leave it open";
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
        EXPECT_FALSE(panel.isVisible());
    }
}

TEST(LogoMenuLinks, ItemsInMenuOrderAndEachChoiceOpensItsPage)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::ComboBox logoMenu;
    weblinks::addLinkAndAboutItems(logoMenu);

    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it(*logoMenu.getRootMenu(), true); it.next();)
    {
        const auto& item = it.getItem();
        lines.add(item.isSeparator          ? juce::String("--")
                  : item.subMenu != nullptr ? "[" + item.text + "]"
                                            : juce::String(item.itemID) + " " + item.text);
    }
    EXPECT_EQ(lines.joinIntoString("|"),
              "1 Visit Veltrano Website|2 Open Online Manual|--|[Veltrano Online]|"
              "100 Veltrano YouTube|101 Facebook Page|102 Facebook User Group|"
              "103 Veltrano User Area|--|4 About");

    juce::StringArray opened;
    const auto record = [&](const juce::String& address)
    {
        opened.add(address);
    };
    for (int id : {1, 2, 100, 101, 102, 103})
    {
        EXPECT_TRUE(weblinks::openLink(id, record)) << id;
        EXPECT_TRUE(opened.strings.getLast().startsWith("https://")) << id;
        EXPECT_TRUE(newsfeed::isWebLink(opened.strings.getLast())) << id;
    }
    auto distinct = opened;
    distinct.removeDuplicates(false);
    EXPECT_EQ(distinct.size(), 6);

    // The same link twice opens it twice; "About", "Settings" and the sizes open nothing.
    EXPECT_TRUE(weblinks::openLink(1, record));
    for (int id : {0, 4, 5, 203, 204, 205})
        EXPECT_FALSE(weblinks::openLink(id, record)) << id;
    EXPECT_EQ(opened.size(), 7);
    EXPECT_EQ(opened[6], opened[0]);
}

} // namespace
