#pragma once

#include "newsfeed/NewsItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace veltrano
{

class RK_NewsfeedProcessor;

// The bell at the top of the editor: a red badge with the number of unread news, and a list of
// the news on a click. Two seconds after the list was opened the news count as seen; the editor's
// timer then has them recorded as read.
class RK_NewsFeedComponent : public juce::Component, private juce::Timer
{
public:
    RK_NewsFeedComponent();
    ~RK_NewsFeedComponent() override;

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    // Opens the list of news below the bell.
    void showNewsMenu();

    // The editor's hand-over, run on every tick of its timer: takes the news once they are
    // ready, and has them recorded as read once the list has been seen. Returns true when the
    // editor should repaint.
    bool takeNewsFrom(RK_NewsfeedProcessor& news, bool& newsApplied, bool& newsReadWritten);

    // The red count in the bell's corner; draws nothing for 0 or less.
    class notificationIcon : public juce::Component
    {
    public:
        ~notificationIcon() override = default;
        void paint(juce::Graphics&) override;
        void resized() override {}

        int count = 0;
    };

    juce::Array<NewsItem> newsItems;
    juce::Array<CachedNewsState> readStates;
    juce::Colour glyphColour{0xfff0e9de};
    // 0 idle, 1 list opened.
    int interactionState = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    bool menuSeen = false;
    notificationIcon badge;

    // How a chosen entry's page is opened; tests replace it.
    std::function<void(const juce::String&)> openLink = [](const juce::String& address)
    {
        juce::URL(address).launchInDefaultBrowser();
    };

    // The list's items for the current news and scale, as showNewsMenu shows them.
    juce::PopupMenu createNewsMenu() const;
    // What choosing the item with `result` does.
    void menuItemChosen(int result);

    static constexpr int seenDelayMs = 2000;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RK_NewsFeedComponent)
};

} // namespace veltrano
