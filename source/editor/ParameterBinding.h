#pragma once

#include "state/StateDocument.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace veltrano
{

// One control of the editor bound to one host parameter. mirror(), on the editor's tick, shows
// the parameter's value; a user's change reaches the host inside a change gesture and, when
// presets recall the parameter, marks the preset modified. A slider is followed from drag start
// to drag end; a switch or a menu hands over each change with set().
class ParameterBinding : private juce::Slider::Listener
{
public:
    using Show = std::function<void(const RK_NewFloatParameter&)>;

    ParameterBinding(StateDocument::Target& instance, int parameterIndex,
                     std::function<void()> markModified, Show show);
    ~ParameterBinding() override;

    // The user drags `slider`: its values go to the host, inside one gesture per drag.
    void follow(juce::Slider& slider);
    // One change by the user (a click, a menu choice): a gesture holding one value.
    void set(float normalisedValue);
    // Shows the parameter's current value without telling anyone.
    void mirror() const;

    int parameterIndex() const noexcept { return index; }

private:
    void sliderValueChanged(juce::Slider*) override;
    void sliderDragStarted(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;
    void userChanged();

    StateDocument::Target& instance;
    const int index;
    std::function<void()> markModified;
    Show show;
    juce::Component::SafePointer<juce::Slider> followed;

    JUCE_DECLARE_NON_COPYABLE(ParameterBinding)
};

} // namespace veltrano
