/*
 * Checks and reads the news service's JSON payload and the read-state XML cache.
 * jsonTextIsSafeToParse first walks the raw bytes through strings, numbers and brackets itself. It
 * refuses anything that JUCE's JSON reader would overflow on, assert on or turn into broken text.
 * Only then does parseNewsPayload hand the text to juce::JSON and keep the tagged entries,
 * bounding their ids, titles and links. makeNewsCache writes the cache and parseNewsCache reads it
 * back; newsDifferFromCache and countUnreadNews compare a fetch against it to give the unread
 * count.
 */
#include "newsfeed/NewsfeedParser.h"

#include "state/ComponentStateCheck.h"
#include "state/XmlTextFormat.h"

#include <cmath>

namespace veltrano::newsfeed
{

namespace
{
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Skips a string whose opening quote is at `at`; returns the index after the closing quote, or
// 0 when the string is cut off or holds an escape JUCE would turn into broken text.
size_t skipString(const char* s, size_t size, size_t at)
{
    // An escape consumes the next byte, so an escaped quote does not end the string.
    for (auto i = at + 1; i < size; ++i)
    {
        if (s[i] == '"')
            return i + 1;
        if (s[i] != '\\')
            continue;
        // A backslash as the last byte leaves the string cut off.
        if (++i >= size)
            return 0;
        if (s[i] != 'u')
            continue;
        // JUCE writes each escaped UTF-16 half as a character of its own, which is not UTF-8,
        // and stops the text at an escaped NUL.
        if (i + 4 >= size)
            return 0;
        int value = 0;
        for (int k = 1; k <= 4; ++k)
        {
            const auto digit = hexValue(s[i + (size_t)k]);
            if (digit < 0)
                return 0;
            value = value * 16 + digit;
        }
        if (value == 0 || (value >= 0xd800 && value <= 0xdfff))
            return 0;
        // Skips the digits; the loop's increment then moves past the last one.
        i += 4;
    }
    return 0;
}

// Skips a number at `at`; returns the index after it, or 0 when JUCE would overflow reading it
// (more than 18 whole digits, more than 6 exponent digits) or it is malformed.
size_t skipNumber(const char* s, size_t size, size_t at)
{
    // The caller only calls this at a minus sign or a digit.
    auto i = at;
    if (s[i] == '-')
        ++i;
    const auto digits = [&]
    {
        size_t n = 0;
        while (i < size && isDigit(s[i]))
            ++i, ++n;
        return n;
    };
    const auto whole = digits();
    // A lone "-" has no whole digits and is refused, as is a 19-digit integer.
    if (whole == 0 || whole > 18)
        return 0;
    if (i < size && s[i] == '.')
    {
        ++i;
        // A dot needs at least one digit after it, so "1." is refused.
        if (digits() == 0)
            return 0;
    }
    if (i < size && (s[i] == 'e' || s[i] == 'E'))
    {
        ++i;
        if (i < size && (s[i] == '+' || s[i] == '-'))
            ++i;
        const auto exponent = digits();
        // "1e1234567" has seven exponent digits and is refused.
        if (exponent == 0 || exponent > 6)
            return 0;
    }
    return i;
}

// The service's "id": a whole number of up to nine digits, else 0. The cache file keeps it, and
// its reader takes no longer numbers.
int idFrom(const juce::var& value)
{
    constexpr juce::int64 largest = 999999999;
    if (value.isInt() || value.isInt64() || value.isBool())
    {
        // A bool reads as 0 or 1 here.
        const auto v = (juce::int64)value;
        return v >= -largest && v <= largest ? (int)v : 0;
    }
    if (value.isDouble())
    {
        const auto v = (double)value;
        // Truncates toward zero: 123.7 gives 123, and 1e10 gives 0.
        return std::isfinite(v) && std::abs(v) < (double)largest + 1.0 ? (int)v : 0;
    }
    if (value.isString())
    {
        const auto text = value.toString().trim();
        // The sign is dropped only for the digit check: "-42" gives -42, while "4.2", "+4" and
        // "1234567890" give 0.
        const auto digits = text.startsWithChar('-') ? text.substring(1) : text;
        if (digits.isEmpty() || digits.length() > 9 || !digits.containsOnly("0123456789"))
            return 0;
        return text.getIntValue();
    }
    return 0;
}

// Text of a string or number value; anything else counts as missing.
juce::String textFrom(const juce::var& value)
{
    // Arrays, objects and missing keys (void) give empty text.
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return value.toString();
    return {};
}

// The cache's flags: true when the first non-blank character is 1, t, T, y or Y.
bool xmlFlag(const juce::XmlElement& element, const char* name)
{
    // " yes" and "true" count as set; "", "0" and "false" do not.
    const auto text = element.getStringAttribute(name).trimStart();
    return text.isNotEmpty() && juce::String("1tTyY").containsChar(text[0]);
}
} // namespace

bool jsonTextIsSafeToParse(const char* s, size_t size)
{
    if (size > maximumPayloadBytes || !isValidUtf8(s, size))
        return false;
    int depth = 0;
    bool ended = false;
    size_t i = 0;
    while (i < size)
    {
        const auto c = s[i];
        // Strings are skipped whole below, so these bytes are refused only outside a string.
        if (c == 0 || c == '\'')
            return false;
        // JUCE stops reading after the outer list and ignores what follows; a payload with
        // more after it is broken.
        if (ended && c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
        if (c == '"')
        {
            const auto end = skipString(s, size, i);
            if (end == 0)
                return false;
            // An empty property name: JUCE asserts on it.
            if (end == i + 2)
            {
                // Blanks are skipped so that `"" :` is also caught; an empty string used as a
                // value is allowed.
                auto next = end;
                while (next < size &&
                       (s[next] == ' ' || s[next] == '\t' || s[next] == '\r' || s[next] == '\n'))
                    ++next;
                if (next < size && s[next] == ':')
                    return false;
            }
            i = end;
        }
        else if (c == '-' || isDigit(c))
        {
            const auto end = skipNumber(s, size, i);
            if (end == 0)
                return false;
            i = end;
        }
        else
        {
            // Any other byte (commas, colons, blanks, the letters of true, false and null) is
            // passed over and left for JUCE to judge.
            if (c == '[' || c == '{')
            {
                if (++depth > maximumJsonDepth)
                    return false;
            }
            else if (c == ']' || c == '}')
            {
                if (--depth < 0)
                    return false;
                // Once the depth returns to 0, only blanks may follow: `[1] x` is refused, while
                // `[1]` followed by a newline passes.
                ended = depth == 0;
            }
            ++i;
        }
    }
    // Passing this check does not make the text valid JSON; JSON::parse can still fail on it.
    return true;
}

bool isWebLink(const juce::String& address)
{
    if (address.length() > maximumLinkLength)
        return false;
    for (auto c : address)
        if (c <= ' ' || c == 0x7f || c == '\\')
            return false;
    const auto lower = address.toLowerCase();
    const auto rest = lower.startsWith("https://")  ? address.substring(8)
                      : lower.startsWith("http://") ? address.substring(7)
                                                    : juce::String();
    const auto host = rest.upToFirstOccurrenceOf("/", false, false)
                          .upToFirstOccurrenceOf("?", false, false)
                          .upToFirstOccurrenceOf("#", false, false);
    return host.isNotEmpty();
}

juce::String withQuery(const juce::String& address, const juce::String& query)
{
    const auto fragmentAt = address.indexOfChar('#');
    const auto base = fragmentAt < 0 ? address : address.substring(0, fragmentAt);
    const auto fragment = fragmentAt < 0 ? juce::String() : address.substring(fragmentAt);
    const auto separator = !base.containsChar('?')                            ? "?"
                           : base.endsWithChar('?') || base.endsWithChar('&') ? ""
                                                                              : "&";
    return base + separator + query + fragment;
}

juce::String campaignQuery(const juce::String& code)
{
    return "utm_source=" + code + "&utm_medium=newsfeed&utm_campaign=plugin_newsfeed";
}

std::optional<juce::Array<NewsItem>> parseNewsPayload(const void* data, size_t size,
                                                      const juce::String& code)
{
    const auto* text = static_cast<const char*>(data);
    // Skips a UTF-8 byte order mark before the checks.
    if (size >= 3 && std::memcmp(text, "\xef\xbb\xbf", 3) == 0)
        text += 3, size -= 3;
    if (!jsonTextIsSafeToParse(text, size))
        return std::nullopt;

    juce::var parsed;
    // The safety check has bounded size to maximumPayloadBytes, so the cast to int cannot
    // overflow.
    if (juce::JSON::parse(juce::String::fromUTF8(text, (int)size), parsed).failed() ||
        !parsed.isArray())
        return std::nullopt;

    juce::Array<NewsItem> items;
    for (const auto& element : *parsed.getArray())
    {
        NewsItem item;
        item.tags = textFrom(element["tags"]);
        // An exact, case-sensitive match. Entries tagged otherwise are dropped before the limit is
        // counted.
        item.isForThisPlugin = item.tags == code;
        if (!item.isForThisPlugin && item.tags != "news")
            continue;
        item.id = idFrom(element["id"]);
        item.title = textFrom(element["title"]).substring(0, maximumTitleLength);
        const auto link = textFrom(element["url"]);
        // A link that is too long or not a web link leaves url empty, but the entry is still kept.
        if (link.length() <= maximumFeedLinkLength && isWebLink(link))
            item.url = withQuery(link, campaignQuery(code));
        items.add(item);
        if (items.size() == maximumNewsItems)
            break;
    }
    return items;
}

std::optional<juce::Array<CachedNewsState>> parseNewsCache(const juce::String& text)
{
    if (!xmlTextIsSafeToParse(text))
        return std::nullopt;
    const auto root = juce::parseXML(text);
    if (root == nullptr || !xmlNumbersAreSafeToRead(*root))
        return std::nullopt;

    juce::Array<CachedNewsState> states;
    // A document with another root counts as a cache without entries, not as a failure.
    if (!root->getTagName().equalsIgnoreCase(cacheRootTag))
        return states;
    for (auto* child : root->getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase(cacheItemTag))
            continue;
        // A missing newsID reads as 0.
        states.add({child->getIntAttribute("newsID", 0), xmlFlag(*child, "newsRead"),
                    xmlFlag(*child, "isForThisPlugin")});
        if (states.size() == maximumCachedStates)
            break;
    }
    return states;
}

std::optional<juce::Array<CachedNewsState>> readNewsCache(const juce::File& file)
{
    const auto text = readTextFile(file, maximumCacheFileBytes);
    if (!text)
        return std::nullopt;
    return parseNewsCache(*text);
}

std::unique_ptr<juce::XmlElement> makeNewsCache(const juce::Array<NewsItem>& items, bool allRead)
{
    auto root = std::make_unique<juce::XmlElement>(cacheRootTag);
    for (const auto& item : items)
    {
        auto* child = root->createNewChildElement(cacheItemTag);
        child->setAttribute("newsID", item.id);
        // Written as 1 or 0, which xmlFlag reads back as set or not set.
        child->setAttribute("newsRead", allRead || item.read ? 1 : 0);
        child->setAttribute("isForThisPlugin", item.isForThisPlugin ? 1 : 0);
    }
    return root;
}

bool newsDifferFromCache(const juce::Array<NewsItem>& items,
                         const juce::Array<CachedNewsState>& states)
{
    const auto firstItem = items.isEmpty() ? 0 : items.getReference(0).id;
    const auto firstState = states.isEmpty() ? 0 : states.getReference(0).newsID;
    // Only the first id and the count are compared: ids [9, 8, 7] against a cache of [9, 8, 6]
    // count as unchanged.
    return firstItem != firstState || items.size() != states.size();
}

int countUnreadNews(const juce::Array<NewsItem>& items, const juce::Array<CachedNewsState>& states,
                    bool changed)
{
    int count = 0;
    if (changed)
    {
        for (const auto& item : items)
        {
            bool known = false;
            for (const auto& state : states)
                known = known || state.newsID == item.id;
            count += known ? 0 : 1;
        }
    }
    else
    {
        // With an unchanged list the fetched items are not looked at; only the cached read flags
        // count.
        for (const auto& state : states)
            count += state.newsRead ? 0 : 1;
    }
    return count;
}

} // namespace veltrano::newsfeed
