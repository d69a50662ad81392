// How the widgets draw: the frame chosen for a value, the scaled-image caches, and reference
// pictures of every widget at three window scales.
//
// To re-record the pictures on purpose after an intended change of the drawing:
//     QUARRION_RECORD_REFERENCE=1 xvfb-run -a ctest --test-dir <build> -R Picture
// then look at them and commit tests/editor/reference/widgets/. A missing picture is a failure.

#include "WidgetTestSupport.h"
#include "state/JuceCompat.h"
#include "support/WindowTestSupport.h"

#include "editor/widgets/FilmStripKnob.h"
#include "editor/widgets/RK_Animation.h"
#include "editor/widgets/RK_ColorKnob.h"
#include "editor/widgets/RK_ComboBox.h"
#include "editor/widgets/RK_ImageButton.h"
#include "editor/widgets/RK_ResizableCornerComponent.h"
#include "editor/widgets/RK_ResizableLabel.h"
#include "editor/widgets/RK_ScaledImage.h"
#include "editor/widgets/RK_TextButton.h"
#include "editor/widgets/ScaledFilmStrip.h"
#include "processor/QuarrionAudioProcessor.h"
#include "resources/Resources.h"
#include "state/ParameterTable.h"

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::test;

namespace
{

// The editor's text colour, used by the colour knob's dot, the labels, the combo box and the text
// buttons below.
const juce::Colour textColour(0xfff0e9de);
// The editor's colour-knob disc: the text colour at 5/7 brightness, alpha 0xcc.
const juce::Colour discColour(0xccaba69e);

// A cleared, fully transparent ARGB image in software memory, so that pixels read back as they
// were drawn.
juce::Image blank(int w, int h)
{
    return juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

// A strip whose frame i is filled with the grey level 2·i (frames of 4 × 3 pixels).
juce::Image numberedStrip(int frames, bool horizontal)
{
    // For example, 3 frames side by side give a 12 by 3 strip; stacked, they give a 4 by 9 strip.
    auto strip = blank(horizontal ? 4 * frames : 4, horizontal ? 3 : 3 * frames);
    juce::Graphics g(strip);
    for (int i = 0; i < frames; ++i)
    {
        // Grey level 2·i keeps frame 127 at 254, inside a byte, so the red channel of a drawn
        // pixel identifies its frame.
        g.setColour(juce::Colour::greyLevel((float)(2 * i) / 255.0f));
        g.fillRect(horizontal ? juce::Rectangle<int>(4 * i, 0, 4, 3)
                              : juce::Rectangle<int>(0, 3 * i, 4, 3));
    }
    return strip;
}

// Calls paint directly rather than taking a snapshot, so the image holds only this component's own
// drawing, without children.
juce::Image paintOf(juce::Component& c)
{
    auto image = blank(c.getWidth(), c.getHeight());
    juce::Graphics g(image);
    c.paint(g);
    return image;
}

class Widgets : public ::testing::Test
{
protected:
    // The widgets bind to the processor's own parameters, so the processor must outlive every
    // widget built from it.
    RK_NewFloatParameter* parameter(int index) { return &processor.parameter(index); }

    juce::ScopedJuceInitialiser_GUI gui;
    QuarrionAudioProcessor processor;
};

TEST_F(Widgets, ValueSelectsTheFrame)
{
    // Worked cases: with 128 frames, 127·0.5 = 63.5 truncates to 63 and 127·0.0079 ≈ 1.003 gives
    // 1; with 2 frames, 1·0.999 gives 0, and only 1.0 reaches frame 1.
    struct Case
    {
        int frames;
        double value;
        int frame;
    };
    // The frame is (int) ((N - 1) · p): the last one only at exactly 1.0; values outside the
    // range draw the end frames.
    const Case cases[] = {{128, 0.0, 0},    {128, 0.5, 63}, {128, 0.999, 126}, {128, 1.0, 127},
                          {128, 0.0079, 1}, {128, -0.2, 0}, {128, 1.7, 127},   {2, 0.0, 0},
                          {2, 0.5, 0},      {2, 0.999, 0},  {2, 1.0, 1},       {1, 1.0, 0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.frames) + " frames, value " + juce::String(c.value));
        // A knob and an LED built from the same strip must pick the same frame for each value.
        FilmStripKnob knob(numberedStrip(c.frames, false), parameter(gainIndex), c.frames);
        knob.setRange(0.0, 1.0);
        RK_Animation led(numberedStrip(c.frames, false), c.frames);
        led.setRange(0.0, 1.0);
        EXPECT_EQ(knob.frameIndexFor(c.value), c.frame);
        EXPECT_EQ(led.frameIndexFor(c.value), c.frame);

        // And the frame drawn is that one, for stacked and side-by-side strips.
        for (bool horizontal : {false, true})
        {
            FilmStripKnob drawn(numberedStrip(c.frames, horizontal), parameter(gainIndex),
                                c.frames);
            drawn.horizontalStrip = horizontal;
            drawn.setRange(0.0, 1.0);
            drawn.setValue(c.value);
            // Twice the 4 by 3 frame, so the frame is stretched over the component and (4, 3) is
            // its centre.
            drawn.setSize(8, 6);
            // A slider constrains setValue to its range, so -0.2 is stored as 0.0 and 1.7 as 1.0;
            // for those cases the expected frame comes from the stored value.
            const auto expected = juce::jlimit(0.0, 1.0, c.value) == c.value
                                      ? c.frame
                                      : drawn.frameIndexFor(drawn.getValue());
            // The red channel reads 2·frame, for example 126 for frame 63.
            EXPECT_EQ(paintOf(drawn).getPixelAt(4, 3).getRed(), 2 * expected) << horizontal;
        }
    }
}

TEST_F(Widgets, FrameSizeComesFromTheStrip)
{
    const auto knobStrip = loadImage(resources::knobStrip());
    // Built without a frame count, the knob must still report 128 frames and take each frame's
    // size from the strip.
    FilmStripKnob knob(knobStrip, parameter(gainIndex));
    EXPECT_EQ(knob.numFrames, 128);
    EXPECT_EQ(knob.frameWidth, 123);
    EXPECT_EQ(knob.frameHeight, 118);
    EXPECT_EQ(knob.parameterIndex, (int)gainIndex);

    // The LED's frame count comes from the resources, and its frame size is derived from the
    // strip.
    RK_Animation led(loadImage(resources::ledStrip()), resources::ledFrames);
    EXPECT_EQ(led.frameWidth, 45);
    EXPECT_EQ(led.frameHeight, 45);

    // Without an image the frame is 0 x 0 and nothing is drawn.
    FilmStripKnob empty({}, parameter(bassIndex));
    empty.setSize(20, 20);
    empty.setValue(0.5);
    EXPECT_EQ(empty.frameWidth, 0);
    EXPECT_EQ(empty.frameHeight, 0);
    EXPECT_EQ(paintOf(empty).getPixelAt(10, 10).getAlpha(), 0);
    RK_Animation emptyLed({}, 2);
    emptyLed.setSize(20, 20);
    EXPECT_EQ(paintOf(emptyLed).getPixelAt(10, 10).getAlpha(), 0);
}

// Each frame is resampled once per size, and the copy drawn from the cache is the frame
// stretched over the component.
TEST_F(Widgets, StripIsScaledOncePerSize)
{
    const auto strip = loadImage(resources::knobStrip());
    ScaledFilmStrip cache(strip, resources::knobFrames, false);

    // The reference is frame 40 drawn straight from the strip: source y is 40·118 = 4720, and the
    // 123 by 118 frame is scaled to 61 by 59.
    auto direct = blank(61, 59);
    {
        juce::Graphics g(direct);
        g.drawImage(strip, 0, 0, 61, 59, 0, 40 * 118, 123, 118);
    }

    juce::Image cached;
    // Three paints of the same frame at the same size must cost one resample.
    for (int paint = 0; paint < 3; ++paint)
    {
        cached = blank(61, 59);
        juce::Graphics g(cached);
        cache.drawFrame(g, 40, 61, 59);
    }
    EXPECT_EQ(cache.getFramesResampled(), 1);

    int worst = 0;
    for (int y = 0; y < 59; ++y)
        for (int x = 0; x < 61; ++x)
        {
            const auto a = cached.getPixelAt(x, y), b = direct.getPixelAt(x, y);
            worst = juce::jmax(worst, std::abs(a.getRed() - b.getRed()),
                               std::abs(a.getAlpha() - b.getAlpha()));
        }
    // Cached and direct drawing may differ by at most 1 in red and alpha at any pixel.
    EXPECT_LE(worst, 1);

    // Another frame, then a new size: each resampled once more.
    {
        juce::Graphics g(cached);
        // Frame 41 is new and is resampled, which makes the count 2; frame 40 at 61 by 59 is still
        // cached.
        cache.drawFrame(g, 41, 61, 59);
        cache.drawFrame(g, 40, 61, 59);
        EXPECT_EQ(cache.getFramesResampled(), 2);
        // The new size 92 by 88 resamples frame 40 once, giving 3; the second draw at that size
        // hits the cache.
        cache.drawFrame(g, 40, 92, 88);
        cache.drawFrame(g, 40, 92, 88);
        EXPECT_EQ(cache.getFramesResampled(), 3);
    }
}

TEST_F(Widgets, ScaledImageIsResampledOnlyWhenImageOrScaleChange)
{
    const auto body = loadImage(resources::pedalBody());
    RK_ScaledImage image;
    image.setSize(382, 508);
    image.setImage(body, 0.5f);

    auto direct = blank(382, 508);
    {
        juce::Graphics g(direct);
        // The reference is JUCE's own scaled drawing; at the three sample points the cached image
        // must match it exactly.
        g.drawImageTransformed(body, juce::AffineTransform::scale(0.5f));
    }

    auto drawn = paintOf(image);
    // A second paint with nothing changed must reuse the resampled image.
    paintOf(image);
    EXPECT_EQ(image.getTimesResampled(), 1);
    for (auto p : {juce::Point<int>(191, 250), juce::Point<int>(100, 400), juce::Point<int>(5, 5)})
        EXPECT_EQ(drawn.getPixelAt(p.x, p.y), direct.getPixelAt(p.x, p.y)) << p.toString();

    // Setting the same image at the same scale keeps the cache; the change to 0.6 forces one more
    // resample.
    image.setImage(body, 0.5f);
    paintOf(image);
    EXPECT_EQ(image.getTimesResampled(), 1);
    image.setImage(body, 0.6f);
    paintOf(image);
    EXPECT_EQ(image.getTimesResampled(), 2);

    // An invalid image draws nothing.
    image.setImage({}, 0.5f);
    EXPECT_EQ(paintOf(image).getPixelAt(191, 250).getAlpha(), 0);
}

// The footswitch draws as JUCE's image button does, the down image while toggled on, and each
// state is scaled once per size.
TEST_F(Widgets, FootswitchPicturesAreJucesAndScaledOncePerSize)
{
    const auto up = loadImage(resources::footswitchUp());
    const auto down = loadImage(resources::footswitchDown());
    RK_ImageButton footswitch;
    juce::ImageButton plain;
    // Both buttons get the same images through their common base. The arguments are: resize,
    // rescale and keep proportions; up as the normal image; no over image; down as the down image;
    // full opacity; no overlays; hit-test threshold 0.
    for (juce::ImageButton* b : {(juce::ImageButton*)&footswitch, &plain})
    {
        b->setImages(true, true, true, up, 1.0f, {}, {}, 1.0f, {}, down, 1.0f, {}, 0.0f);
        b->setSize(56, 50);
    }

    // The largest difference in red, green or alpha over all pixels of two images of the same
    // size.
    auto maxDifference = [](const juce::Image& a, const juce::Image& b)
    {
        int worst = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
                worst = juce::jmax(worst, std::abs(p.getRed() - q.getRed()),
                                   std::abs(p.getGreen() - q.getGreen()),
                                   std::abs(p.getAlpha() - q.getAlpha()));
            }
        return worst;
    };

