/*
 * Paints the editor's menus, bubbles, combo boxes, corner resizer and in-editor dialogs on top of
 * JUCE's LookAndFeel_V4, and supplies the fonts they use. Label and combo box fonts come from a
 * map keyed by component address that the editor fills through setTextFont; getComboBoxFont,
 * positionComboBoxText and getLabelFont all read it and fall back to fixed sizes. Scaled sizes
 * come from uniformScale, the smaller ratio of an area to the 700 x 600 design, which the slider
 * bubble font and the dialog methods use as their factor. The stored editor pointer parents every
 * pop-up menu and supplies the slider bubble's scale.
 */
#include "editor/lookandfeel/pluginLookAndFeel.h"
#include "state/JuceCompat.h"

#include "resources/Resources.h"

namespace veltrano
{

// The pointer is stored as given; null is allowed, and then menus use JUCE's default parent and
// the slider bubble font uses scale 1.
pluginLookAndFeel::pluginLookAndFeel(juce::Component* menuParent)
    : editor(menuParent)
{
}

void pluginLookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble,
                                   const juce::Point<float>&, const juce::Rectangle<float>& body)
{
    // No arrow towards the tip: the bubble is a plain rounded box.
    g.setColour(bubble.findColour(juce::BubbleComponent::backgroundColourId));
    // Fill and outline share the 3-pixel corner radius, so the outline follows the fill's edge.
    g.fillRoundedRectangle(body, 3.0f);
    g.setColour(bubble.findColour(juce::BubbleComponent::outlineColourId));
    g.drawRoundedRectangle(body, 3.0f, 1.0f);
}

void pluginLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.setColour(findColour(juce::PopupMenu::backgroundColourId));
    // Inset by half a pixel and one pixel smaller, so the rounded edge lies inside the menu
    // window; std::max keeps the size from going negative when width or height is 0.
    g.fillRoundedRectangle(0.5f, 0.5f, (float)std::max(0, width - 1),
                           (float)std::max(0, height - 1), 4.0f);
}

void pluginLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                          bool isSeparator, bool isActive, bool isHighlighted,
                                          bool isTicked, bool hasSubMenu, const juce::String& text,
                                          const juce::String& shortcutKeyText,
                                          const juce::Drawable* icon,
                                          const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        const auto line = area.reduced(5, 0);
        const auto h = area.getHeight();
        const auto y = area.getY() + std::min(h / 2 - 1, h);
        // A two-pixel groove, 5 pixels in from each side: a dark line with a light line directly
        // below it.
        g.setColour(juce::Colour(0x33000000));
        g.fillRect(line.getX(), y, line.getWidth(), 1);
        g.setColour(juce::Colour(0x66ffffff));
        g.fillRect(line.getX(), y + 1, line.getWidth(), 1);
        return;
    }

    // One pixel of margin on every side, so the highlights of neighbouring items do not touch.
    auto r = area.reduced(1);

    if (isHighlighted)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(r);
        g.setColour(findColour(juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        // An item's own colour replaces the menu's text colour, but only while the item is not
        // highlighted.
        g.setColour(textColourToUse != nullptr ? *textColourToUse
                                               : findColour(juce::PopupMenu::textColourId));
    }

    // setOpacity changes the current colour, so the tick dot, the arrow and the text drawn below
    // are all dimmed.
    if (!isActive)
        g.setOpacity(0.3f);

    auto font = getPopupMenuFont();
    // Caps the font so that it fits the row: a 20-pixel row holds it to about 15.4.
    const auto maxFontHeight = (float)area.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight(juce::jlimit(0.1f, 10000.0f, maxFontHeight));
    g.setFont(font);

    // This strip is kept free whether or not an icon or dot is drawn, so the texts of all items
    // line up; with an 18-pixel-high r it is 22 pixels wide, 16 after the 3-pixel inset.
    const auto iconArea = r.removeFromLeft((r.getHeight() * 5) / 4).reduced(3).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin(
            g, iconArea,
            juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        // A small dot rather than a tick mark.
        const auto centre = iconArea.getCentre();
        g.fillEllipse(centre.x - 2.0f, centre.y - 2.0f, 5.0f, 5.0f);
    }

    if (hasSubMenu)
    {
        // The arrow is sized from the unreduced menu font's ascent; its width is cut from r, so
        // the text cannot run under it.
        const auto arrow = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float)r.removeFromRight((int)arrow).getX();
        const auto cy = (float)r.getCentreY();
        juce::Path triangle;
        triangle.addTriangle(x, cy - arrow * 0.5f, x + arrow * 0.6f, cy, x, cy + arrow * 0.5f);
        g.fillPath(triangle);
    }

    // Keeps 3 pixels between the text and the right edge or the arrow.
    r.removeFromRight(3);
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut shares r with the item text, right-aligned at three quarters of the font
        // height.
        g.setFont(font.withHeight(font.getHeight() * 0.75f));
        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

