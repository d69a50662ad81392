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
    juce::File file;
    juce::String path;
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
            const bool isFolder = it->is_directory(typeError);
            const auto path = juce::String(juce::CharPointer_UTF8(it->path().c_str()));
            children.push_back({juce::File(path), path, isFolder && !typeError});
        }

        // Full paths in natural order, as juce::File::NaturalFileComparator without folders
        // first; equal ones (such as "a1" and "a01") keep a fixed order.
        std::stable_sort(children.begin(), children.end(),
                         [](const Child& a, const Child& b)
                         {
                             const int order = a.path.compareNatural(b.path, false);
                             return order != 0 ? order < 0 : a.path < b.path;
                         });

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
                if (!enter(child.file))
                    continue; // a link to a folder already listed
                PresetList::Node sub;
                sub.name = child.file.getFileName();
                scanFolder(sub, child.file, depth + 1);
                node.children.push_back(std::move(sub));
            }
            else if (child.file.hasFileExtension(PresetStore::presetExtension))
            {
                PresetList::Node preset;
                preset.name = child.file.getFileNameWithoutExtension();
                preset.presetIndex = list.paths.size();
                list.paths.add(child.path);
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
