#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrano
{

// One bitmap drawn from the top-left corner at a uniform scale (the pedal body).
class RK_ScaledImage : public juce::Component, public juce::KeyListener
{
public:
    RK_ScaledImage() = default;
    ~RK_ScaledImage() override;

    // Sets the image and its scale and repaints.
    void setImage(juce::Image newImage, float newDrawScale);

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    using juce::Component::keyPressed;
    bool keyPressed(const juce::KeyPress&, juce::Component* originatingComponent) override;

    // How often the image has been resampled: for checking that an unchanged image at an
    // unchanged scale is never scaled again.
    int getTimesResampled() const { return timesResampled; }

    // Read-only for callers: use setImage.
    juce::Image image;
    float drawScale = 1.0f;

private:
    // The image as last drawn, resampled at drawScale and the device's pixel density.
    juce::Image scaled, scaledFrom;
    float scaledAt = 0.0f;
    int timesResampled = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RK_ScaledImage)
};

} // namespace veltrano
