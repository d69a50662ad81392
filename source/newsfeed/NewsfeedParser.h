#pragma once

#include "newsfeed/NewsItem.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

// The news payload and the read-state cache as plain functions: no threads, no network, no
// component, so that they can be tested and fuzzed on their own.
namespace veltrano::newsfeed
{

// What the service sends is a short list; anything bigger is not read.
constexpr size_t maximumPayloadBytes = 256 * 1024;
constexpr juce::int64 maximumCacheFileBytes = 256 * 1024;
// Arrays and objects nested deeper than this are refused: JUCE's JSON reader recurses per level.
constexpr int maximumJsonDepth = 32;
// More entries than a menu can usefully show are not kept.
constexpr int maximumNewsItems = 100;
constexpr int maximumCachedStates = 1000;
constexpr int maximumTitleLength = 300;
// A link from the service; with the campaign query it stays below what isWebLink takes.
constexpr int maximumFeedLinkLength = 2048;
constexpr int maximumLinkLength = 4096;

inline const juce::String cacheFileName{"newsfeed.xml"};
inline const juce::String cacheRootTag{"NEWSFEED"};
inline const juce::String cacheItemTag{"NEWS_ITEM"};

// Whether JUCE's JSON reader can be given these bytes: valid UTF-8 without NUL, nesting within
// maximumJsonDepth, numbers it reads without overflowing, \u escapes that make valid text, no
// empty property names, nothing after the outer list or object.
bool jsonTextIsSafeToParse(const char* data, size_t size);

// The entries of a payload that concern this product ("tags" equal to `code`) or the maker's
// general news ("news"), in payload order, or nothing when the payload is not a JSON array or not
// safe to read. Links other than http and https are dropped; kept links get the campaign query.
std::optional<juce::Array<NewsItem>> parseNewsPayload(const void* data, size_t size,
                                                      const juce::String& code);

// An absolute http or https address without blanks or control characters.
bool isWebLink(const juce::String& address);

// `address` with `query` added: after "?" when it has no query yet, else after "&", and before a
// "#fragment".
juce::String withQuery(const juce::String& address, const juce::String& query);

// "utm_source=<code>&utm_medium=newsfeed&utm_campaign=plugin_newsfeed"
juce::String campaignQuery(const juce::String& code);

// The entries of a cache document: empty when its root is not "NEWSFEED", nothing when the text
// is not a document that is safe to read.
std::optional<juce::Array<CachedNewsState>> parseNewsCache(const juce::String& text);

// Reads the cache file; nothing when it is missing, too large, not UTF-8 or damaged.
std::optional<juce::Array<CachedNewsState>> readNewsCache(const juce::File& file);

// The cache document for `items`: each entry's own read flag, or read for all with `allRead`.
std::unique_ptr<juce::XmlElement> makeNewsCache(const juce::Array<NewsItem>& items, bool allRead);

// Whether the fetched list differs from the cached one: another first id (0 for an empty list)
// or another number of entries.
bool newsDifferFromCache(const juce::Array<NewsItem>& items,
                         const juce::Array<CachedNewsState>& states);

// Changed list: the entries whose id the cache does not know. Same list: the cached entries not
// read yet.
int countUnreadNews(const juce::Array<NewsItem>& items, const juce::Array<CachedNewsState>& states,
                    bool changed);

} // namespace veltrano::newsfeed
