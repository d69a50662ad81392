#pragma once

#include "circuit/Exponential.h"

#include <cmath>
#include <cstdint>

namespace veltrano
{
// Two channels side by side in one register, through the GCC and Clang vector extensions (SSE2
// on x86-64, NEON on arm64). Every lane does exactly the scalar arithmetic: IEEE operations in
// the same order, so a lane gives the bits one channel alone gives.
using Float2 = float __attribute__((vector_size(8)));
using Double2 = double __attribute__((vector_size(16)));
using Bits2 = std::uint64_t __attribute__((vector_size(16)));

// The value types of one lane (a plain float and double) and of two.
template <int numLanes>
struct LaneTypes
{
    using F = float;
    using D = double;
};
template <>
struct LaneTypes<2>
{
    using F = Float2;
    using D = Double2;
};

// The same operations on one value and on two lanes, so one template serves both.
inline float laneOf(float x, int) noexcept
{
    return x;
}
inline float laneOf(Float2 x, int i) noexcept
{
    return x[i];
}
inline double laneOf(double x, int) noexcept
{
    return x;
}
inline double laneOf(Double2 x, int i) noexcept
{
    return x[i];
}
inline void setLane(float& x, int, float value) noexcept
{
    x = value;
}
inline void setLane(Float2& x, int i, float value) noexcept
{
    x[i] = value;
}
inline void setLane(double& x, int, double value) noexcept
{
    x = value;
}
inline void setLane(Double2& x, int i, double value) noexcept
{
    x[i] = value;
}

inline double widened(float x) noexcept
{
    return static_cast<double>(x);
}
inline Double2 widened(Float2 x) noexcept
{
    return __builtin_convertvector(x, Double2);
}
inline float narrowed(double x) noexcept
{
    return static_cast<float>(x);
}
inline Float2 narrowed(Double2 x) noexcept
{
    return __builtin_convertvector(x, Float2);
}

// Per-lane choice: `mask` from a comparison of the lanes (all bits set where true).
template <typename Value>
inline Value select(bool condition, Value a, Value b) noexcept
{
    return condition ? a : b;
}
template <typename Mask, typename Value>
inline Value select(Mask mask, Value a, Value b) noexcept
{
    return (Value)((mask & (Mask)a) | (~mask & (Mask)b));
}

inline bool finiteLanes(float x) noexcept
{
    return std::isfinite(x);
}
inline auto finiteLanes(Float2 x) noexcept
{
    return (x - x) == Float2{}; // infinity and NaN leave NaN, which equals nothing
}

inline bool allLanes(bool condition) noexcept
{
    return condition;
}
inline bool allLanes(int condition) noexcept // bool & bool
{
    return condition != 0;
}
template <typename Mask>
inline bool allLanes(Mask mask) noexcept
{
    return mask[0] != 0 && mask[1] != 0;
}

// exponential() of CircuitMath.h lane by lane.
inline Double2 exponential(Double2 a) noexcept
{
    constexpr double shifter = 0x1.8p52;
    constexpr double sixtyFourOverLn2 = 0x1.71547652b82fep+6;
    constexpr double ln2Over64High = 0x1.62e42fee00000p-7;
    constexpr double ln2Over64Low = 0x1.a39ef35793c76p-39;

    const Double2 shifted = a * sixtyFourOverLn2 + shifter;
    const Double2 k = shifted - shifter;
    const Double2 r = (a - k * ln2Over64High) - k * ln2Over64Low;

    const auto bits = (Bits2)shifted;
    const Bits2 j = bits & 63u;
    const Bits2 scale = (bits - j) << 46;
    const Double2 table{exp2Sixty4ths[j[0]], exp2Sixty4ths[j[1]]};
    const auto power = (Double2)((Bits2)table + scale);

    const Double2 r2 = r * r;
    const Double2 series =
        r + r2 * (0.5 + r * (1.0 / 6.0)) + (r2 * r2) * (1.0 / 24.0 + r * (1.0 / 120.0));
    return power + power * series;
}
} // namespace veltrano
