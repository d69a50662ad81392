#pragma once

#include "state/ParameterTable.h"
#include "state/StateDocument.h"

#include <juce_core/juce_core.h>

namespace veltrano
{

// The value the randomiser writes for a parameter from a draw r in 0..1: POWER off or on, MODS
// one of the three circuits, anything else r itself.
float randomisedValue(int parameterIndex, float draw, const RK_NewFloatParameter& parameter);

// Draws one value per parameter in list order, also for the ones it skips, so the values of
// later parameters do not depend on which are locked. Locked parameters and HQ keep their
// values; the others are written to the host inside a change gesture each.
void randomiseParameters(StateDocument::Target& instance, juce::Random& random);

} // namespace veltrano
