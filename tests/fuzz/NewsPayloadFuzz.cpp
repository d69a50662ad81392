// The news service's answer, as the newsfeed thread reads it, and the cache written for it.

#include "FuzzSupport.h"
#include "newsfeed/NewsfeedParser.h"
#include "state/XmlTextFormat.h"

using namespace veltrano;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const auto items = newsfeed::parseNewsPayload(bytes, size, productCode);
    if (!items)
        return 0;
    if (items->size() > newsfeed::maximumNewsItems)
        fuzz::fail("more entries kept than the list holds");
    for (const auto& item : *items)
    {
        if (item.url.isNotEmpty() && !newsfeed::isWebLink(item.url))
            fuzz::fail("a link that is not a web page was kept");
        if (item.tags != productCode && item.tags != "news")
            fuzz::fail("an entry of another product was kept");
        if (item.title.length() > newsfeed::maximumTitleLength)
            fuzz::fail("a title longer than the limit");
    }

    // The cache written for these entries reads back as the same ids and flags.
    const auto text = newsfeed::makeNewsCache(*items, false)->toString(fileTextFormat());
    const auto states = newsfeed::parseNewsCache(text);
    if (!states || states->size() != items->size())
        fuzz::fail("the cache written for the news does not read back");
    for (int i = 0; i < items->size(); ++i)
        if ((*states)[i].newsID != (*items)[i].id || (*states)[i].newsRead ||
            (*states)[i].isForThisPlugin != (*items)[i].isForThisPlugin)
            fuzz::fail("a cache entry reads back differently");
    return 0;
}
