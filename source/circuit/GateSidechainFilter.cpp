/*
 * Keys the noise gate from a high-passed copy of the dry input, the input minus its low-pass at
 * min(cutoffLimit, 312 Hz), so low rumble does not hold the gate open.
 */
#include "circuit/GateSidechainFilter.h"

#include "circuit/CircuitMath.h"

#include <algorithm>
#include <cmath>

namespace veltrano
{
void prepareSidechainFilter(GateSidechainFilter& filter, double hostRate) noexcept
{
    filter.section.rate = hostRate;
    const float fc = std::min(cutoffLimit(hostRate), 312.0f);
    filter.section.g = warpedCoefficient(fc, hostRate);
}

float sidechainDetector(GateSidechainFilter& filter, float drySample) noexcept
{
    const float d = std::isfinite(drySample) ? drySample : 0.0f;
    const float y = lowPass(filter.section, d);
    if (!std::isfinite(filter.section.state))
        filter.section.state = 0.0f;
    // The high-pass output; non-finite input or filter state was zeroed first, so one bad sample
    // cannot poison later detector values.
    return d - y;
}
} // namespace veltrano
