/*
 * Checks, in a real desktop window of 466 by 400 pixels, that pluginLookAndFeel opens a combo
 * box's popup as a child of the editor and keeps it inside the editor's bounds instead of making a
 * new desktop window. It also checks that a focused combo box draws a two-pixel frame in its
 * button colour. The fixture's constructor builds the window and the twelve-item box. Its
 * destructor dismisses menus and detaches the look and feel before the members are destroyed.
 */
#include "editor/lookandfeel/pluginLookAndFeel.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace
{

// A stand-in editor window at the smallest editor size, with a menu near its bottom edge.
class MenuWindow : public ::testing::Test
{
protected:
    MenuWindow()
    {
        editor.setSize(466, 400);
        editor.setLookAndFeel(&laf);
        box.setLookAndFeel(&laf);
        for (int id = 1; id <= 12; ++id)
            box.addItem("Item " + juce::String(id), id);
        // The box's bottom edge is at 395, which leaves 5 pixels below it, so the popup must be
        // placed elsewhere to stay inside the editor.
        box.setBounds(200, 378, 60, 17);
        editor.addAndMakeVisible(box);
        editor.addToDesktop(0);
        editor.setVisible(true);
    }

    ~MenuWindow() override
    {
        // Menus are dismissed first so that no popup outlives the editor it is parented to or the
        // look and feel that draws it.
        juce::PopupMenu::dismissAllActiveMenus();
        box.setLookAndFeel(nullptr);
        editor.removeFromDesktop();
        editor.setLookAndFeel(nullptr);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component editor;
    // Members initialise in declaration order, so the editor exists before the look and feel that
    // is given its address.
    pluginLookAndFeel laf{&editor};
    juce::ComboBox box{"circuitMenu"};
};

TEST_F(MenuWindow, PopupOpensAsAChildOfTheEditorAndStaysInsideIt)
{
    const auto desktopWindows = juce::Desktop::getInstance().getNumComponents();
    box.showPopup();

    juce::Component* menu = nullptr;
    // The menu is taken to be whichever child of the editor is not the box.
    for (auto* child : editor.getChildren())
        if (child != &box)
            menu = child;

    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(editor.getLocalBounds().contains(menu->getBounds()))
        << menu->getBounds().toString();
    // An unchanged desktop count shows that no top-level window was created for the popup.
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), desktopWindows);
}

TEST_F(MenuWindow, FocusedComboBoxDrawsATwoPixelFrameInItsButtonColour)
{
    box.setColour(juce::ComboBox::backgroundColourId, juce::Colour(0x00000000));
    box.setColour(juce::ComboBox::outlineColourId, juce::Colour(0x00000000));
    box.setColour(juce::ComboBox::buttonColourId, juce::Colour(0xffff0000));

    auto draw = [this]
    {
        juce::Image image(juce::Image::ARGB, 60, 17, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        // The box is 60 by 17 with its button at x 40, 20 wide; the pixel (0, 8) is the left edge
        // at mid-height.
        laf.drawComboBox(g, 60, 17, false, 40, 0, 20, 17, box);
        return image;
    };

    const auto unfocused = draw();
    EXPECT_EQ(unfocused.getPixelAt(0, 8).getAlpha(), 0);

    box.grabKeyboardFocus();
    ASSERT_TRUE(box.hasKeyboardFocus(false));
    const auto focused = draw();
    EXPECT_EQ(focused.getPixelAt(0, 8), juce::Colour(0xffff0000));
    EXPECT_EQ(focused.getPixelAt(1, 8), juce::Colour(0xffff0000));
    // With the background and outline transparent, a transparent pixel at x 2 shows that the frame
    // is exactly two pixels wide.
    EXPECT_EQ(focused.getPixelAt(2, 8).getAlpha(), 0);

    // A disabled box never shows the focus frame.
    box.setEnabled(false);
    EXPECT_EQ(draw().getPixelAt(0, 8).getAlpha(), 0);
}

} // namespace
