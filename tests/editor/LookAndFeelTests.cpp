/*
 * Checks pixel by pixel what pluginLookAndFeel draws for popup menu items, menu and bubble
 * backgrounds, combo boxes, the corner resizer and the resizable frame, and which fonts and menu
 * parent it hands out. The fixture gives a look-and-feel, tied to a bare editor component, the
 * colours the editor sets. Each test then draws into an offscreen software image and reads pixels
 * back. Font and parenting tests instead query the look-and-feel, some of whose answers depend on
 * the editor it holds.
 */
#include "editor/lookandfeel/pluginLookAndFeel.h"
#include "resources/Resources.h"
#include "state/JuceCompat.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace
{

const juce::Colour textColour(0xfff0e9de);
// Alpha 0xd9 over grey 0x3f; the background tests expect exactly these values on a transparent
// image.
const juce::Colour menuBackground(0xd93f3f3f);

class PluginLookAndFeel : public ::testing::Test
{
protected:
    PluginLookAndFeel()
    {
        // The colours the editor gives the look-and-feel.
        laf.setColour(juce::PopupMenu::backgroundColourId, menuBackground);
        laf.setColour(juce::PopupMenu::textColourId, textColour);
        // Highlight swaps the two colours, so a highlighted item fills with textColour.
        laf.setColour(juce::PopupMenu::highlightedBackgroundColourId, textColour);
        laf.setColour(juce::PopupMenu::highlightedTextColourId, menuBackground);
        laf.setColour(juce::BubbleComponent::backgroundColourId, menuBackground);
        laf.setColour(juce::BubbleComponent::outlineColourId, juce::Colour(0xd9f0e9de));
    }

    // Transparent by default, so any pixel with alpha above zero is ink from the call under test.
    static juce::Image blank(int w, int h, juce::Colour fill = juce::Colours::transparentBlack)
    {
        juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        g.fillAll(fill);
        return image;
    }

    // Draws an active item with empty text and shortcut, no icon and no text colour override; the
    // Graphics is local, so drawing is complete once this returns.
    void drawItem(juce::Image& image, juce::Rectangle<int> area, bool separator, bool ticked,
                  bool subMenu = false, bool highlighted = false)
    {
        juce::Graphics g(image);
        laf.drawPopupMenuItem(g, area, separator, true, highlighted, ticked, subMenu, {}, {},
                              nullptr, nullptr);
    }

    // Declared first, so it is constructed before and destroyed after editor and laf.
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component editor;
    pluginLookAndFeel laf{&editor};
};

TEST_F(PluginLookAndFeel, SeparatorIsADarkLineOverALightOne)
{
    struct Case
    {
        int y, height, darkRow;
    };
    // The dark line sits at y + min (h / 2 - 1, h).
    const Case cases[] = {{0, 10, 4}, {20, 21, 29}, {30, 3, 30}, {5, 2, 5}};
    const juce::Colour grey(0xff808080);

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.height);
        auto image = blank(100, 60, grey);
        drawItem(image, {0, c.y, 100, c.height}, true, false);

        // 0x33000000 over grey, then 0x66ffffff over grey.
        EXPECT_NEAR(image.getPixelAt(50, c.darkRow).getRed(), 102, 1);
        EXPECT_NEAR(image.getPixelAt(50, c.darkRow + 1).getRed(), 179, 1);
        // Nothing else: rows around the pair and the 5-pixel margins stay untouched.
        EXPECT_EQ(image.getPixelAt(50, c.darkRow - 1), grey);
        EXPECT_EQ(image.getPixelAt(50, c.darkRow + 2), grey);
        // Columns 4 and 95 stay grey while column 5 is drawn, so the line spans x = 5 to 94 of the
        // 100-pixel item.
        EXPECT_EQ(image.getPixelAt(4, c.darkRow), grey);
        EXPECT_EQ(image.getPixelAt(95, c.darkRow), grey);
        EXPECT_NE(image.getPixelAt(5, c.darkRow), grey);
    }
}

