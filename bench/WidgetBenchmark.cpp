// One repaint of each widget at the sizes of the 700 x 600 window, beside a plain juce::Slider's
// default paint as the yardstick. The "Unscaled" cases draw the same picture the way a widget
// without a cache would: the source image rescaled on every paint.

#include "editor/widgets/FilmStripKnob.h"
#include "editor/widgets/RK_Animation.h"
#include "editor/widgets/RK_ColorKnob.h"
#include "editor/widgets/RK_ImageButton.h"
#include "editor/widgets/RK_ScaledImage.h"
#include "processor/QuarrionAudioProcessor.h"
#include "resources/Resources.h"
#include "state/ParameterTable.h"

#include <benchmark/benchmark.h>

using namespace veltrano;

namespace
{

// Declared in this order so the JUCE GUI initialiser exists before the processor is built and is
// destroyed after it; the processor is there only so the knobs have real parameters to attach to.
struct Gui
{
    juce::ScopedJuceInitialiser_GUI gui;
    QuarrionAudioProcessor processor;
};

// A function-local static, built on the first call and shared by every benchmark in the run. Each
// benchmark calls it before making any component or image, so JUCE is set up first.
Gui& gui()
{
    static Gui instance;
    return instance;
}

// Repaints `c` into a window-sized canvas, as the window's repaint of that area would.
void repaint(benchmark::State& state, juce::Component& c)
{
    // The canvas is cleared once, not per iteration, so each repaint draws over the previous
    // picture as a window repaint over stale pixels would.
    juce::Image canvas(juce::Image::ARGB, c.getWidth(), c.getHeight(), true,
                       juce::SoftwareImageType());
    for (auto _ : state)
    {
        // A fresh Graphics context per iteration, so setting up the context is part of the
        // measured cost.
        juce::Graphics g(canvas);
        // Passing false means the component's own alpha level is honoured; child components are
        // painted too.
        c.paintEntireComponent(g, false);
        // Reading one pixel keeps the drawing from being optimised away.
        benchmark::DoNotOptimize(canvas.getPixelAt(0, 0));
    }
}

void PlainSlider(benchmark::State& state)
{
    // Called only to make sure JUCE is initialised; the shared processor is not used here.
    gui();
    juce::Slider slider;
    // Same 61 x 59 size as the film-strip knob, so the two cases compare directly.
    slider.setSize(61, 59);
    repaint(state, slider);
}

void FilmStripKnobRepaint(benchmark::State& state)
{
    auto& g = gui();
    // The knob is bound to the shared processor's gain parameter.
    FilmStripKnob knob(loadImage(resources::knobStrip()), &g.processor.parameter(gainIndex));
    knob.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    knob.setRange(0.0, 1.0);
    knob.setValue(0.5);
    knob.setSize(61, 59);
    repaint(state, knob);
}

void FilmStripKnobUnscaled(benchmark::State& state)
{
    gui();
    const auto strip = loadImage(resources::knobStrip());
    juce::Image canvas(juce::Image::ARGB, 61, 59, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(canvas);
        // Draws the 123 x 118 source region that starts 63 x 118 = 7434 pixels down the strip into
        // 61 x 59. This halves it on every paint instead of drawing a prepared copy.
        g.drawImage(strip, 0, 0, 61, 59, 0, 63 * 118, 123, 118);
        benchmark::DoNotOptimize(canvas.getPixelAt(0, 0));
    }
}

void LedRepaint(benchmark::State& state)
{
    gui();
    // The frame count comes from the resources, next to the strip it describes.
    RK_Animation led(loadImage(resources::ledStrip()), resources::ledFrames);
    led.setRange(0.0, 1.0);
    led.setValue(1.0);
    led.setSize(22, 22);
    repaint(state, led);
}

void PedalBodyRepaint(benchmark::State& state)
{
    gui();
    RK_ScaledImage body;
    body.setSize(382, 507);
    // The 0.5 scale matches the transform in PedalBodyUnscaled, so both cases draw the same
    // picture.
    body.setImage(loadImage(resources::pedalBody()), 0.5f);
    repaint(state, body);
}

void PedalBodyUnscaled(benchmark::State& state)
{
    gui();
    const auto image = loadImage(resources::pedalBody());
    juce::Image canvas(juce::Image::ARGB, 382, 507, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(canvas);
        // The whole source image is resampled through the transform on every iteration.
        g.drawImageTransformed(image, juce::AffineTransform::scale(0.5f));
        benchmark::DoNotOptimize(canvas.getPixelAt(0, 0));
    }
}

void ColourKnobRepaint(benchmark::State& state)
{
    auto& g = gui();
    // Bound to the shared processor's mix parameter.
    RK_ColorKnob knob(juce::Colour(0xccaba69e), juce::Colour(0xfff0e9de),
                      &g.processor.parameter(mixIndex));
    knob.setRange(0.0, 1.0);
    knob.setValue(0.7);
    knob.setSize(17, 17);
    repaint(state, knob);
}

void FootswitchRepaint(benchmark::State& state)
{
    gui();
    RK_ImageButton footswitch;
    footswitch.setImages(true, true, true, loadImage(resources::footswitchUp()), 1.0f, {}, {}, 1.0f,
                         {}, loadImage(resources::footswitchDown()), 1.0f, {}, 0.0f);
    footswitch.setSize(56, 50);
    repaint(state, footswitch);
}

void FootswitchUnscaled(benchmark::State& state)
{
    gui();
    juce::ImageButton footswitch;
    // The same arguments as FootswitchRepaint, given to the stock juce::ImageButton. The first
    // true makes the button take the image's size, so the setSize below must come after this call.
    footswitch.setImages(true, true, true, loadImage(resources::footswitchUp()), 1.0f, {}, {}, 1.0f,
                         {}, loadImage(resources::footswitchDown()), 1.0f, {}, 0.0f);
    footswitch.setSize(56, 50);
    repaint(state, footswitch);
}

} // namespace

BENCHMARK(PlainSlider);
BENCHMARK(FilmStripKnobRepaint);
BENCHMARK(FilmStripKnobUnscaled);
BENCHMARK(LedRepaint);
BENCHMARK(PedalBodyRepaint);
BENCHMARK(PedalBodyUnscaled);
BENCHMARK(ColourKnobRepaint);
BENCHMARK(FootswitchRepaint);
BENCHMARK(FootswitchUnscaled);
