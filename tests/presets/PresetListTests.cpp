#include "editor/RK_PresetMenu.h"
#include "presets/PresetList.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace veltrano;

namespace
{
struct ScanFixture : ::testing::Test
{
    ~ScanFixture() override { root.deleteRecursively(); }

    juce::File add(const juce::String& relative)
    {
        auto file = root.getChildFile(relative);
        EXPECT_TRUE(file.getParentDirectory().createDirectory());
        EXPECT_TRUE(file.replaceWithText("<Quarrion_Preset/>"));
        return file;
    }

    void link(const juce::String& relative, const juce::File& target)
    {
        std::error_code error;
        std::filesystem::create_directory_symlink(
            target.getFullPathName().toStdString(),
            root.getChildFile(relative).getFullPathName().toStdString(), error);
        ASSERT_FALSE(error) << error.message();
    }

    // The tree as text: folders in brackets, presets as name=ID.
    static juce::String describe(const PresetList::Node& folder)
    {
        juce::StringArray parts;
        for (const auto& child : folder.children)
            parts.add(child.isFolder() ? child.name + "[" + describe(child) + "]"
                                       : child.name + "=" + juce::String(child.presetIndex + 1));
        return parts.joinIntoString(" ");
    }

    juce::File root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("quarrion-scan-test-" + juce::Uuid().toString());
};
} // namespace

TEST_F(ScanFixture, TreeIsInNaturalOrderWithFoldersAmongFilesAndIdsDepthFirst)
{
    // Plain string order would put "10 B" before "2 C", "Bank 10" before "Bank 9" and "Zed"
    // before "alpha"; a folders-first order would list "User" before the files.
    for (auto* name :
         {"10 B.vlp", "2 C.vlp", "1 A.vlp", "User/Mine.vlp", "Bank 10/x.vlp", "Bank 9/y.vlp",
          "Zed.vlp", "alpha.vlp", "Init.VLP", "notes.txt", "Bank 9/Deep/z.vlp", "Bank 9/a.vlp.bak"})
        add(name);
    ASSERT_TRUE(root.getChildFile("Empty").createDirectory());

    const auto list = PresetList::scan(root);

    EXPECT_EQ(describe(list.root), "1 A=1 2 C=2 10 B=3 alpha=4 Bank 9[Deep[z=5] y=6] "
                                   "Bank 10[x=7] Empty[] Init=8 User[Mine=9] Zed=10");
    EXPECT_EQ(list.names, juce::StringArray({"1 A", "2 C", "10 B", "alpha", "z", "y", "x", "Init",
                                             "Mine", "Zed"}));
    ASSERT_EQ(list.paths.size(), list.names.size());
    EXPECT_EQ(list.paths[4], root.getChildFile("Bank 9/Deep/z.vlp").getFullPathName());
    EXPECT_FALSE(list.cutShort);

    // The popup shows the same tree with the same IDs, the current entry ticked; an empty
    // folder is a sub-menu that does not open.
    juce::PopupMenu popup;
    RK_PresetMenu::addToMenu(popup, list.root, 2);
    juce::StringArray top;
    for (juce::PopupMenu::MenuItemIterator it(popup); it.next();)
    {
        const auto& item = it.getItem();
        top.add(item.text + ":" + juce::String(item.itemID) + (item.isTicked ? "v" : "") +
                (item.subMenu != nullptr ? "/" : "") + (item.isEnabled ? "" : "-"));
    }
    EXPECT_EQ(top.joinIntoString(" "),
              "1 A:1 2 C:2 10 B:3v alpha:4 Bank 9:0/ Bank 10:0/ Empty:0/- Init:8 User:0/ Zed:10");
}

TEST_F(ScanFixture, MissingOrEmptyFolderGivesEmptyLists)
{
    for (const auto& folder : {root, juce::File(), root.getChildFile("missing")})
    {
        const auto list = PresetList::scan(folder);
        EXPECT_EQ(list.size(), 0);
        EXPECT_TRUE(list.root.children.empty());
    }
    // A preset file given as the folder is not a folder.
    const auto file = add("A.vlp");
    EXPECT_EQ(PresetList::scan(file).size(), 0);
}

TEST_F(ScanFixture, LinksAreFollowedOnceAndLoopsEnd)
{
    add("Factory/A.vlp");
    add("Factory/Sub/B.vlp");
    add("Shared/C.vlp");
    link("Factory/Sub/Up", root);                       // a loop back to the top
    link("Factory/Self", root.getChildFile("Factory")); // a loop to its own folder
    link("Linked", root.getChildFile("Shared"));        // the same folder twice
    link("Dangling", root.getChildFile("nowhere"));

    const auto list = PresetList::scan(root);

    EXPECT_EQ(list.names, juce::StringArray({"A", "B", "C"}));
    EXPECT_FALSE(list.cutShort);
}

TEST_F(ScanFixture, LimitsCutTheScanShortInsteadOfRunningOn)
{
    juce::String deep;
    for (int i = 0; i < 20; ++i)
        deep += "d" + juce::String(i) + "/";
    add("Top.vlp");
    add(deep + "Bottom.vlp");

    // A folder too deep is left out; its siblings and the rest are still read.
    const auto byDepth = PresetList::scan(root, {8, 1000});
    EXPECT_EQ(byDepth.names, juce::StringArray({"Top"}));
    EXPECT_TRUE(byDepth.cutShort);

    const auto byEntries = PresetList::scan(root, {64, 10});
    EXPECT_LE(byEntries.size(), 1);
    EXPECT_TRUE(byEntries.cutShort);

    EXPECT_EQ(PresetList::scan(root).names, juce::StringArray({"Bottom", "Top"}))
        << "within the default limits";

    std::atomic<bool> cancel{true};
    const auto cancelled = PresetList::scan(root, {}, &cancel);
    EXPECT_TRUE(cancelled.cutShort);
    EXPECT_EQ(cancelled.size(), 0);
}

TEST_F(ScanFixture, ThousandsOfFilesInOneFolderAreListedInNumericOrder)
{
    ASSERT_TRUE(root.createDirectory());
    for (int i = 3000; i >= 1; --i)
        ASSERT_TRUE(root.getChildFile(juce::String(i) + " Sound.vlp").create());
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(root.getChildFile("sample" + juce::String(i) + ".wav").create());

    const auto list = PresetList::scan(root);

    ASSERT_EQ(list.size(), 3000);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(list.names[i], juce::String(i + 1) + " Sound") << i;
}

TEST_F(ScanFixture, UnreadableFolderListsAsEmptyAndTheRestStays)
{
    add("A.vlp");
    add("Locked/Hidden.vlp");
    add("Z.vlp");
    const auto locked = root.getChildFile("Locked");
    std::filesystem::permissions(locked.getFullPathName().toStdString(),
                                 std::filesystem::perms::none);

    const auto list = PresetList::scan(root);

    std::filesystem::permissions(locked.getFullPathName().toStdString(),
                                 std::filesystem::perms::owner_all);
    // Root reads every folder, so "Hidden" may or may not be there; the others always are.
    EXPECT_EQ(list.names[0], "A");
    EXPECT_EQ(list.names[list.size() - 1], "Z");
    EXPECT_TRUE(list.size() == 2 || list.size() == 3);
}