TEST_F(PluginLookAndFeel, TickedItemShowsAFivePixelDotNotATick)
{
    auto ticked = blank(200, 24);
    auto plain = blank(200, 24);
    drawItem(ticked, {0, 0, 200, 24}, false, true);
    drawItem(plain, {0, 0, 200, 24}, false, false);

    // Alpha-weighted coverage and centroid, so antialiased edge pixels count by how much of them
    // is covered.
    double coverage = 0.0, cx = 0.0, cy = 0.0;
    juce::Rectangle<int> inked;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const auto a = ticked.getPixelAt(x, y).getFloatAlpha();
            // The unticked item draws nothing, so every inked pixel in the ticked image belongs to
            // the dot.
            EXPECT_EQ(plain.getPixelAt(x, y).getAlpha(), 0);
            if (a <= 0.0f)
                continue;
            coverage += a;
            // Weights use pixel centres, hence the + 0.5.
            cx += a * (x + 0.5);
            cy += a * (y + 0.5);
            inked =
                inked.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : inked.getUnion({x, y, 1, 1});
        }

    // A disc of 5 pixels' diameter covers about 19.6 pixels; the dot sits at the icon area's
    // centre (14.5, 12) moved by half a pixel: the icon area is 4 + 21 by 4 + 16 pixels.
    EXPECT_NEAR(coverage, juce::MathConstants<double>::pi * 2.5 * 2.5, 2.0);
    EXPECT_NEAR(cx / coverage, 15.0, 0.3);
    EXPECT_NEAR(cy / coverage, 12.5, 0.3);
    // A 5-pixel disc with antialiased edges fits in 6 × 6.
    EXPECT_LE(inked.getWidth(), 6);
    EXPECT_LE(inked.getHeight(), 6);
    // Alpha is forced to 255 so only the colour is compared, not the centre pixel's coverage.
    EXPECT_EQ(ticked.getPixelAt(15, 12).withAlpha((juce::uint8)255), textColour);
}

TEST_F(PluginLookAndFeel, HighlightedItemFillsInsideAOnePixelMargin)
{
    auto image = blank(120, 20);
    drawItem(image, {0, 0, 120, 20}, false, false, false, true);
    // Corner pixels stay transparent while the ones just inside are filled, so the fill is the
    // item reduced by one pixel on each side.
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(119, 19).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(1, 1), textColour);
    EXPECT_EQ(image.getPixelAt(118, 18), textColour);
}

TEST_F(PluginLookAndFeel, SubMenuArrowIsATriangleAtTheRightEnd)
{
    auto image = blank(200, 24);
    drawItem(image, {0, 0, 200, 24}, false, false, true);

    juce::Rectangle<int> inked;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.getPixelAt(x, y).getAlpha() > 64)
                inked = inked.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                        : inked.getUnion({x, y, 1, 1});

    // The arrow is a wide by 0.6 a long triangle with a = 0.6 × ascent; an ascent of 15 would give
    // a = 9, left = 190 and right ≈ 195.4.
    const auto a = 0.6f * laf.getPopupMenuFont().getAscent();
    const auto left = 199 - (int)a; // the item reduced by one pixel ends at 199
    ASSERT_FALSE(inked.isEmpty());
    EXPECT_NEAR(inked.getX(), left, 1);
    EXPECT_NEAR(inked.getRight(), left + 0.6f * a, 1.5);
    EXPECT_NEAR(inked.getCentreY(), 12, 1);
    EXPECT_NEAR(inked.getHeight(), a, 2);
}

TEST_F(PluginLookAndFeel, MenuBackgroundAndBubbleAreRoundedBoxesWithoutArrow)
{
    auto menu = blank(60, 40);
    {
        juce::Graphics g(menu);
        laf.drawPopupMenuBackground(g, 60, 40);
    }
    EXPECT_EQ(menu.getPixelAt(0, 0).getAlpha(), 0);
    // The fill is menuBackground itself, with alpha 0xd9 and red 0x3f, while the corner stays
    // clear, showing rounding.
    EXPECT_EQ(menu.getPixelAt(30, 20).getAlpha(), 0xd9);
    EXPECT_NEAR(menu.getPixelAt(30, 20).getRed(), 0x3f, 1);

    // A minimal concrete bubble, since drawBubble needs a BubbleComponent.
    struct Bubble : juce::BubbleComponent
    {
        void getContentSize(int& w, int& h) override { w = h = 10; }
        void paintContent(juce::Graphics&, int, int) override {}
    } bubble;
    bubble.setLookAndFeel(&laf);
    auto image = blank(80, 80);
    {
        juce::Graphics g(image);
        // The tip at (40, 70) lies below the box, which spans y from 10.5 to 30.5; the loop below
        // checks no arrow runs toward it.
        laf.drawBubble(g, bubble, {40.0f, 70.0f}, {10.5f, 10.5f, 60.0f, 20.0f});
    }
    bubble.setLookAndFeel(nullptr);

    EXPECT_EQ(image.getPixelAt(40, 20).getAlpha(), 0xd9);
    EXPECT_NEAR(image.getPixelAt(40, 20).getRed(), 0x3f, 1);
    // Row 10 crosses the box's top edge at y = 10.5.
    EXPECT_GT(image.getPixelAt(40, 10).getRed(), 200); // the warm-white outline
    // Nothing between the box and the tip.
    for (int y = 31; y < 80; ++y)
        EXPECT_EQ(image.getPixelAt(40, y).getAlpha(), 0) << y;

    // Slider value bubbles are placed above the slider.
    EXPECT_EQ(laf.getSliderPopupPlacement(*std::make_unique<juce::Slider>()),
              juce::BubbleComponent::above);
}

