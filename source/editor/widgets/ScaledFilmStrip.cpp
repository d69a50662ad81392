/*
 * Draws single frames cut from an image strip of equal frames, each stretched to a requested size.
 * setLayout derives the frame size from the strip and the frame count and drops the cache.
 * drawFrame keeps one resampled image per frame at the last physical size, rebuilds the cache
 * whenever that size changes, and counts each resampling. filmStripFrameFor turns a slider value
 * into the frame index that drawFrame takes.
 */
#include "editor/widgets/ScaledFilmStrip.h"

namespace veltrano
{

ScaledFilmStrip::ScaledFilmStrip(juce::Image image, int frames, bool isHorizontal)
    : strip(std::move(image))
{
    setLayout(frames, isHorizontal);
}

void ScaledFilmStrip::setLayout(int newNumFrames, bool newHorizontal)
{
    numFrames = juce::jmax(0, newNumFrames);
    horizontal = newHorizontal;
    frameWidth = frameHeight = 0;
    if (strip.isValid() && numFrames > 0)
    {
        // Integer division: a strip 300 pixels wide with 7 side-by-side frames gives frames 42
        // wide, and the last 6 columns are never shown.
        frameWidth = horizontal ? strip.getWidth() / numFrames : strip.getWidth();
        frameHeight = horizontal ? strip.getHeight() : strip.getHeight() / numFrames;
    }
    // Zeroing the cached size makes the next drawFrame see a new size and size the cache to the
    // new frame count.
    scaledWidth = scaledHeight = 0;
    scaledFrames.clear();
}

juce::Rectangle<int> ScaledFilmStrip::sourceArea(int frame) const
{
    return horizontal ? juce::Rectangle<int>(frame * frameWidth, 0, frameWidth, frameHeight)
                      : juce::Rectangle<int>(0, frame * frameHeight, frameWidth, frameHeight);
}

void ScaledFilmStrip::drawFrame(juce::Graphics& g, int frame, int width, int height)
{
    if (frameWidth <= 0 || frameHeight <= 0 || width <= 0 || height <= 0)
        return;
    // Clamping is only reached when frameWidth is above 0, so numFrames is at least 1 here.
    frame = juce::jlimit(0, numFrames - 1, frame);

    // Resample at the device's pixel density so that the copy below is 1:1 on screen too.
    const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();
    // For example, width 50 at density 2 gives w = 100.
    const int w = juce::roundToInt((float)width * density);
    const int h = juce::roundToInt((float)height * density);

    if (w != scaledWidth || h != scaledHeight)
    {
        scaledWidth = w;
        scaledHeight = h;
        scaledFrames.clear();
        // A size change throws away every frame; the default images are invalid, and that marks a
        // frame as not resampled yet.
        scaledFrames.resize((size_t)numFrames);
    }

    auto& scaled = scaledFrames[(size_t)frame];
    if (!scaled.isValid())
    {
        scaled = juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics sg(scaled);
        const auto source = sourceArea(frame);
        sg.drawImage(strip, 0, 0, w, h, source.getX(), source.getY(), source.getWidth(),
                     source.getHeight());
        ++framesResampled;
    }

    // At density 1 the cached image is blitted as it is; otherwise it is drawn back over the
    // logical area, which lands 1:1 on the physical pixels.
    if (w == width && h == height)
        g.drawImageAt(scaled, 0, 0);
    else
        g.drawImage(scaled, 0, 0, width, height, 0, 0, w, h);
}

int filmStripFrameFor(const juce::Slider& slider, double value, int numFrames)
{
    // JUCE declares the mapping non-const although it only reads the range.
    const auto p = (float)const_cast<juce::Slider&>(slider).valueToProportionOfLength(
        juce::jlimit(slider.getMinimum(), slider.getMaximum(), value));
    // Truncation: with 5 frames, p = 0.99 gives (int)(4 × 0.99) = 3, and only p = 1 reaches frame
    // 4.
    const int frame = (int)((float)(numFrames - 1) * p);
    // The jmax keeps the bounds ordered when numFrames is 0, which yields frame 0.
    return juce::jlimit(0, juce::jmax(0, numFrames - 1), frame);
}

} // namespace veltrano