    const auto upPicture = paintOf(footswitch);
    EXPECT_LE(maxDifference(upPicture, paintOf(plain)), 1);
    for (auto* b : {(juce::Button*)&footswitch, (juce::Button*)&plain})
        b->setToggleState(true, juce::dontSendNotification);
    const auto downPicture = paintOf(footswitch);
    EXPECT_LE(maxDifference(downPicture, paintOf(plain)), 1);
    // Without a clear difference between up and down, the two comparisons above would prove
    // nothing about the toggled state.
    EXPECT_GT(maxDifference(upPicture, downPicture), 40) << "up and down look alike";

    // Both states were already rendered at 56 by 50, so repainting down and then up again keeps
    // the render count at 2.
    paintOf(footswitch);
    footswitch.setToggleState(false, juce::dontSendNotification);
    paintOf(footswitch);
    EXPECT_EQ(footswitch.getTimesRendered(), 2);
    // At the new size only the state being shown, up, is rendered once, and its repeat paint is
    // cached: the count is 3.
    footswitch.setSize(75, 67);
    paintOf(footswitch);
    paintOf(footswitch);
    EXPECT_EQ(footswitch.getTimesRendered(), 3);
}

TEST_F(Widgets, ColourKnobDotGrowsWithTheValue)
{
    // The disc is drawn in discColour and the value dot in textColour.
    RK_ColorKnob knob(discColour, textColour, parameter(mixIndex));
    knob.setRange(0.0, 1.0);
    knob.setSize(40, 40);

    // At 0 the dim disc shows alone, with nothing outside its circle.
    knob.setValue(0.0);
    auto image = paintOf(knob);
    const auto centre = image.getPixelAt(20, 20);
    EXPECT_NEAR(centre.getRed(), discColour.getRed(), 2);
    EXPECT_NEAR(centre.getBlue(), discColour.getBlue(), 2);
    EXPECT_EQ(centre.getAlpha(), discColour.getAlpha());
    // The corner pixel (1, 1) lies outside the circle inscribed in the 40 by 40 square.
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0);

    // Width of the dot along the middle row, anti-aliased edges counted by their coverage; the
    // disc is made invisible so that only the dot covers pixels.
    knob.setColour(juce::Slider::backgroundColourId, juce::Colours::transparentBlack);
    auto dotWidth = [&](double value)
    {
        knob.setValue(value);
        image = paintOf(knob);
        float width = 0.0f;
        for (int x = 0; x < 40; ++x)
            width += image.getPixelAt(x, 20).getFloatAlpha();
        return width;
    };

    EXPECT_NEAR(dotWidth(0.0), 0.0f, 0.01f);
    // The diameter is proportional to the value over the 40-pixel width: 0.5 gives 20 and 0.25
    // gives 10.
    EXPECT_NEAR(dotWidth(0.5), 20.0f, 0.5f);
    EXPECT_NEAR(dotWidth(0.25), 10.0f, 0.5f);
    EXPECT_NEAR(dotWidth(1.0), 40.0f, 0.5f);
    // After the last call, at 1.0, the centre pixel is the full text colour.
    EXPECT_EQ(image.getPixelAt(20, 20), textColour);

    // Any other drawing mode draws the disc only.
    knob.knobLookAndFeel.drawingMode = 1;
    // With drawingMode 1 not even the full value draws a dot.
    EXPECT_NEAR(dotWidth(1.0), 0.0f, 0.01f);
}