juce::Component*
pluginLookAndFeel::getParentComponentForMenuOptions(const juce::PopupMenu::Options& options)
{
    // Inside the editor, whatever the options say: a plug-in window must not spawn desktop
    // windows of its own. Without an editor JUCE's default applies.
    if (editor != nullptr)
        return editor;
    return juce::LookAndFeel_V4::getParentComponentForMenuOptions(options);
}

void pluginLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int,
                                     int, juce::ComboBox& box)
{
    const juce::Rectangle<float> bounds(0.0f, 0.0f, (float)width, (float)height);
    // A plain fill with no arrow button, so the button position arguments are not used.
    g.fillAll(box.findColour(juce::ComboBox::backgroundColourId));

    if (box.isEnabled() && box.hasKeyboardFocus(false))
    {
        g.setColour(box.findColour(juce::ComboBox::buttonColourId));
        g.drawRect(bounds, 2.0f);
    }
    else
    {
        g.setColour(box.findColour(juce::ComboBox::outlineColourId));
        g.drawRect(bounds, 1.0f);
    }

    g.setColour(box.findColour(juce::ComboBox::outlineColourId));
    g.drawRect(bounds, 1.0f);
}

void pluginLookAndFeel::setTextFont(const juce::Component& component, const juce::Font& font)
{
    // insert_or_assign replaces an earlier font for the same component, which lets the editor call
    // this again after every rescale.
    textFonts.insert_or_assign(&component, font);
}

const juce::Font* pluginLookAndFeel::textFontOf(const juce::Component& component) const
{
    const auto found = textFonts.find(&component);
    // A pointer into the map, valid until that entry is replaced, or null when no font was set for
    // the component.
    return found != textFonts.end() ? &found->second : nullptr;
}

juce::Font pluginLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    if (const auto* font = textFontOf(box))
        return *font;
    // A combo box with no registered font uses 14 points.
    return defaultFont(14.0f);
}

juce::Label* pluginLookAndFeel::createComboBoxTextBox(juce::ComboBox& box)
{
    // An empty label named after the box; JUCE's ComboBox puts its text in it.
    return new juce::Label(box.getName(), juce::String());
}

void pluginLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // Starts one pixel in from the left and stops one pixel short of the bottom, so the text keeps
    // clear of the 1-pixel outline on those sides.
    label.setBounds(1, 0, box.getWidth() - 1, box.getHeight() - 1);
    label.setFont(getComboBoxFont(box));
}

juce::Font pluginLookAndFeel::getLabelFont(juce::Label& label)
{
    if (const auto* font = textFontOf(label))
        return *font;
    // A combo box's text label shows the box's text.
    if (auto* box = dynamic_cast<juce::ComboBox*>(label.getParentComponent()))
        if (const auto* font = textFontOf(*box))
            return *font;
    // The label's own font comes first, then its parent combo box's, and bold 11 points last.
    return fontOf(textFontBold(), 11.0f);
}

juce::Font pluginLookAndFeel::getSliderPopupFont(juce::Slider&)
{
    // At the editor's scale, never below a legible size.
    const auto scale = editor != nullptr ? uniformScale(editor->getLocalBounds()) : 1.0f;
    // A 1050 x 900 editor gives scale 1.5 and an 18-point font; at 350 x 300 the scale is 0.5, and
    // the resulting 6 is raised to 9.
    return fontOf(textFontBold(), std::max(12.0f * scale, 9.0f));
}

int pluginLookAndFeel::getSliderPopupPlacement(juce::Slider&)
{
    // The value bubble always sits above the slider.
    return juce::BubbleComponent::above;
}

