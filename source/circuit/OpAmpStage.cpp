/*
 * Puts a stage's rails back to the op-amp supply limits and recomputes its band-limit coefficient
 * from the stage's rate.
 */
#include "circuit/OpAmpStage.h"

#include "circuit/CircuitMath.h"

#include <algorithm>
#include <cmath>

namespace veltrano
{
void resetOpAmpStage(OpAmpStage& stage) noexcept
{
    stage.positiveRail = opAmpPositiveRail;
    stage.negativeRail = opAmpNegativeRail;
    const float fc = std::min(cutoffLimit(stage.rate), 19000.0f);
    stage.bandLimitG = warpedCoefficient(fc, stage.rate);
}
} // namespace veltrano
