/*
 * Gives each variant index its component values and name, compares component sets field by field,
 * and turns the current components into the seven fixed R-C sections' coefficients. Each variant
 * differs from Default in one feedback capacitor. restartCircuit calls updateSectionCoefficients
 * after prepareChannel or selectVariant has stored the components. Each section's rate must
 * already be set, because the coefficients are computed from it.
 */
#include "circuit/CircuitChannel.h"

#include <algorithm>

// The circuit variants: their names and component values, and the R-C sections those values
// give.

namespace veltrano
{
// Exact double comparison of all seventeen values, so any NaN field makes two sets unequal.
bool CircuitComponents::operator==(const CircuitComponents& o) const noexcept
{
    return gainPot == o.gainPot && stageAGainResistor == o.stageAGainResistor &&
           stageAInputCapacitor == o.stageAInputCapacitor &&
           stageAFeedbackCapacitor == o.stageAFeedbackCapacitor &&
           stageBInputResistor1 == o.stageBInputResistor1 &&
           stageBInputResistor2 == o.stageBInputResistor2 &&
           stageBInputCapacitor == o.stageBInputCapacitor &&
           stageBFeedbackResistor == o.stageBFeedbackResistor &&
           stageBFeedbackCapacitor == o.stageBFeedbackCapacitor &&
           stageCGainResistor == o.stageCGainResistor &&
           stageCCouplingCapacitor == o.stageCCouplingCapacitor &&
           stageCFeedbackResistor == o.stageCFeedbackResistor &&
           stageCFeedbackCapacitor == o.stageCFeedbackCapacitor &&
           stageDInputResistor == o.stageDInputResistor &&
           stageDCouplingCapacitor == o.stageDCouplingCapacitor &&
           stageDFeedbackResistor == o.stageDFeedbackResistor &&
           stageDFeedbackCapacitor == o.stageDFeedbackCapacitor;
}

CircuitComponents variantComponents(int index) noexcept
{
    CircuitComponents c;
    // Any index other than 1 or 2, including negative ones, keeps the Default values.
    if (index == 1)
        c.stageCFeedbackCapacitor = 220e-12; // stage C low-pass ten times higher
    else if (index == 2)
        c.stageDFeedbackCapacitor = 100e-12; // final low-pass ten times higher
    return c;
}

const char* variantNameOf(int index) noexcept
{
    if (index < 0 || index >= numCircuitVariants)
        return nullptr;
    return circuitVariantNames[static_cast<size_t>(index)];
}

// Example: 23 plays variant 2 and -1 plays variant 0, unlike variantNameOf, which gives nullptr
// for both.
int circuitVariantForIndex(int index) noexcept
{
    return std::clamp(index, 0, numCircuitVariants - 1);
}

// The input blocker is set by prepareChannel and stage A's feedback low-pass by setCircuitControls
// from GAIN, so this function leaves both untouched.
void updateSectionCoefficients(CircuitChannel& ch) noexcept
{
    const CircuitComponents& k = ch.components;
    auto set = [&ch](RcSection section, double r, double c)
    {
        OnePoleSection& s = ch.section(section);
        // Stage B's input section takes the series sum of its two 4.7k resistors, 9.4k.
        s.g = rcSectionCoefficient(r, c, s.rate);
    };
    set(RcSection::stageAInputHighPass, k.stageAGainResistor, k.stageAInputCapacitor);
    set(RcSection::stageBInputHighPass, k.stageBInputResistor1 + k.stageBInputResistor2,
        k.stageBInputCapacitor);
    set(RcSection::stageBFeedbackLowPass, k.stageBFeedbackResistor, k.stageBFeedbackCapacitor);
    set(RcSection::stageCInputHighPass, k.stageCGainResistor, k.stageCCouplingCapacitor);
    set(RcSection::stageCFeedbackLowPass, k.stageCFeedbackResistor, k.stageCFeedbackCapacitor);
    set(RcSection::stageDInputHighPass, k.stageDInputResistor, k.stageDCouplingCapacitor);
    set(RcSection::stageDFeedbackLowPass, k.stageDFeedbackResistor, k.stageDFeedbackCapacitor);
}
} // namespace veltrano
