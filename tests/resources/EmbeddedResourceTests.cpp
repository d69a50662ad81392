/*
 * Checks the embedded bitmaps, vector logo and typefaces. Each bitmap must decode through
 * loadImage at its expected size, a repeat load must return the same cached pixel data, and
 * undecodable bytes must give an invalid image. Sampled pixels confirm the knob pointer's sweep,
 * the knob's fixed lighting, the LED states, the footswitch states and the pedal body's
 * transparency. The frame helper cuts strips into equal-height frames, and knobAt probes around
 * the knob centre at (61.5, 59). The logo is parsed as XML and then drawn, and the fonts are
 * checked for single creation, styles and the icon glyphs.
 */
#include "resources/Resources.h"
#include "state/JuceCompat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using veltrano::EmbeddedResource;
namespace res = veltrano::resources;

// Each test runs with a JUCE GUI initialiser alive for its image, drawing and font calls.
class EmbeddedResources : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
};

// Pairs a resource accessor with the pixel size its decoded image must have.
struct BitmapCase
{
    const char* name;
    EmbeddedResource (*resource)();
    int width, height;
};

// Strips stack their frames vertically: the knob strip is 128 frames of 118 rows each, and the LED
// strip is two 45-row frames.
const BitmapCase bitmaps[] = {
    {"background", res::background, 1400, 1080},
    {"pedal body", res::pedalBody, 764, 1015},
    {"knob strip", res::knobStrip, 123, 128 * 118},
    {"LED strip", res::ledStrip, 45, 2 * 45},
    {"footswitch up", res::footswitchUp, 113, 100},
    {"footswitch down", res::footswitchDown, 113, 100},
    {"about logo", res::aboutLogo, 165, 32},
};

TEST_F(EmbeddedResources, EveryBitmapDecodesAtItsPixelSizeAndIsSharedThroughTheCache)
{
    for (const auto& c : bitmaps)
    {
        SCOPED_TRACE(c.name);
        const auto bytes = c.resource();
        ASSERT_NE(bytes.data, nullptr);
        // More than 8 bytes and a leading PNG signature are required before decoding is attempted.
        ASSERT_GT(bytes.size, 8u);
        EXPECT_EQ(0, std::memcmp(bytes.data, "\x89PNG", 4));

        const auto image = veltrano::loadImage(bytes);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), c.width);
        EXPECT_EQ(image.getHeight(), c.height);

        // The second load is the cached image, not a second decode.
        EXPECT_EQ(veltrano::loadImage(bytes).getPixelData(), image.getPixelData());
    }
}

// Both a short text buffer and a default-constructed resource must give an invalid image.
TEST_F(EmbeddedResources, ResourceThatCannotDecodeGivesAnEmptyImage)
{
    const char notAnImage[] = "not an image at all";
    EXPECT_FALSE(veltrano::loadImage({notAnImage, sizeof(notAnImage)}).isValid());
    EXPECT_FALSE(veltrano::loadImage({}).isValid());
}

// Mean brightness (0..255) of a few pixels around a point on the image.
float brightnessAround(const juce::Image& image, float x, float y)
{
    // Averages the 3 by 3 block around (x, y), with the coordinates truncated to integers. Each
    // pixel's brightness is weighted by its alpha, so transparent pixels count as dark; an opaque
    // white pixel adds 255, and a half-transparent one about 127.5.
    float sum = 0.0f;
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const auto p = image.getPixelAt((int)x + dx, (int)y + dy);
            sum += p.getBrightness() * 255.0f * p.getFloatAlpha();
            ++n;
        }
    return sum / (float)n;
}

juce::Image frame(const juce::Image& strip, int frames, int index)
{
    // This is integer division, so frames must divide the strip height; for the knob, 15104 / 128
    // = 118.
    const auto h = strip.getHeight() / frames;
    return strip.getClippedImage({0, index * h, strip.getWidth(), h});
}

// Brightness of the knob top at `radius` from the centre, at a clock angle in degrees
// (0 = 12 o'clock, clockwise).
float knobAt(const juce::Image& f, float degrees, float radius)
{
    // sin gives the rightward offset and -cos the upward one, because y grows downward; at 90
    // degrees and radius 30 the probe sits at (91.5, 59).
    const auto a = juce::degreesToRadians(degrees);
    return brightnessAround(f, 61.5f + radius * std::sin(a), 59.0f - radius * std::cos(a));
}

