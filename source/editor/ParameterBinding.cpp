/*
 * Connects one editor control to one host parameter. set() wraps a single value in a gesture. A
 * followed slider opens a gesture on drag start, sends each value and closes the gesture on drag
 * end. Any user change marks the preset modified when the table says presets recall this
 * parameter.
 */
#include "editor/ParameterBinding.h"

#include "state/ParameterTable.h"

namespace veltrano
{

ParameterBinding::ParameterBinding(StateDocument::Target& instanceToUse, int parameterIndex,
                                   std::function<void()> markModifiedToUse, Show showToUse)
    : instance(instanceToUse)
    , index(parameterIndex)
    , markModified(std::move(markModifiedToUse))
    , show(std::move(showToUse))
{
}

ParameterBinding::~ParameterBinding()
{
    // followed is a SafePointer, so a slider destroyed first reads as null and is left alone.
    if (followed != nullptr)
        followed->removeListener(this);
}

void ParameterBinding::follow(juce::Slider& slider)
{
    followed = &slider;
    slider.addListener(this);
}

void ParameterBinding::set(float normalisedValue)
{
    auto& p = instance.parameter(index);
    p.beginChangeGesture();
    p.setValueNotifyingHost(normalisedValue);
    p.endChangeGesture();
    userChanged();
}

void ParameterBinding::mirror() const
{
    if (show)
        show(instance.parameter(index));
}

void ParameterBinding::sliderValueChanged(juce::Slider* slider)
{
    // The slider's value is sent without conversion, so a followed slider must use the normalised
    // 0..1 range.
    instance.parameter(index).setValueNotifyingHost((float)slider->getValue());
    userChanged();
}

void ParameterBinding::sliderDragStarted(juce::Slider*)
{
    instance.parameter(index).beginChangeGesture();
    userChanged();
}

void ParameterBinding::sliderDragEnded(juce::Slider*)
{
    instance.parameter(index).endChangeGesture();
}

void ParameterBinding::userChanged()
{
    if (parameterTable[(size_t)index].recalledByPresets && markModified)
        markModified();
}

} // namespace veltrano
