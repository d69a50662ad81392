#include "state/RK_NewFloatParameter.h"

#include "circuit/CircuitChannel.h"
#include "state/ParameterTable.h"

namespace veltrano
{

RK_NewFloatParameter::RK_NewFloatParameter(ParameterOwner& ownerToUse,
                                           const juce::String& parameterID,
                                           const juce::String& name,
                                           juce::NormalisableRange<float> rangeToUse,
                                           float defaultValueInRealUnits, const juce::String& label)
    : juce::AudioProcessorParameterWithID(
          juce::ParameterID{parameterID, 1}, name,
          juce::AudioProcessorParameterWithIDAttributes{}.withLabel(label).withCategory(
              juce::AudioProcessorParameter::genericParameter))
    , range(std::move(rangeToUse))
    , owner(ownerToUse)
    , defaultValue(defaultValueInRealUnits)
    , parameterName(name)
    , parameterLabel(label)
{
}

void RK_NewFloatParameter::setValue(float newValue)
{
    normalisedValue.store(newValue, std::memory_order_relaxed);
    owner.parameterWritten();
}

float RK_NewFloatParameter::getDefaultValue() const
{
    return juce::jlimit(0.0f, 1.0f, range.convertTo0to1(defaultValue));
}

juce::String RK_NewFloatParameter::getName(int) const
{
    return parameterName;
}

juce::String RK_NewFloatParameter::getText(float normalised, int) const
{
    const int index = getParameterIndex();
    if (index == hqIndex || index == powerIndex)
        return normalised != 0.0f ? "On" : "Off";

    if (index == circuitTypeIndex)
        return owner.getCircuitName();

    const auto realValue = range.convertFrom0to1(juce::jlimit(0.0f, 1.0f, normalised));
    return juce::String(realValue, 1) + " " + parameterLabel;
}

float RK_NewFloatParameter::getValueForText(const juce::String& text) const
{
    // The words getText shows read back as what they name; anything else is read as a number.
    const auto word = text.trim();
    const int index = getParameterIndex();
    if (index == hqIndex || index == powerIndex)
    {
        if (word.equalsIgnoreCase("On"))
            return 1.0f;
        if (word.equalsIgnoreCase("Off"))
            return 0.0f;
    }
    else if (index == circuitTypeIndex)
    {
        for (int i = 0; i < numCircuitVariants; ++i)
            if (word.equalsIgnoreCase(variantNameOf(i)))
                return range.convertTo0to1(static_cast<float>(i));
    }

    const auto realValue = static_cast<float>(text.getDoubleValue());
    return toNormalised(realValue);
}

} // namespace veltrano