TEST_F(EmbeddedResources, KnobPointerSweepsFromSevenToFiveOClock)
{
    const auto strip = veltrano::loadImage(res::knobStrip());
    // Confirms that the strip splits into 118-row frames before any frame is cut.
    ASSERT_EQ(strip.getHeight() / res::knobFrames, 118);

    struct Case
    {
        int frame;
        float pointerDegrees;
    };
    // Frame n points at -150 + 300 n / 127 degrees.
    const Case cases[] = {{0, -150.0f}, {64, 1.18f}, {127, 150.0f}, {32, -74.4f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frame);
        const auto f = frame(strip, res::knobFrames, c.frame);
        // At radius 30 the pointer must read above 150, while the points 180 and 60 degrees away
        // must read below 60.
        const auto onPointer = knobAt(f, c.pointerDegrees, 30.0f);
        const auto opposite = knobAt(f, c.pointerDegrees + 180.0f, 30.0f);
        const auto beside = knobAt(f, c.pointerDegrees + 60.0f, 30.0f);
        EXPECT_GT(onPointer, 150.0f);
        EXPECT_LT(opposite, 60.0f);
        EXPECT_LT(beside, 60.0f);
    }
}

TEST_F(EmbeddedResources, KnobLightingStaysPutWhileThePointerTurns)
{
    const auto strip = veltrano::loadImage(res::knobStrip());
    const auto first = frame(strip, res::knobFrames, 0);
    const auto last = frame(strip, res::knobFrames, res::knobFrames - 1);

    // The aluminium insert and the shadow around the knob do not depend on the angle.
    int largest = 0;
    // Distances are measured from pixel centres. Only the inner disc (r up to 17) and the area
    // from r 48 outward are compared, on red and alpha; the band between them holds the pointer
    // and is skipped.
    for (int y = 0; y < 118; ++y)
        for (int x = 0; x < 123; ++x)
        {
            const auto r = std::hypot((float)x + 0.5f - 61.5f, (float)y + 0.5f - 59.0f);
            if (r > 17.0f && r < 48.0f)
                continue;
            const auto a = first.getPixelAt(x, y), b = last.getPixelAt(x, y);
            largest = std::max({largest, std::abs(a.getRed() - b.getRed()),
                                std::abs(a.getAlpha() - b.getAlpha())});
        }
    EXPECT_LE(largest, 1);

    // Outside the knob and its shadow the frame is transparent, so the pedal shows through.
    EXPECT_EQ(first.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_EQ(first.getPixelAt(122, 117).getAlpha(), 0);
}

TEST_F(EmbeddedResources, LedIsDarkAboveAndLitRedBelow)
{
    const auto strip = veltrano::loadImage(res::ledStrip());
    // Samples the centre pixel of each 45-pixel frame: frame 0 is off and frame 1 is on.
    const auto off = frame(strip, res::ledFrames, 0).getPixelAt(22, 22);
    const auto on = frame(strip, res::ledFrames, 1).getPixelAt(22, 22);
    EXPECT_GT(on.getRed(), 200);
    EXPECT_GT(on.getRed(), 2 * off.getRed());
    EXPECT_GT(on.getRed(), on.getBlue() + 60);
    EXPECT_EQ(on.getAlpha(), 255);
    EXPECT_EQ(off.getAlpha(), 255);
}

TEST_F(EmbeddedResources, FootswitchUpAndDownLookDifferent)
{
    const auto up = veltrano::loadImage(res::footswitchUp());
    const auto down = veltrano::loadImage(res::footswitchDown());
    // Compare the actuator in the middle, where pressing it shows.
    float upCap = 0.0f, downCap = 0.0f;
    // Sums brightness over a 20 by 20 patch (x 46..65, y 40..59); the up image must exceed the
    // down image by more than 15 percent.
    for (int y = 40; y < 60; ++y)
        for (int x = 46; x < 66; ++x)
        {
            upCap += up.getPixelAt(x, y).getBrightness();
            downCap += down.getPixelAt(x, y).getBrightness();
        }
    EXPECT_GT(upCap, downCap * 1.15f);
}

TEST_F(EmbeddedResources, PedalBodyIsOpaqueUnderEveryControlAndTransparentAtItsCorners)
{
    const auto pedal = veltrano::loadImage(res::pedalBody());
    EXPECT_EQ(pedal.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_EQ(pedal.getPixelAt(763, 1014).getAlpha(), 0);

    // These are control centres on the pedal body, and each must be fully opaque.
    const juce::Point<int> centres[] = {{103, 155}, {243, 155}, {385, 155}, {525, 155},
                                        {663, 155}, {380, 494}, {376, 654}};
    for (auto p : centres)
        EXPECT_EQ(pedal.getPixelAt(p.x, p.y).getAlpha(), 255) << p.toString();
}

TEST_F(EmbeddedResources, MakerLogoIsOneBlackFillInItsViewBox)
{
    const auto bytes = res::makerLogo();
    // The size is passed explicitly, so the text ends at the resource's byte count.
    const auto svg = juce::parseXML(
        juce::String::fromUTF8(static_cast<const char*>(bytes.data), (int)bytes.size));
    ASSERT_NE(svg, nullptr);
    EXPECT_TRUE(svg->hasTagName("svg"));
    EXPECT_EQ(svg->getStringAttribute("viewBox"), "0 0 722.3 134.1");

    int fills = 0;
    // Only the root's direct children are examined; exactly one of them must carry a fill, and
    // that fill must be black.
    for (auto* e : svg->getChildIterator())
        if (e->hasAttribute("fill"))
        {
            ++fills;
            EXPECT_EQ(e->getStringAttribute("fill"), "#000000");
        }
    EXPECT_EQ(fills, 1);

    auto logo = veltrano::createMakerLogo();
    ASSERT_NE(logo, nullptr);
    // replaceColour reports whether any black was found and replaced, which confirms that the fill
    // reached the drawable.
    EXPECT_TRUE(logo->replaceColour(juce::Colours::black, juce::Colour(0xfff0e9de)));

    // Drawn as the editor draws it, the wordmark fills a good part of its box and stays in it.
    juce::Image image(juce::Image::ARGB, 88, 17, true);
    {
        juce::Graphics g(image);
        // Scaled by 0.12, the 722.3 by 134.1 viewBox becomes about 86.7 by 16.1 pixels, just
        // inside the 88 by 17 image.
        logo->draw(g, 1.0f, juce::AffineTransform::scale(0.12f));
    }
    int inked = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 88; ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            inked += pixel.getAlpha() > 128 ? 1 : 0;
            if (pixel.getAlpha() == 255)
            {
                EXPECT_EQ(pixel, juce::Colour(0xfff0e9de));
            }
        }
    // More than a sixth of the 1496 pixels, that is over 249, must be more than half opaque.
    EXPECT_GT(inked, 88 * 17 / 6);
}

TEST_F(EmbeddedResources, TypefacesAreCreatedOnceAndHaveTheirStyles)
{
    // A second call to each accessor must return the same typeface object, and regular and bold
    // must share a family name.
    const auto regular = veltrano::textFontRegular();
    const auto bold = veltrano::textFontBold();
    const auto icons = veltrano::iconFont();
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(icons, nullptr);

    EXPECT_EQ(veltrano::textFontRegular().get(), regular.get());
    EXPECT_EQ(veltrano::textFontBold().get(), bold.get());
    EXPECT_EQ(veltrano::iconFont().get(), icons.get());

    EXPECT_EQ(regular->getName(), bold->getName());
    EXPECT_EQ(regular->getStyle(), "Regular");
    EXPECT_EQ(bold->getStyle(), "Bold");
    EXPECT_EQ(icons->getName(), "FontAwesome");
}

TEST_F(EmbeddedResources, IconFontHasEveryGlyphTheEditorUses)
{
    const auto icons = veltrano::iconFont();
    ASSERT_NE(icons, nullptr);

    // previous, next, save, delete, randomise, reset, news bell
    const juce::juce_wchar used[] = {0xf0d9, 0xf0da, 0xf0c7, 0xf00d, 0xf074, 0xf01e, 0xf0a2};
    juce::StringArray outlines;
    for (auto c : used)
    {
        juce::Path outline;
        // A false result or an empty path fails the check, with the code point shown in hex.
        ASSERT_TRUE(veltrano::outlineOfCharacter(*icons, c, outline)) << std::hex << (int)c;
        EXPECT_FALSE(outline.isEmpty()) << std::hex << (int)c;
        // Outlines are collected by their path strings, so identical shapes count only once.
        outlines.addIfNotAlreadyThere(outline.toString());
    }
    // Seven different shapes, not one stand-in glyph.
    EXPECT_EQ(outlines.size(), 7);

    // The previous and next carets are mirror images of each other.
    juce::Path previous, next;
    veltrano::outlineOfCharacter(*icons, 0xf0d9, previous);
    veltrano::outlineOfCharacter(*icons, 0xf0da, next);
    // The two carets' bounding boxes must match in width and height within 1e-3.
    EXPECT_NEAR(previous.getBounds().getWidth(), next.getBounds().getWidth(), 1.0e-3f);
    EXPECT_NEAR(previous.getBounds().getHeight(), next.getBounds().getHeight(), 1.0e-3f);
}

} // namespace
