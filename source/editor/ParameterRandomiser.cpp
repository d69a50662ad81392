/*
 * Writes random values to the host parameters. Each parameter gets one uniform draw, and
 * randomisedValue shapes it by the table's control kind. randomiseParameters skips parameters that
 * presets do not recall and lockable ones that are locked.
 */
#include "editor/ParameterRandomiser.h"

namespace veltrano
{

float randomisedValue(int parameterIndex, float draw, const RK_NewFloatParameter& parameter)
{
    const auto& entry = parameterTable[(size_t)parameterIndex];
    switch (entry.kind)
    {
    case ControlKind::onOff:
        return draw < 0.5f ? 0.0f : 1.0f;
    case ControlKind::choice:
    {
        // One of the named choices; the parameter's range is wider.
        const int choice =
            juce::jlimit(0, entry.numChoices - 1, (int)(draw * (float)entry.numChoices));
        return parameter.toNormalised((float)choice);
    }
    case ControlKind::continuous:
        break;
    }
    return draw;
}

void randomiseParameters(StateDocument::Target& instance, juce::Random& random)
{
    const auto& state = instance.editorState();
    for (int i = 0; i < numParameters; ++i)
    {
        const float draw = random.nextFloat();
        const auto& entry = parameterTable[(size_t)i];
        if (!entry.recalledByPresets || (entry.lockable && state.lockFlags[(size_t)i].load() != 0))
            continue;

        auto& p = instance.parameter(i);
        p.beginChangeGesture();
        p.setValueNotifyingHost(randomisedValue(i, draw, p));
        p.endChangeGesture();
    }
}

} // namespace veltrano
