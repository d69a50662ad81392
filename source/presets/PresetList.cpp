#include "presets/PresetList.h"

#include "presets/PresetStore.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace veltrano
{
namespace
{
struct Child
{
    juce::String name;
    bool isFolder = false;
};

class Scanner
{
public:
    Scanner(PresetList& listToFill, PresetList::Limits limitsToUse, const std::atomic<bool>* stop)
        : list(listToFill)
        , limits(limitsToUse)
        , cancel(stop)
    {
    }

    void scanRoot(const juce::File& folder)
    {
        if (folder == juce::File() || !folder.isDirectory() || !enter(folder))
            return;
        scanFolder(list.root, folder, 0);
    }

private:
    // Whether the folder has not been entered before, by any path.
    bool enter(const juce::File& folder)
    {
        std::error_code error;
        const auto real = std::filesystem::canonical(folder.getFullPathName().toStdString(), error);
        if (error)
            return false;
        return visited.insert(real.string()).second;
    }

    // The entry budget is spent or the caller cancelled: nothing more is read.
    bool stopped()
    {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed))
            stop = true;
        if (stop)
            list.cutShort = true;
        return stop;
    }

    void scanFolder(PresetList::Node& node, const juce::File& folder, int depth)
    {
        // std::filesystem gives the entry type from the directory listing itself, without a
        // stat per file; JUCE's iterator reads every file's details.
        std::vector<Child> children;
        std::error_code error;
        std::filesystem::directory_iterator it(folder.getFullPathName().toStdString(), error);
        for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
        {
            if (++entries > limits.maximumEntries)
                stop = true;
            if (stopped())
                break;
            std::error_code typeError;
            const bool isFolder = it->is_directory(typeError) && !typeError;
            children.push_back(
                {juce::String(juce::CharPointer_UTF8(it->path().filename().c_str())), isFolder});
        }

        // Natural order of the full paths, as juce::File::NaturalFileComparator without folders
        // first. Siblings share the path up to a "/", where no run of digits can continue, so
        // comparing their names gives the same order for far less work. Equal ones (such as
        // "a1" and "a01") keep a fixed order.
        std::stable_sort(children.begin(), children.end(),
                         [](const Child& a, const Child& b)
                         {
                             const int order = a.name.compareNatural(b.name, false);
                             return order != 0 ? order < 0 : a.name < b.name;
                         });

        const auto folderPath = folder.getFullPathName();
        const auto prefix = folderPath.endsWithChar('/') ? folderPath : folderPath + "/";
        const juce::String extension(PresetStore::presetExtension);

        for (const auto& child : children)
        {
            if (stopped())
                return;

            if (child.isFolder)
            {
                if (depth + 1 > limits.maximumDepth)
                {
                    list.cutShort = true;
                    continue;
                }
                const auto subFolder = folder.getChildFile(child.name);
                if (!enter(subFolder))
                    continue; // a link to a folder already listed
                PresetList::Node sub;
                sub.name = child.name;
                scanFolder(sub, subFolder, depth + 1);
                node.children.push_back(std::move(sub));
            }
            else if (child.name.endsWithIgnoreCase(extension))
            {
                PresetList::Node preset;
                preset.name = child.name.dropLastCharacters(extension.length());
                preset.presetIndex = list.paths.size();
                list.paths.add(prefix + child.name);
                list.names.add(preset.name);
                node.children.push_back(std::move(preset));
            }
        }
    }

    PresetList& list;
    const PresetList::Limits limits;
    const std::atomic<bool>* cancel;
    std::set<std::string> visited;
    int entries = 0;
    bool stop = false;
};
} // namespace

PresetList PresetList::scan(const juce::File& folder, Limits limits,
                            const std::atomic<bool>* cancel)
{
    PresetList list;
    Scanner(list, limits, cancel).scanRoot(folder);
    return list;
}

} // namespace veltrano
