/*
 * Runs a single news fetch on a background thread and polls for its result on the message thread
 * every 500 ms. When the fetch finishes, it merges the result with a read-state cache file in the
 * settings folder and publishes the news items, read states and unread count as public fields.
 * markAllRead rewrites that cache once the editor reports that the news were seen. The cache work
 * runs under a juce::CriticalSection; because that lock is re-entrant, the nested locking in
 * mergeWhenFetched and markAllRead works.
 */
#include "newsfeed/RK_NewsfeedProcessor.h"

#include "newsfeed/NewsfeedParser.h"
#include "settings/PluginSettings.h"
#include "state/XmlTextFormat.h"

namespace veltrano
{

RK_NewsfeedProcessor::RK_NewsfeedProcessor(std::unique_ptr<NewsTransport> transport)
    : thread(std::move(transport))
{
}

RK_NewsfeedProcessor::~RK_NewsfeedProcessor()
{
    stop();
}

void RK_NewsfeedProcessor::start(const juce::String& settingsPath,
                                 const std::optional<NewsfeedService>& service)
{
    if (started)
        return;
    // The cache path is the settings path and the file name joined by plain concatenation.
    cacheFile = settingsPath.isEmpty() ? juce::String() : settingsPath + newsfeed::cacheFileName;
    // The read state could not be kept without the folder, so every start would show the same
    // news as new again.
    if (!service || cacheFile.isEmpty() || !cache().getParentDirectory().isDirectory())
        return;
    // started is set only after every check passes, so a refused start can be tried again later.
    started = true;
    thread.productCode = productCode;
    thread.start(*service);
    startTimer(500);
}

void RK_NewsfeedProcessor::stop()
{
    stopTimer();
    thread.stop();
}

juce::File RK_NewsfeedProcessor::cache() const
{
    return PluginSettings::fileForPath(cacheFile);
}

bool RK_NewsfeedProcessor::cacheExists() const
{
    return cacheFile.isNotEmpty() && cache().existsAsFile();
}

bool RK_NewsfeedProcessor::mergeWhenFetched()
{
    if (newsReady)
        return true;
    if (!started || !thread.isFetchFinished())
        return false;
    // Polling ends as soon as the fetch has finished, whatever its outcome.
    stopTimer();

    newsItems = thread.getFetchedItems();
    // If the fetch failed, the items are cleared and the unread count comes from the existing
    // cache alone.
    if (!thread.fetchSucceeded())
    {
        // No answer or an unreadable one: the cache stays as it is, and nothing is new.
        newsItems.clear();
        if (cacheExists())
        {
            loadCache();
            countUnread(true);
        }
    }
    else if (!cacheExists())
    {
        {
            const juce::ScopedLock guard(lock);
            writeCache(false);
            loadCache();
        }
        countUnread(false);
    }
    else
    {
        loadCache();
        countUnread(newsfeed::newsDifferFromCache(newsItems, cachedStates));
    }
    newsReady = true;
    return true;
}

void RK_NewsfeedProcessor::loadCache()
{
    const juce::ScopedLock guard(lock);
    if (!cacheExists())
        return;
    // An unreadable cache gives an empty list of read states.
    cachedStates = newsfeed::readNewsCache(cache()).value_or(juce::Array<CachedNewsState>());
}

void RK_NewsfeedProcessor::writeCache(bool allRead)
{
    const juce::ScopedLock guard(lock);
    if (cacheFile.isNotEmpty())
        newsfeed::makeNewsCache(newsItems, allRead)->writeTo(cache(), fileTextFormat());
}

void RK_NewsfeedProcessor::countUnread(bool changed)
{
    if (!cacheExists())
        return;
    unreadCount = newsfeed::countUnreadNews(newsItems, cachedStates, changed);
    hasUnread = unreadCount > 0;
}

void RK_NewsfeedProcessor::markAllRead()
{
    if (!hasUnread)
        return;
    const juce::ScopedLock guard(lock);
    // The cache is rewritten with every item marked read, then read back and counted, so
    // unreadCount and cachedStates match the file.
    writeCache(true);
    hasUnread = false;
    loadCache();
    countUnread(false);
}

} // namespace veltrano
