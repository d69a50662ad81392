#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace veltrano
{

// Every preset file below a folder, in the order the preset menu lists them: each folder's
// children sorted by full path in natural order (digits by value, letter case ignored, folders
// and files mixed), sub-folders depth first. Entry i of the two lists is the menu item with the
// ID i + 1; `root` is the same content as a tree of folders for the menu.
//
// The scan touches only the file system and may run on any thread. It is bounded: every real
// folder is entered once (symbolic-link loops and links back up the tree are skipped), folders
// below `maximumDepth` are not entered, and after `maximumEntries` directory entries the scan
// stops and marks the list as cut short. An unreadable folder lists as empty.
class PresetList
{
public:
    struct Node
    {
        juce::String name;          // a folder's name, or a preset's file name without extension
        int presetIndex = -1;       // list index of a preset; -1 for a folder
        std::vector<Node> children; // a folder's content in menu order

        bool isFolder() const noexcept { return presetIndex < 0; }
    };

    struct Limits
    {
        int maximumDepth = 32;
        int maximumEntries = 200000;
    };

    // Scans `folder`; an empty, missing or unreadable folder gives empty lists. A raised `cancel`
    // ends the scan early (the result is then cut short).
    static PresetList scan(const juce::File& folder, Limits limits,
                           const std::atomic<bool>* cancel = nullptr);
    static PresetList scan(const juce::File& folder) { return scan(folder, Limits{}); }

    int size() const noexcept { return paths.size(); }

    juce::StringArray paths;
    juce::StringArray names;
    Node root;
    // The limits or a cancel stopped the scan before every folder was read.
    bool cutShort = false;
};

} // namespace veltrano