TEST_F(PluginLookAndFeel, ComboBoxDrawsItsOutlineAndNoArrow)
{
    struct Case
    {
        const char* name;
        juce::Colour outline;
    };
    // The circuit menu's outline is the text colour; the logo and preset menus' is transparent.
    const Case cases[] = {{"circuitMenu", textColour}, {"presetMenu", juce::Colour(0x00000000)}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::ComboBox box(c.name);
        box.setLookAndFeel(&laf);
        box.setSize(60, 17);
        // Background and button are transparent but the arrow colour is opaque, so any arrow drawn
        // would show up in the interior scan.
        box.setColour(juce::ComboBox::backgroundColourId, juce::Colour(0x00000000));
        box.setColour(juce::ComboBox::buttonColourId, juce::Colour(0x00000000));
        box.setColour(juce::ComboBox::arrowColourId, juce::Colour(0xffececec));
        box.setColour(juce::ComboBox::outlineColourId, c.outline);

        auto image = blank(60, 17);
        {
            juce::Graphics g(image);
            // The button area is the right 20 pixels; nothing is expected there.
            laf.drawComboBox(g, 60, 17, false, 40, 0, 20, 17, box);
        }
        box.setLookAndFeel(nullptr);

        // Mid-left, mid-right, top-centre and bottom-centre edge pixels carry the outline's alpha;
        // for the transparent outline that means nothing is drawn.
        EXPECT_EQ(image.getPixelAt(0, 8).getAlpha(), c.outline.getAlpha());
        EXPECT_EQ(image.getPixelAt(59, 8).getAlpha(), c.outline.getAlpha());
        EXPECT_EQ(image.getPixelAt(30, 0).getAlpha(), c.outline.getAlpha());
        EXPECT_EQ(image.getPixelAt(30, 16).getAlpha(), c.outline.getAlpha());
        if (c.outline.isOpaque())
        {
            EXPECT_EQ(image.getPixelAt(0, 8), c.outline);
        }

        // One pixel wide, and no arrow or button inside.
        for (int y = 1; y < 16; ++y)
            for (int x = 1; x < 59; ++x)
                ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
    }
}

