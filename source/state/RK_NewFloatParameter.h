#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace veltrano
{

// What a parameter tells the processor that owns it, and asks of it.
class ParameterOwner
{
public:
    // Any write, even of an unchanged value: the circuit needs a control update.
    virtual void parameterWritten() noexcept = 0;
    // Name of the circuit variant playing now; the text of the circuit type.
    virtual juce::String getCircuitName() const = 0;

protected:
    ~ParameterOwner() = default;
};

// A continuous float parameter with a linear range. Values are stored normalised and unclamped;
// every write tells the owner that the circuit needs a control update.
struct ParameterInfo;

class RK_NewFloatParameter : public juce::AudioProcessorParameterWithID
{
public:
    RK_NewFloatParameter(ParameterOwner& owner, const juce::String& parameterID,
                         const juce::String& name, juce::NormalisableRange<float> range,
                         float defaultValueInRealUnits, const juce::String& label);

    float getValue() const override { return normalisedValue.load(std::memory_order_relaxed); }
    void setValue(float newValue) override;
    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    juce::String getText(float normalised, int maximumStringLength) const override;
    float getValueForText(const juce::String& text) const override;
    bool isMetaParameter() const override { return false; }

    // The current value in real units (percent, dB, circuit index); a stored value outside 0..1
    // is clamped, one that is not a number reads as the default.
    float getRealValue() const
    {
        const float v = getValue();
        return range.convertFrom0to1(std::isnan(v) ? getDefaultValue()
                                                   : juce::jlimit(0.0f, 1.0f, v));
    }
    // Values outside the range count as its nearest end.
    float toNormalised(float realValue) const
    {
        return range.convertTo0to1(juce::jlimit(range.start, range.end, realValue));
    }

    // This parameter's row of the parameter table; null until it has its place in a processor.
    const ParameterInfo* info() const;

    const juce::NormalisableRange<float> range;

private:
    ParameterOwner& owner;
    const float defaultValue;
    std::atomic<float> normalisedValue{0.0f};
    const juce::String parameterName;
    const juce::String parameterLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RK_NewFloatParameter)
};

} // namespace veltrano
