#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrano
{

// A label drawn on at most two lines, with its text fitted into its bounds.
class RK_ResizableLabel : public juce::Label
{
public:
    RK_ResizableLabel();
    ~RK_ResizableLabel() override;

    void paint(juce::Graphics&) override;

    class RK_ResizableLabelLAF : public juce::LookAndFeel_V3
    {
    public:
        void drawLabel(juce::Graphics&, juce::Label&) override;
    };

    RK_ResizableLabelLAF labelLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RK_ResizableLabel)
};

} // namespace veltrano
