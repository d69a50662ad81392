#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The logo menu's web links and its "About" item: ids, texts and the one list of addresses.
namespace veltrano::weblinks
{

enum MenuId
{
    websiteId = 1,
    manualId = 2,
    aboutId = 4,
    youTubeId = 100,
    facebookPageId = 101,
    facebookGroupId = 102,
    userAreaId = 103
};

// The address a link item opens, or empty for an id that is not a link.
juce::String addressFor(int menuId);

// Adds, in menu order: the website and manual items, a separator, the "Veltrano Online"
// sub-menu, a separator and "About".
void addLinkAndAboutItems(juce::ComboBox& logoMenu);

// Opens the page of a link item with `open` (the default browser unless given); returns whether
// `menuId` was a link.
bool openLink(int menuId, const std::function<void(const juce::String&)>& open = {});

} // namespace veltrano::weblinks