// Every widget the editor shows, at the window scales 466/700, 1 and 933/700, side by side on
// the editor's panel colour.
class WidgetPictures : public Widgets, public ::testing::WithParamInterface<float>
{
};

juce::Font boldFont(float height)
{
    return fontOf(textFontBold(), height);
}

TEST_P(WidgetPictures, MatchReferences)
{
    // One of 466/700, 1 or 933/700.
    const float s = GetParam();
    auto scaled = [s](float v)
    {
        // Truncates: at 466/700, the window width 640 becomes 426.05 → 426 and the height 125
        // becomes 83.2 → 83.
        return (int)(v * s);
    };

    EditorWindow window(scaled(640), scaled(125));
    const auto knobStrip = loadImage(resources::knobStrip());
    const auto ledStrip = loadImage(resources::ledStrip());

    juce::OwnedArray<juce::Component> widgets;
    auto place = [&](juce::Component* c, int x, int y, int w, int h)
    {
        widgets.add(c);
        // Only the position is scaled here; callers pass sizes that are already scaled.
        c->setBounds(scaled((float)x), scaled((float)y), w, h);
        window.addAndMakeVisible(c);
    };

    const double knobValues[] = {0.0, 0.5, 1.0};
    for (int i = 0; i < 3; ++i)
    {
        // Three knobs on the parameters gainIndex to gainIndex + 2, at the values 0, 0.5 and 1.
        auto* knob = new FilmStripKnob(knobStrip, parameter(gainIndex + i));
        knob->setSliderStyle(juce::Slider::RotaryVerticalDrag);
        knob->setRange(0.0, 1.0);
        knob->setValue(knobValues[i]);
        // Each knob is half its frame at the window scale: at s = 1, 123·0.5 = 61.5 → 61 by
        // 118·0.5 = 59.
        place(knob, 10 + 70 * i, 10, (int)(knob->frameWidth * 0.5f * s),
              (int)(knob->frameHeight * 0.5f * s));

        auto* small = new RK_ColorKnob(discColour, textColour, parameter(inputGainIndex));
        small->setRange(0.0, 1.0);
        small->setValue(knobValues[i]);
        place(small, 230 + 30 * i, 20, scaled(17), scaled(17));
    }

    // Just below 1.0 and exactly 1.0, so the last LED frame appears only in the second picture.
    const double ledValues[] = {0.999, 1.0};
    for (int i = 0; i < 2; ++i)
    {
        auto* led = new RK_Animation(ledStrip, resources::ledFrames);
        led->setRange(0.0, 1.0);
        led->setValue(ledValues[i]);
        place(led, 330 + 30 * i, 20, scaled(22), scaled(22));

        auto* footswitch = new RK_ImageButton();
        footswitch->setClickingTogglesState(true);
        const auto up = loadImage(resources::footswitchUp());
        const auto down = loadImage(resources::footswitchDown());
        // No resize to the image, images rescaled with the button, proportions not kept; up is the
        // normal image and down the down image.
        footswitch->setImages(false, true, false, up, 1.0f, {}, {}, 1.0f, {}, down, 1.0f, {});
        // The first footswitch is off and the second is on, so both pictures are covered.
        footswitch->setToggleState(i == 1, juce::dontSendNotification);
        place(footswitch, 400 + 70 * i, 10, scaled(56), scaled(50));

        auto* hq = new RK_TextButton(textColour.withMultipliedAlpha(0.5f), textColour);
        hq->setButtonText("HQ");
        hq->setFont(boldFont(12.0f * s));
        hq->setToggleState(i == 1, juce::dontSendNotification);
        place(hq, 550 + 50 * i, 20, scaled(40), scaled(20));
    }

    auto* caption = new RK_ResizableLabel();
    caption->setText("NOISE GATE", juce::dontSendNotification);
    caption->setFont(boldFont(11.0f * s));
    caption->setJustificationType(juce::Justification::centred);
    caption->setColour(juce::Label::textColourId, textColour);
    place(caption, 10, 80, scaled(44), scaled(30));

    auto* disabled = new RK_ResizableLabel();
    disabled->setText("OUT", juce::dontSendNotification);
    disabled->setFont(boldFont(11.0f * s));
    disabled->setColour(juce::Label::textColourId, textColour);
    disabled->setColour(juce::Label::outlineColourId, textColour);
    // A disabled label with an outline colour, so that the disabled look is recorded.
    disabled->setEnabled(false);
    place(disabled, 90, 85, scaled(40), scaled(20));

    auto* circuit = new RK_ComboBox("circuitMenu");
    circuit->setColour(juce::ComboBox::backgroundColourId, juce::Colour(0x00000000));
    circuit->setColour(juce::ComboBox::outlineColourId, textColour);
    // Background and button are transparent, so only the outline, the text and whatever the look
    // and feel adds show.
    circuit->setColour(juce::ComboBox::buttonColourId, juce::Colour(0x00000000));
    circuit->setColour(juce::ComboBox::textColourId, textColour);
    circuit->addItem("Classic", 1);
    circuit->setSelectedId(1, juce::dontSendNotification);
    place(circuit, 150, 85, scaled(80), scaled(17));

    auto* corner = new RK_ResizableCornerComponent(&window, nullptr);
    place(corner, 300, 85, scaled(16), scaled(16));

    // The circuit's text as the editor sets it at this scale.
    window.laf.setTextFont(*circuit, fontOf(textFontBold(), std::max(10.0f * s, 6.0f)));
    // The snapshot is taken at scale 1.0 and includes every child.
    const auto picture = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    expectMatchesReference(picture, juce::File(QUARRION_WIDGET_REFERENCE_DIR),
                           "widgets-" + juce::String(juce::roundToInt(s * 100)), 3);

    // The widgets are taken out of the window before the owned array deletes them at the end of
    // the scope.
    for (auto* c : widgets)
        window.removeChildComponent(c);
}

// The pedal body is large: two scales.
class PedalBodyPicture : public Widgets, public ::testing::WithParamInterface<float>
{
};

TEST_P(PedalBodyPicture, MatchesReference)
{
    const float s = GetParam();
    // The editor draws the body at 0.5 of the window scale.
    RK_ScaledImage body;
    // The component takes the body's area at this scale, for example 254 by 338 at 466/700.
    body.setSize((int)(382 * s), (int)(508 * s));
    // The body is drawn at half the window scale.
    body.setImage(loadImage(resources::pedalBody()), 0.5f * s);
    expectMatchesReference(paintOf(body), juce::File(QUARRION_WIDGET_REFERENCE_DIR),
                           "pedal-body-" + juce::String(juce::roundToInt(s * 100)), 3);
}

// The smallest, design and larger window scales.
INSTANTIATE_TEST_SUITE_P(Scales, WidgetPictures,
                         ::testing::Values(466.0f / 700.0f, 1.0f, 933.0f / 700.0f));
// The pedal body is recorded only at the two smaller scales.
INSTANTIATE_TEST_SUITE_P(Scales, PedalBodyPicture, ::testing::Values(466.0f / 700.0f, 1.0f));

} // namespace
