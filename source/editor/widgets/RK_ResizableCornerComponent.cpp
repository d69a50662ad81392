/*
 * A resize corner that stays fully transparent until the pointer is over it. A double-click sets
 * the resized component back to designWidth by designHeight.
 */
#include "editor/widgets/RK_ResizableCornerComponent.h"

namespace veltrano
{

RK_ResizableCornerComponent::RK_ResizableCornerComponent(
    juce::Component* componentToResize, juce::ComponentBoundsConstrainer* constrainer)
    : juce::ResizableCornerComponent(componentToResize, constrainer)
    , target(componentToResize)
{
}

RK_ResizableCornerComponent::~RK_ResizableCornerComponent() = default;

void RK_ResizableCornerComponent::mouseEnter(const juce::MouseEvent&)
{
    // At alpha 0 the corner still receives the mouse, so it can be found and dragged.
    setAlpha(1.0f);
}

void RK_ResizableCornerComponent::mouseExit(const juce::MouseEvent&)
{
    setAlpha(0.0f);
}

void RK_ResizableCornerComponent::mouseDoubleClick(const juce::MouseEvent&)
{
    // The target is a SafePointer, so it becomes null if the component is deleted, and the
    // double-click then does nothing.
    if (target != nullptr)
        target->setSize(designWidth, designHeight);
}

} // namespace veltrano
