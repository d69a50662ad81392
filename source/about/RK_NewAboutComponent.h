#pragma once

#include "about/RK_AboutGUI.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrano
{

// The about panel: a veil over the whole editor that dims it and takes every click, with the
// about box centred on it at a fixed size. Its "x", Escape or a click on the veil closes it.
class RK_NewAboutComponent : public juce::Component
{
public:
    RK_NewAboutComponent();
    ~RK_NewAboutComponent() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override;
    bool keyPressed(const juce::KeyPress&) override;
    void visibilityChanged() override;

    static constexpr int aboutWidth = 285, aboutHeight = 340;

    RK_AboutGUI aboutGui;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RK_NewAboutComponent)
};

} // namespace veltrano
