#pragma once

#include <juce_core/juce_core.h>

namespace veltrano
{

// This product's code at the news service: entries tagged with it concern this product, and it
// is sent as the campaign source of every link.
inline const juce::String productCode{"VELPLG12J"};

// One fetched entry, in fetch order.
struct NewsItem
{
    int id = 0;
    juce::String title;
    // The entry's web page with the campaign query added; empty when the service gave no
    // http or https address.
    juce::String url;
    juce::String tags;
    bool read = false;
    bool isForThisPlugin = false;
};

// One entry of the read-state cache file.
struct CachedNewsState
{
    int newsID = 0;
    bool newsRead = false;
    bool isForThisPlugin = false;
};

} // namespace veltrano
