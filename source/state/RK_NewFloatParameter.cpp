/*
 * A host parameter that keeps its normalised value unclamped in an atomic, tells its owner of
 * every write, and formats text by its row in the parameter table: On/Off for switches, the
 * owner's circuit name for the choice, else the real value to one decimal with its label. Typed
 * text reads back through the same words first, then as a number clamped to the range.
 */
#include "state/RK_NewFloatParameter.h"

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
    // The default is held in real units, so it is converted here; with a range of -10..10, a
    // default of 0 gives 0.5, and a default outside the range clamps to 0 or 1.
    return juce::jlimit(0.0f, 1.0f, range.convertTo0to1(defaultValue));
}

juce::String RK_NewFloatParameter::getName(int) const
{
    return parameterName;
}

const ParameterInfo* RK_NewFloatParameter::info() const
{
    const int index = getParameterIndex();
    // getParameterIndex is -1 until a processor adds the parameter, so the table is only indexed
    // within 0..numParameters-1.
    return index >= 0 && index < numParameters ? &parameterTable[(size_t)index] : nullptr;
}

juce::String RK_NewFloatParameter::getText(float normalised, int) const
{
    const auto* entry = info();
    if (entry != nullptr && entry->kind == ControlKind::onOff)
        return normalised != 0.0f ? "On" : "Off";

    if (entry != nullptr && entry->kind == ControlKind::choice)
        return owner.getCircuitName();

    const auto realValue = range.convertFrom0to1(juce::jlimit(0.0f, 1.0f, normalised));
    return juce::String(realValue, 1) + " " + parameterLabel;
}

float RK_NewFloatParameter::getValueForText(const juce::String& text) const
{
    // The words getText shows read back as what they name; anything else is read as a number.
    const auto word = text.trim();
    const auto* entry = info();
    if (entry != nullptr && entry->kind == ControlKind::onOff)
    {
        if (word.equalsIgnoreCase("On"))
            return 1.0f;
        if (word.equalsIgnoreCase("Off"))
            return 0.0f;
    }
    else if (entry != nullptr && entry->kind == ControlKind::choice)
    {
        // A matched choice name gives its index normalised over the range: index 1 in 0..4 gives
        // 0.25.
        for (int i = 0; i < entry->numChoices; ++i)
            if (word.equalsIgnoreCase(entry->choices[i]))
                return range.convertTo0to1(static_cast<float>(i));
    }

    // Text with no leading number reads as 0, which toNormalised then clamps into the range.
    const auto realValue = static_cast<float>(text.getDoubleValue());
    return toNormalised(realValue);
}

} // namespace veltrano
