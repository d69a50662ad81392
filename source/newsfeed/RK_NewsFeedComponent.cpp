/*
 * Draws the bell button and its unread-count badge, and builds and handles the popup list of news.
 * A click opens the list asynchronously and starts a one-shot timer. When the timer fires it sets
 * menuSeen. The editor's periodic call to takeNewsFrom copies in the processor's news and read
 * states once they are ready, then asks the processor to mark everything read once menuSeen is
 * set. The caller keeps the two flags it passes in, so each of these steps runs only once.
 */
#include "newsfeed/RK_NewsFeedComponent.h"
#include "state/JuceCompat.h"

#include "newsfeed/NewsfeedParser.h"
#include "newsfeed/RK_NewsfeedProcessor.h"
#include "resources/Resources.h"

namespace veltrano
{

namespace
{
// The bell outline of the icon font.
constexpr juce::juce_wchar bellGlyph = 0xf0a2;

// Draws a star in a 15 by 15 image scaled by the UI scale, with its inner and outer radii taken
// from the height; at scale 2 the image is 30 by 30 and the radii are 6 and 13.5.
juce::Image starImage(float scaleX, float scaleY)
{
    juce::Image image(juce::Image::ARGB, (int)(15 * scaleX), (int)(15 * scaleY), true);
    juce::Graphics g(image);
    const auto height = (float)image.getHeight();
    juce::Path star;
    star.addStar({(float)(image.getWidth() / 2), height / 2}, 5, 0.2f * height, 0.45f * height,
                 0.0f);
    g.setColour(juce::Colour(0xffc8c842));
    g.fillPath(star);
    return image;
}

// Draws a filled circle that fills an 8 by 8 image scaled by the UI scale.
juce::Image dotImage(float scaleX, float scaleY)
{
    juce::Image image(juce::Image::ARGB, (int)(8 * scaleX), (int)(8 * scaleY), true);
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xff42a2c8));
    g.fillEllipse(image.getBounds().toFloat());
    return image;
}
} // namespace

RK_NewsFeedComponent::RK_NewsFeedComponent()
{
    addAndMakeVisible(badge);
}

RK_NewsFeedComponent::~RK_NewsFeedComponent()
{
    // The seen-delay timer may still be pending when the component is destroyed, so it is stopped
    // here.
    stopTimer();
}

void RK_NewsFeedComponent::mouseDown(const juce::MouseEvent&)
{
    showNewsMenu();
}

void RK_NewsFeedComponent::paint(juce::Graphics& g)
{
    // The clamp keeps the font height valid when the scale is zero or negative.
    g.setFont(fontOf(iconFont(), juce::jlimit(0.1f, 10000.0f, scaleX * 12.0f)));
    g.setColour(glyphColour);
    g.drawText(juce::String::charToString(bellGlyph), getLocalBounds(),
               juce::Justification::centred, true);
}

void RK_NewsFeedComponent::resized()
{
    const auto w = getWidth();
    // Sets the badge in the upper right part of the bell as a square one third of the width; a
    // width of 30 puts it at (15, 4), 10 by 10.
    badge.setBounds(w / 2, 4, w / 3, w / 3);
}

void RK_NewsFeedComponent::notificationIcon::paint(juce::Graphics& g)
{
    if (count <= 0)
        return;
    g.setColour(juce::Colour(0xffb22c2c));
    // The one-pixel inset and the jmax on the text box keep a very small badge from drawing
    // outside its bounds or getting a negative text area.
    g.fillRoundedRectangle(1.0f, 1.0f, (float)getWidth() - 2.0f, (float)getHeight() - 2.0f, 2.0f);
    g.setColour(juce::Colours::white);
    g.drawText(
        juce::String(count),
        juce::Rectangle<int>(3, 3, juce::jmax(0, getWidth() - 6), juce::jmax(0, getHeight() - 6)),
        juce::Justification::centred, true);
}

juce::PopupMenu RK_NewsFeedComponent::createNewsMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    // With no news, item 1 is still added; choosing it does nothing, because menuItemChosen
    // returns early on an empty list.
    if (newsItems.isEmpty())
    {
        menu.addItem(1, "No news to display", true, false);
        return menu;
    }
    // Item IDs are index plus one because a popup result of 0 means the menu was dismissed.
    for (int j = 0; j < newsItems.size(); ++j)
    {
        const auto& item = newsItems.getReference(j);
        bool read = false;
        for (const auto& state : readStates)
            if (state.newsID == item.id)
            {
                read = state.newsRead;
                break;
            }
        // The first read state whose ID matches decides whether the item is read. News for this
        // plugin always keeps its star, even after it has been read; other news turns grey once
        // read and shows a dot before that.
        if (read && !item.isForThisPlugin)
            menu.addColouredItem(j + 1, item.title, juce::Colour(0xffacacac));
        else
            menu.addItem(j + 1, item.title, true, false,
                         item.isForThisPlugin ? starImage(scaleX, scaleY)
                                              : dotImage(scaleX, scaleY));
    }
    return menu;
}

void RK_NewsFeedComponent::menuItemChosen(int result)
{
    if (result <= 0 || newsItems.isEmpty())
        return;
    // A result outside the list gives an empty address, which goes through the same link check.
    const auto url = juce::isPositiveAndBelow(result - 1, newsItems.size())
                         ? newsItems.getReference(result - 1).url
                         : juce::String();
    // Only web pages: the parser already dropped anything else, this keeps it so.
    if (newsfeed::isWebLink(url) && openLink)
        openLink(url);
}

void RK_NewsFeedComponent::showNewsMenu()
{
    // The menu answers after it closes, possibly after this component has been deleted; the
    // SafePointer turns that late answer into a no-op.
    juce::Component::SafePointer<RK_NewsFeedComponent> self(this);
    createNewsMenu().showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(this).withStandardItemHeight(
            (int)(scaleY * 30)),
        [self](int result)
        {
            if (self != nullptr)
                self->menuItemChosen(result);
        });
    interactionState = 1;
    // The two-second delay counts from when the list opens, not from when it closes.
    startTimer(seenDelayMs);
}

void RK_NewsFeedComponent::timerCallback()
{
    // The timer is stopped here, so each showNewsMenu gives exactly one callback.
    if (interactionState == 1 && !menuSeen)
        menuSeen = true;
    interactionState = 0;
    stopTimer();
}

// The loaded news are applied only once. The read states are copied again after markAllRead so
// that the items turn grey on the next open. Only the read step asks the editor to repaint.
bool RK_NewsFeedComponent::takeNewsFrom(RK_NewsfeedProcessor& news, bool& newsApplied,
                                        bool& newsReadWritten)
{
    bool repaintEditor = false;
    if (news.newsReady && !newsApplied)
    {
        newsItems = news.newsItems;
        repaint();
        badge.count = news.unreadCount;
        badge.repaint();
        newsApplied = true;
        readStates = news.cachedStates;
    }
    if (menuSeen && !newsReadWritten)
    {
        news.markAllRead();
        badge.count = news.unreadCount;
        badge.repaint();
        newsReadWritten = true;
        readStates = news.cachedStates;
        repaintEditor = true;
    }
    return repaintEditor;
}

} // namespace veltrano
