/*
 * Draws the film-strip frame that matches the slider's value, scaled through ScaledFilmStrip.
 * Every mouse, wheel and key handler does nothing, so only code can move the value. The component
 * registers itself as its own key listener in the constructor and removes itself in the
 * destructor.
 */
#include "editor/widgets/RK_Animation.h"

namespace veltrano
{

RK_Animation::RK_Animation(juce::Image image, int frames)
    : numFrames(frames)
    , strip(std::move(image))
    , scaledStrip(strip, frames, false)
{
    frameWidth = scaledStrip.getFrameWidth();
    frameHeight = scaledStrip.getFrameHeight();
    // Only the value changes the picture.
    setRepaintsOnMouseActivity(false);
    // Removed again in the destructor, so the component never keeps a listener pointer to itself.
    addKeyListener(this);
    setWantsKeyboardFocus(true);
}

RK_Animation::~RK_Animation()
{
    removeKeyListener(this);
}

int RK_Animation::frameIndexFor(double value) const
{
    // The frame choice is left to filmStripFrameFor, given the slider itself and numFrames.
    return filmStripFrameFor(*this, value, numFrames);
}

void RK_Animation::paint(juce::Graphics& g)
{
    // numFrames and horizontalStrip are public and may change after construction. Painting re-lays
    // out the strip and refreshes the frame size before drawing whenever they differ from the
    // strip's layout.
    if (numFrames != scaledStrip.getNumFrames() || horizontalStrip != scaledStrip.isHorizontal())
    {
        scaledStrip.setLayout(numFrames, horizontalStrip);
        frameWidth = scaledStrip.getFrameWidth();
        frameHeight = scaledStrip.getFrameHeight();
    }
    scaledStrip.drawFrame(g, frameIndexFor(getValue()), getWidth(), getHeight());
}

// The user cannot change the display: no pointer, wheel or key input reaches the slider.
void RK_Animation::mouseEnter(const juce::MouseEvent&) {}
void RK_Animation::mouseDown(const juce::MouseEvent&) {}
void RK_Animation::mouseDrag(const juce::MouseEvent&) {}
void RK_Animation::mouseUp(const juce::MouseEvent&) {}
void RK_Animation::mouseDoubleClick(const juce::MouseEvent&) {}
void RK_Animation::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

bool RK_Animation::keyPressed(const juce::KeyPress&, juce::Component*)
{
    // Returning false leaves the key to other listeners.
    return false;
}

bool RK_Animation::keyPressed(const juce::KeyPress&)
{
    return false;
}

} // namespace veltrano
