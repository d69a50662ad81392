#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace veltrano
{

// The editor's look-and-feel: dark, warm-white menus, bubbles and combo boxes, the text fonts
// the editor gives it, and pop-up menus that open inside the editor window.
class pluginLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Every pop-up menu drawn with this look-and-feel becomes a child of `menuParent`.
    explicit pluginLookAndFeel(juce::Component* menuParent);

    void drawBubble(juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                    const juce::Rectangle<float>& body) override;

    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                           const juce::String& text, const juce::String& shortcutKeyText,
                           const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Component* getParentComponentForMenuOptions(const juce::PopupMenu::Options&) override;

    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX,
                      int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont(juce::Label&) override;
    juce::Font getSliderPopupFont(juce::Slider&) override;
    int getSliderPopupPlacement(juce::Slider&) override;

    void drawCornerResizer(juce::Graphics&, int w, int h, bool isMouseOver,
                           bool isMouseDragging) override;
    void drawResizableFrame(juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;

    // The scale of the editor's 700 x 600 design at a size: one factor for both directions.
    static float uniformScale(juce::Rectangle<int> area);

    // The pedal's dialogs (DialogOverlay) at the editor's scale `scale`, in the pop-up menus'
    // colours: the veil over the editor, the box, the fonts of its title, message and buttons,
    // and its buttons. The fonts never shrink below a legible size.
    juce::Font getDialogTitleFont(float scale);
    juce::Font getDialogMessageFont(float scale);
    juce::Font getDialogButtonFont(float scale);
    void drawDialogVeil(juce::Graphics&, juce::Rectangle<float> area);
    void drawDialogBox(juce::Graphics&, juce::Rectangle<float> box, float scale);
    void drawDialogButton(juce::Graphics&, juce::Rectangle<float> area, const juce::String& text,
                          bool isDefault, bool isHighlighted, bool isDown, float scale);

    // The font of the text `component` shows: a label's, or a combo box's (its text label's).
    // The editor sets them, and again whenever its scale changes.
    void setTextFont(const juce::Component& component, const juce::Font& font);

    juce::Component* editor;
    juce::Colour darkColour{0xff2b302c};
    juce::Colour lightColour{0xffe8e0cb};

private:
    const juce::Font* textFontOf(const juce::Component& component) const;

    std::map<const juce::Component*, juce::Font> textFonts;
};

} // namespace veltrano
