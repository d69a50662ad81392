#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace veltrano
{

// A film strip of equal frames, stacked or side by side, drawn one frame at a time stretched to a
// given size. Each frame is resampled to that size the first time it is drawn and then copied 1:1
// until the size changes.
class ScaledFilmStrip
{
public:
    ScaledFilmStrip(juce::Image strip, int numFrames, bool horizontal);

    // Frame size in the source strip; 0 x 0 without an image or frames.
    int getFrameWidth() const { return frameWidth; }
    int getFrameHeight() const { return frameHeight; }
    int getNumFrames() const { return numFrames; }
    bool isHorizontal() const { return horizontal; }

    // Draws `frame` stretched over (0, 0, width, height); out-of-range frames are clamped.
    void drawFrame(juce::Graphics&, int frame, int width, int height);

    // Forgets the scaled frames (the next draw resamples again).
    void setLayout(int newNumFrames, bool newHorizontal);

    // How many frames have been resampled since construction: for checking that unchanged sizes
    // are never scaled again.
    int getFramesResampled() const { return framesResampled; }

private:
    juce::Rectangle<int> sourceArea(int frame) const;

    juce::Image strip;
    int numFrames = 0;
    bool horizontal = false;
    int frameWidth = 0, frameHeight = 0;

    // Each frame at the last size drawn, resampled when first needed.
    std::vector<juce::Image> scaledFrames;
    int scaledWidth = 0, scaledHeight = 0;
    int framesResampled = 0;
};

// The frame a slider drawn from a strip of `numFrames` frames shows for `value`: (int) ((N - 1) p)
// of the value's proportion p, so the last frame only at the very end of the range; values
// outside the range show the end frames.
int filmStripFrameFor(const juce::Slider& slider, double value, int numFrames);

} // namespace veltrano
