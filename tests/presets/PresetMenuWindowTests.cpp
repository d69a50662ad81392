// The preset selector's popup in a real window (under Xvfb): opening by click, choosing with the
// keyboard, "Open presets folder", opening again, and a picture of the open popup.
//     QUARRION_RECORD_REFERENCE=1 xvfb-run -a ctest --test-dir <build> -R PresetPopup
// re-records the picture.

#include "editor/RK_PresetMenu.h"
#include "editor/lookandfeel/pluginLookAndFeel.h"
#include "resources/Resources.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace veltrano;
using veltrano::test::pumpMessages;
using veltrano::test::pumpUntil;

namespace
{
[[maybe_unused]] const bool xErrorsPass = (test::letXErrorsPass(), true);

// A stand-in editor window with the editor's menu colours and the selector in its place.
class PresetPopup : public ::testing::Test
{
protected:
    PresetPopup()
    {
        for (auto* name : {"Factory/00 - INIT.vlp", "Factory/1 Clean.vlp", "Factory/2 Crunch.vlp",
                           "Factory/10 Lead.vlp", "Factory/Bass/Thump.vlp", "Quick.vlp",
                           "User/Mine.vlp", "Zed.vlp", "Empty Bank/readme.txt"})
        {
            auto file = root.getChildFile(name);
            file.getParentDirectory().createDirectory();
            file.replaceWithText("<Quarrion_Preset/>");
        }

        const juce::Colour panel(0xd93f3f3f), text(0xfff0e9de);
        laf.setColour(juce::PopupMenu::backgroundColourId, panel);
        laf.setColour(juce::PopupMenu::textColourId, text);
        laf.setColour(juce::PopupMenu::highlightedBackgroundColourId, text);
        laf.setColour(juce::PopupMenu::highlightedTextColourId, panel);
        editor.setLookAndFeel(&laf);
        editor.setOpaque(true);

        menu.setLookAndFeel(&laf);
        // The preset name as the editor shows it at its design size.
        laf.setTextFont(menu, fontOf(textFontRegular(), 14.0f));
        menu.setEditableText(false);
        menu.setJustificationType(juce::Justification::centred);
        for (auto id : {juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                        juce::ComboBox::buttonColourId})
            menu.setColour(id, juce::Colours::transparentBlack);
        menu.setColour(juce::ComboBox::arrowColourId, juce::Colour(0xffececec));
        menu.setColour(juce::ComboBox::textColourId, text);
        menu.setTextWhenNothingSelected("Default");
        menu.revealFolder = [this](const juce::File& folder)
        {
            revealed.add(folder);
        };
        menu.setBounds(237, 6, 225, 27);
        editor.addAndMakeVisible(menu);

        menu.refreshList(root.getFullPathName());
        menu.currentIndex = quickIndex;
        menu.selectIndex(quickIndex);

        editor.setBounds(40, 40, 700, 600);
        editor.addToDesktop(0);
        editor.setVisible(true);
        pumpMessages(50);
    }

    ~PresetPopup() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages(20);
        menu.setLookAndFeel(nullptr);
        editor.removeFromDesktop();
        editor.setLookAndFeel(nullptr);
        root.deleteRecursively();
    }

    // The open popup: the editor's child that is not the selector.
    juce::Component* popup() const
    {
        for (auto* child : editor.getChildren())
            if (child != &menu && child->isVisible())
                return child;
        return nullptr;
    }

    void click()
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> at(100.0f, 10.0f);
        const auto now = juce::Time::getCurrentTime();
        menu.mouseDown(juce::MouseEvent(source, at, juce::ModifierKeys::leftButtonModifier,
                                        juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f,
                                        0.0f, &menu, &menu, now, at, now, 1, false));
    }

    bool openByClick()
    {
        // Without a window manager no window gets the focus, and an open popup closes when no
        // component of the program has it.
        menu.grabKeyboardFocus();
        click();
        return pumpUntil([this] { return popup() != nullptr; });
    }

    void press(int keyCode)
    {
        ASSERT_NE(popup(), nullptr);
        popup()->keyPressed(juce::KeyPress(keyCode));
    }

    struct Background : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff171819)); }
    };

    juce::ScopedJuceInitialiser_GUI gui;
    juce::File root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("quarrion-popup-test-" + juce::Uuid().toString());
    Background editor;
    pluginLookAndFeel laf{&editor};
    RK_PresetMenu menu;
    juce::Array<juce::File> revealed;
    // List order: Factory's five presets, Quick, User's Mine, Zed.
    static constexpr int quickIndex = 5;
};
} // namespace

