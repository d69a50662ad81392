#include "editor/ParameterRandomiser.h"

namespace veltrano
{

float randomisedValue(int parameterIndex, float draw, const RK_NewFloatParameter& parameter)
{
    switch (parameterIndex)
    {
    case powerIndex:
        return draw < 0.5f ? 0.0f : 1.0f;
    case circuitTypeIndex:
    {
        // Only indices 0, 1 and 2 name circuits; the parameter's range is wider.
        const int circuit = juce::jlimit(0, 2, (int)(draw * 3.0f));
        return parameter.toNormalised((float)circuit);
    }
    default:
        return draw;
    }
}

void randomiseParameters(StateDocument::Target& instance, juce::Random& random)
{
    const auto& state = instance.editorState();
    for (int i = 0; i < numParameters; ++i)
    {
        const float draw = random.nextFloat();
        if (i == hqIndex || state.lockFlags[(size_t)i].load() != 0)
            continue;

        auto& p = instance.parameter(i);
        p.beginChangeGesture();
        p.setValueNotifyingHost(randomisedValue(i, draw, p));
        p.endChangeGesture();
    }
}

} // namespace veltrano