float pluginLookAndFeel::uniformScale(juce::Rectangle<int> area)
{
    // A 1400 x 900 area gives min(2.0, 1.5) = 1.5, so the design keeps its proportions and fits in
    // both directions.
    return std::min((float)area.getWidth() / 700.0f, (float)area.getHeight() / 600.0f);
}

juce::Font pluginLookAndFeel::getDialogTitleFont(float scale)
{
    // At scale 0.5 the result 8 is raised to the floor of 11; the message and button fonts follow
    // the same pattern with their own floors.
    return fontOf(textFontBold(), std::max(16.0f * scale, 11.0f));
}

juce::Font pluginLookAndFeel::getDialogMessageFont(float scale)
{
    return fontOf(textFontRegular(), std::max(14.0f * scale, 10.0f));
}

juce::Font pluginLookAndFeel::getDialogButtonFont(float scale)
{
    return fontOf(textFontBold(), std::max(13.0f * scale, 10.0f));
}

void pluginLookAndFeel::drawDialogVeil(juce::Graphics& g, juce::Rectangle<float> area)
{
    // Black at about 55 % alpha darkens the editor behind the dialog.
    g.setColour(juce::Colour(0x8c000000));
    g.fillRect(area);
}

void pluginLookAndFeel::drawDialogBox(juce::Graphics& g, juce::Rectangle<float> box, float scale)
{
    const auto corner = 5.0f * scale;
    g.setColour(findColour(juce::PopupMenu::backgroundColourId));
    g.fillRoundedRectangle(box, corner);
    // A text-coloured outline at about 35 % alpha, inset by half a pixel so the 1-pixel line falls
    // on whole pixels.
    g.setColour(findColour(juce::PopupMenu::textColourId).withAlpha((juce::uint8)0x59));
    g.drawRoundedRectangle(box.reduced(0.5f), corner, 1.0f);
}

void pluginLookAndFeel::drawDialogButton(juce::Graphics& g, juce::Rectangle<float> area,
                                         const juce::String& text, bool isDefault,
                                         bool isHighlighted, bool isDown, float scale)
{
    // Highlighted like a pop-up menu's item; the default answer carries a firmer outline.
    const auto panel = findColour(juce::PopupMenu::backgroundColourId);
    const auto ink = findColour(juce::PopupMenu::textColourId);
    const auto box = area.reduced(0.5f);
    const auto corner = 3.0f * scale;
    // Hover or press inverts the button: a fill in the text colour with the text in the opaque
    // panel colour, and pressing darkens the fill to 80 % brightness.
    if (isHighlighted || isDown)
    {
        g.setColour(isDown ? ink.withMultipliedBrightness(0.8f) : ink);
        g.fillRoundedRectangle(box, corner);
        g.setColour(panel.withAlpha(1.0f));
    }
    else
    {
        g.setColour(ink.withAlpha(isDefault ? 1.0f : 0.55f));
        // The default button's outline is 1.5 times the scale, never thinner than 1 pixel.
        g.drawRoundedRectangle(box, corner, isDefault ? std::max(1.5f * scale, 1.0f) : 1.0f);
        g.setColour(ink);
    }
    g.setFont(getDialogButtonFont(scale));
    g.drawText(text, area, juce::Justification::centred, false);
}

void pluginLookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool, bool)
{
    // Lines are 7.5 % of the smaller side thick: 1.2 pixels for a 16 x 16 resizer.
    const auto t = (float)std::min(w, h) * 0.075f;
    const auto fw = (float)w, fh = (float)h;

    // i takes 0, 0.3, 0.6 and 0.9, giving four light diagonals, each with a dark twin offset by t,
    // that run past the bottom-right corner.
    for (float i = 0.0f; i < 1.0f; i += 0.3f)
    {
        g.setColour(lightColour);
        g.drawLine(fw * i, fh + 1.0f, fw + 1.0f, fh * i, t);
        g.setColour(darkColour);
        g.drawLine(fw * i + t, fh + 1.0f, fw + 1.0f, fh * i + t, t);
    }
}

void pluginLookAndFeel::drawResizableFrame(juce::Graphics& g, int w, int h,
                                           const juce::BorderSize<int>& border)
{
    // The frame stays active for dragging but is never seen.
    if (!border.isEmpty())
    {
        g.setColour(juce::Colours::transparentBlack);
        g.drawRect(juce::Rectangle<int>(w, h), std::max(1, border.getTop()));
    }
}

} // namespace veltrano
