/*
 * Draws one image from the top-left corner at drawScale. It keeps a copy resampled at drawScale
 * times the device's pixel density, so a repaint with the same image and scale only copies pixels.
 * Mouse and key input are swallowed.
 */
#include "editor/widgets/RK_ScaledImage.h"

namespace veltrano
{

RK_ScaledImage::~RK_ScaledImage() = default;

void RK_ScaledImage::setImage(juce::Image newImage, float newDrawScale)
{
    // The same image at the same scale neither changes anything nor repaints.
    if (newImage == image && newDrawScale == drawScale)
        return;
    image = std::move(newImage);
    drawScale = newDrawScale;
    repaint();
}

void RK_ScaledImage::paint(juce::Graphics& g)
{
    // Nothing is drawn for an invalid image, an empty clip, or a scale that is zero, negative or
    // NaN; the negated comparison also catches NaN.
    if (!image.isValid() || g.getClipBounds().isEmpty() || !(drawScale > 0.0f))
        return;

    const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto scale = drawScale * density;
    // The image is resampled only when it or the combined scale changes. For example, drawScale
    // 0.5 at density 2 gives 1.0, a full-size copy.
    if (scaledFrom != image || scaledAt != scale)
    {
        // Sizes round up: a 1001 px side at 0.5 gives 501.
        const int w = (int)std::ceil((float)image.getWidth() * scale);
        const int h = (int)std::ceil((float)image.getHeight() * scale);
        // Above 16384 px a side nothing is drawn, and the old copy stays as it was.
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
            return;
        scaled = juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics sg(scaled);
            sg.drawImageTransformed(image, juce::AffineTransform::scale(scale));
        }
        scaledFrom = image;
        scaledAt = scale;
        ++timesResampled;
    }

    // At density 1 the copy is drawn pixel for pixel; otherwise it is shrunk by 1/density onto
    // device pixels.
    if (density == 1.0f)
        g.drawImageAt(scaled, 0, 0);
    else
        g.drawImageTransformed(scaled, juce::AffineTransform::scale(1.0f / density));
}

// A picture only: pointer and key input pass it by.
void RK_ScaledImage::mouseDown(const juce::MouseEvent&) {}
void RK_ScaledImage::mouseDrag(const juce::MouseEvent&) {}
void RK_ScaledImage::mouseUp(const juce::MouseEvent&) {}

bool RK_ScaledImage::keyPressed(const juce::KeyPress&, juce::Component*)
{
    return false;
}

} // namespace veltrano