// Text is drawn in the fonts the editor gives: a label's own, a combo box's for its text label,
// and JUCE's default size of the editor's bold face for any other label.
TEST_F(PluginLookAndFeel, TextFontsAreTheOnesTheEditorGives)
{
    juce::ComboBox preset("presetMenu"), circuit("circuitMenu");
    preset.setSize(225, 27);
    juce::Label version("pluginVersion"), other("gainLabel");
    const auto presetFont = veltrano::fontOf(veltrano::textFontRegular(), 21.0f);
    const auto versionFont = veltrano::fontOf(veltrano::textFontRegular(), 5.0f);
    // Registers a per-component font; the queries below return it for that component or its text
    // label.
    laf.setTextFont(preset, presetFont);
    laf.setTextFont(version, versionFont);

    std::unique_ptr<juce::Label> label(laf.createComboBoxTextBox(preset));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getText().isEmpty());
    preset.addAndMakeVisible(*label);
    laf.positionComboBoxText(preset, *label);
    // For the 225 × 27 box, the label covers all but the left column and the bottom row.
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(1, 0, 224, 26));
    EXPECT_EQ(laf.getLabelFont(*label), presetFont);
    EXPECT_EQ(label->getFont(), presetFont);
    EXPECT_EQ(laf.getComboBoxFont(preset), presetFont);
    preset.removeChildComponent(label.get());

    EXPECT_EQ(laf.getLabelFont(version), versionFont);
    // Set again, as on a resize: the new font counts.
    laf.setTextFont(version, versionFont.withHeight(18.0f));
    EXPECT_FLOAT_EQ(laf.getLabelFont(version).getHeight(), 18.0f);

    const auto plain = laf.getLabelFont(other);
    // A label without a registered font gets 11 pixels in the regular face, bold style.
    EXPECT_FLOAT_EQ(plain.getHeight(), 11.0f);
    EXPECT_EQ(plain.getTypefaceName(), veltrano::textFontRegular()->getName());
    EXPECT_EQ(plain.getTypefaceStyle(), "Bold");
    // An unregistered combo box gets 14 pixels in a face other than the regular one.
    EXPECT_FLOAT_EQ(laf.getComboBoxFont(circuit).getHeight(), 14.0f);
    EXPECT_NE(laf.getComboBoxFont(circuit).getTypefaceName(),
              veltrano::textFontRegular()->getName());

    // The value bubble's text at the editor's uniform scale, never below 9 pixels.
    juce::Slider slider;
    struct Size
    {
        int width, height;
        float fontHeight;
    };
    // The expected heights fit 12 × min(width / 700, height / 600) floored at 9: 1050 × 600 gives
    // min(1.5, 1) = 1, so 12; 583 × 500 gives about 9.994; 466 × 400 gives 8, raised to 9.
    for (const auto size : {Size{700, 600, 12.0f}, Size{1050, 900, 18.0f}, Size{1050, 600, 12.0f},
                            Size{583, 500, 10.0f}, Size{466, 400, 9.0f}})
    {
        // The popup font follows the size of the editor component the look-and-feel was given.
        editor.setSize(size.width, size.height);
        const auto popup = laf.getSliderPopupFont(slider);
        EXPECT_NEAR(popup.getHeight(), size.fontHeight, 0.01f) << size.width << "x" << size.height;
        EXPECT_EQ(popup.getTypefaceStyle(), "Bold");
    }
}

TEST_F(PluginLookAndFeel, CornerResizerDrawsFourLightAndDarkLinePairs)
{
    // A 40 x 40 corner: lines 3 pixels thick; pair i runs from (40 i, 41) to (41, 40 i), the
    // dark line 3 pixels further in, so along x + y = s the light lines lie at s = 41, 53, 65,
    // 77 and the dark ones at 44, 56, 68, 80.
    auto image = blank(40, 40);
    {
        juce::Graphics g(image);
        laf.drawCornerResizer(g, 40, 40, true, false);
    }
    const auto light = laf.lightColour, dark = laf.darkColour;

    // Pixel (s / 2, s - s / 2 - 1) has its centre on x + y = s; for s = 45 that is (22, 22).
    auto alongDiagonal = [&](int s)
    {
        return image.getPixelAt(s / 2, s - s / 2 - 1);
    };

    // Each sample lies one unit from its line's centre value of s, inside the 3-pixel stroke.
    for (int s : {40, 52, 64})
        EXPECT_EQ(alongDiagonal(s), light) << s;
    for (int s : {45, 57, 69})
        EXPECT_EQ(alongDiagonal(s), dark) << s;
    // The last pair only clips the very corner.
    EXPECT_EQ(image.getPixelAt(37, 38), light);
    // Between the pairs and above the first one: nothing.
    for (int s : {20, 35, 49, 61})
        EXPECT_EQ(alongDiagonal(s).getAlpha(), 0) << s;
}

TEST_F(PluginLookAndFeel, ResizableFrameIsInvisible)
{
    auto image = blank(50, 50);
    {
        juce::Graphics g(image);
        // Both a 4-pixel border and an empty one leave the image untouched.
        laf.drawResizableFrame(g, 50, 50, juce::BorderSize<int>(4));
        laf.drawResizableFrame(g, 50, 50, juce::BorderSize<int>());
    }
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0);
}

TEST_F(PluginLookAndFeel, MenusAreParentedToTheEditorWhateverTheOptionsSay)
{
    juce::Component elsewhere;
    // The editor is returned for default options and for options naming another parent.
    EXPECT_EQ(laf.getParentComponentForMenuOptions(juce::PopupMenu::Options()), &editor);
    EXPECT_EQ(laf.getParentComponentForMenuOptions(
                  juce::PopupMenu::Options().withParentComponent(&elsewhere)),
              &editor);

    // Without an editor, the options decide as usual.
    pluginLookAndFeel detached(nullptr);
    EXPECT_EQ(detached.getParentComponentForMenuOptions(
                  juce::PopupMenu::Options().withParentComponent(&elsewhere)),
              &elsewhere);
}

} // namespace
