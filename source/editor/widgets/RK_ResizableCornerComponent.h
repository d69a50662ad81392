#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrano
{

// The window's resize corner: invisible until the pointer is over it; a double-click restores the
// design size.
class RK_ResizableCornerComponent : public juce::ResizableCornerComponent
{
public:
    RK_ResizableCornerComponent(juce::Component* componentToResize,
                                juce::ComponentBoundsConstrainer* constrainer);
    ~RK_ResizableCornerComponent() override;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;

    int designWidth = 400, designHeight = 300;

private:
    juce::Component::SafePointer<juce::Component> target;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RK_ResizableCornerComponent)
};

} // namespace veltrano
