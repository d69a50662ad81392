#pragma once

#include "editor/widgets/ScaledFilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrano
{

// A display-only film strip driven by its value (the power LED); the user cannot change it.
class RK_Animation : public juce::Slider, public juce::KeyListener
{
public:
    RK_Animation(juce::Image strip, int numFrames);
    ~RK_Animation() override;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint(juce::Graphics&) override;
    bool keyPressed(const juce::KeyPress&, juce::Component* originatingComponent) override;
    // JUCE's slider would step its value on arrow keys.
    bool keyPressed(const juce::KeyPress&) override;
    void focusOfChildComponentChanged(FocusChangeType) override {}

    // The frame drawn for a value.
    int frameIndexFor(double value) const;

    int numFrames;
    bool horizontalStrip = false;
    int frameWidth = 0, frameHeight = 0;

private:
    juce::Image strip;
    ScaledFilmStrip scaledStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RK_Animation)
};

} // namespace veltrano
