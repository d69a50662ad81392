// The read-state cache file "newsfeed.xml", as the newsfeed reads it when a plug-in starts.

#include "FuzzSupport.h"
#include "newsfeed/NewsfeedParser.h"
#include "state/XmlTextFormat.h"

#include <fstream>

using namespace veltrano;

// Called once before the first input, so the scratch folder is obtained outside the per-input
// loop.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const auto path = fuzz::scratchFolder() / "newsfeed.xml";
    {
        // The inner scope closes the stream, which flushes the bytes to disk before readNewsCache
        // opens the same file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }
    const auto states = newsfeed::readNewsCache(juce::File(path.string()));
    // A refused cache is a valid outcome, not a failure.
    if (!states)
        return 0;
    if (states->size() > newsfeed::maximumCachedStates)
        fuzz::fail("more cached entries than the limit");

    // Rewritten, as marking the news read does, the entries read back unchanged.
    juce::Array<NewsItem> items;
    // Only the id and the two flags are copied, and the other fields stay empty, because the round
    // trip compares just these three.
    for (const auto& state : *states)
        items.add({state.newsID, {}, {}, {}, state.newsRead, state.isForThisPlugin});
    const auto again =
        newsfeed::parseNewsCache(newsfeed::makeNewsCache(items, false)->toString(fileTextFormat()));
    if (!again || again->size() != states->size())
        fuzz::fail("the rewritten cache does not read back");
    // Entries are compared by index, so rewriting must keep their order as well as their values.
    for (int i = 0; i < states->size(); ++i)
        if ((*again)[i].newsID != (*states)[i].newsID ||
            (*again)[i].newsRead != (*states)[i].newsRead ||
            (*again)[i].isForThisPlugin != (*states)[i].isForThisPlugin)
            fuzz::fail("a rewritten cache entry reads back differently");
    return 0;
}
