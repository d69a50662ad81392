/*
 * Paints the label with its own look-and-feel member instead of the component's look-and-feel. It
 * fills the background, fits the text on up to two lines inside the border, and outlines the
 * bounds, dimmed to half alpha when the label is disabled.
 */
#include "editor/widgets/RK_ResizableLabel.h"

namespace veltrano
{

RK_ResizableLabel::RK_ResizableLabel()
    : juce::Label({}, {})
{
}

RK_ResizableLabel::~RK_ResizableLabel() = default;

void RK_ResizableLabel::paint(juce::Graphics& g)
{
    // The member is called directly, so setLookAndFeel on the label does not change this drawing.
    labelLookAndFeel.drawLabel(g, *this);
}

void RK_ResizableLabel::RK_ResizableLabelLAF::drawLabel(juce::Graphics& g, juce::Label& label)
{
    g.fillAll(label.findColour(juce::Label::backgroundColourId));

    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    // While the label is being edited, its editor shows the text, so only the outline is drawn, at
    // full alpha.
    if (!label.isBeingEdited())
    {
        g.setFont(getLabelFont(label));
        g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(alpha));
        const auto textArea = label.getBorderSize().subtractedFrom(label.getLocalBounds());
        // Up to two lines, squeezed horizontally no further than the label's minimum horizontal
        // scale.
        g.drawFittedText(label.getText(), textArea, label.getJustificationType(), 2,
                         label.getMinimumHorizontalScale());
        g.setColour(label.findColour(juce::Label::outlineColourId).withMultipliedAlpha(alpha));
    }
    else
    {
        g.setColour(label.findColour(juce::Label::outlineColourId));
    }
    g.drawRect(label.getLocalBounds());
}

} // namespace veltrano