TEST_F(PresetPopup, OpensAgainAfterItClosed)
{
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(openByClick());
        EXPECT_TRUE(menu.isPopupActive());
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE(pumpUntil([this] { return !menu.isPopupActive() && popup() == nullptr; }));
        EXPECT_EQ(menu.currentIndex, quickIndex) << "dismissed: nothing chosen";
    }
}

TEST_F(PresetPopup, ListsTheTreeWithTheCurrentPresetTickedAndTheFolderEntryLast)
{
    ASSERT_TRUE(openByClick());
    const auto& shown = menu.getLastPopup();
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it(shown); it.next();)
    {
        const auto& item = it.getItem();
        items.add(item.isSeparator
                      ? juce::String("--")
                      : item.text + ":" + juce::String(item.itemID) + (item.isTicked ? "v" : ""));
    }
    EXPECT_EQ(items.joinIntoString(" | "),
              "Empty Bank:0 | Factory:0 | Quick:6v | User:0 | Zed:8 | -- | Open presets folder:-1");
    juce::Array<int> ticked;
    for (juce::PopupMenu::MenuItemIterator it(shown, true); it.next();)
        if (it.getItem().isTicked)
            ticked.add(it.getItem().itemID);
    EXPECT_EQ(ticked, juce::Array<int>({quickIndex + 1}));

    // Presets added on disk appear the next time it opens.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(pumpUntil([this] { return !menu.isPopupActive() && popup() == nullptr; }));
    ASSERT_TRUE(root.getChildFile("User/New.vlp").replaceWithText("<Quarrion_Preset/>"));
    ASSERT_TRUE(openByClick());
    EXPECT_TRUE(menu.getPresetNames().contains("New"));
}

TEST_F(PresetPopup, KeyboardChoiceSelectsAndTheFolderEntryRevealsWithoutSelecting)
{
    // From the bottom: the first key highlights "Open presets folder".
    ASSERT_TRUE(openByClick());
    press(juce::KeyPress::upKey);
    press(juce::KeyPress::returnKey);
    ASSERT_TRUE(pumpUntil([this] { return revealed.size() == 1 && !menu.isPopupActive(); }));
    EXPECT_EQ(revealed[0], root);
    EXPECT_EQ(menu.currentIndex, quickIndex);

    // From the top: "Empty Bank" holds no presets and is passed over; the fourth key lands on
    // "Zed".
    ASSERT_TRUE(openByClick());
    for (int i = 0; i < 4; ++i)
        press(juce::KeyPress::downKey);
    press(juce::KeyPress::returnKey);
    ASSERT_TRUE(pumpUntil([this] { return !menu.isPopupActive(); }));
    pumpMessages(30);
    EXPECT_EQ(menu.currentIndex, 7);
    EXPECT_EQ(menu.getText(), "Zed");
    EXPECT_EQ(revealed.size(), 1);
}

TEST_F(PresetPopup, ClosingTheEditorDuringAScanIsSafe)
{
    menu.showPopup();
    EXPECT_TRUE(menu.isScanning());
    // The fixture's teardown removes the selector with the scan possibly still running; the
    // scan's result must not reach it afterwards.
    auto other = std::make_unique<RK_PresetMenu>();
    other->refreshList(root.getFullPathName());
    other->showPopup();
    other = nullptr;
    pumpMessages(50);
}

TEST_F(PresetPopup, Picture)
{
    // "Quick" ticked; the Factory sub-menu open beside it.
    ASSERT_TRUE(openByClick());
    press(juce::KeyPress::downKey);
    press(juce::KeyPress::rightKey);
    // Drawn at once, with no message handled in between: an open menu closes itself when
    // another program on the same display takes the focus.
    int open = 0;
    for (auto* child : editor.getChildren())
        open += child != &menu && child->isVisible() ? 1 : 0;
    ASSERT_EQ(open, 2) << "the popup and its sub-menu";
    const auto image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
    test::expectMatchesReference(image, juce::File(QUARRION_PRESET_REFERENCE_DIR), "preset-popup",
                                 8);
}
