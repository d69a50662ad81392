/*
 * Keeps the logo menu's link addresses in one switch, adds the link, sub-menu and About items to
 * the logo combo box, and opens the address for a chosen id. Whether an id is a link depends only
 * on addressFor returning a non-empty address. About and unknown ids therefore fall through as
 * non-links.
 */
#include "about/WebLinks.h"

namespace veltrano::weblinks
{

juce::String addressFor(int menuId)
{
    switch (menuId)
    {
    case websiteId:
        return "https://www.veltrano.example/";
    case manualId:
        return "https://www.veltrano.example/manuals/Quarrion-Manual.pdf";
    case youTubeId:
        return "https://www.youtube.com/@veltrano";
    case facebookPageId:
        return "https://www.facebook.com/veltrano";
    case facebookGroupId:
        return "https://www.facebook.com/groups/veltrano";
    case userAreaId:
        return "https://www.veltrano.example/account/";
    default:
        return {};
    }
}

// Top-level items go through the combo box; separators and the sub-menu go through its root menu.
// The order of calls is the order of the menu.
void addLinkAndAboutItems(juce::ComboBox& logoMenu)
{
    logoMenu.addItem("Visit Veltrano Website", websiteId);
    logoMenu.addItem("Open Online Manual", manualId);
    auto* root = logoMenu.getRootMenu();
    root->addSeparator();
    juce::PopupMenu online;
    online.addItem(youTubeId, "Veltrano YouTube", true, false);
    online.addItem(facebookPageId, "Facebook Page", true, false);
    online.addItem(facebookGroupId, "Facebook User Group", true, false);
    online.addItem(userAreaId, "Veltrano User Area", true, false);
    root->addSubMenu("Veltrano Online", online);
    root->addSeparator();
    logoMenu.addItem("About", aboutId);
}

bool openLink(int menuId, const std::function<void(const juce::String&)>& open)
{
    const auto address = addressFor(menuId);
    if (address.isEmpty())
        return false;
    // A given callback replaces the default browser entirely.
    if (open)
        open(address);
    else
        juce::URL(address).launchInDefaultBrowser();
    return true;
}

} // namespace veltrano::weblinks
