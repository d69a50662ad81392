#pragma once

#include <cstdint>
#include <cstring>

namespace veltrano
{
// 2^(j/64), j = 0..63, each the nearest double.
inline constexpr double exp2Sixty4ths[64] = {
    0x1.0000000000000p+0, 0x1.02c9a3e778061p+0, 0x1.059b0d3158574p+0, 0x1.0874518759bc8p+0,
    0x1.0b5586cf9890fp+0, 0x1.0e3ec32d3d1a2p+0, 0x1.11301d0125b51p+0, 0x1.1429aaea92de0p+0,
    0x1.172b83c7d517bp+0, 0x1.1a35beb6fcb75p+0, 0x1.1d4873168b9aap+0, 0x1.2063b88628cd6p+0,
    0x1.2387a6e756238p+0, 0x1.26b4565e27cddp+0, 0x1.29e9df51fdee1p+0, 0x1.2d285a6e4030bp+0,
    0x1.306fe0a31b715p+0, 0x1.33c08b26416ffp+0, 0x1.371a7373aa9cbp+0, 0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0, 0x1.4160a21f72e2ap+0, 0x1.44e086061892dp+0, 0x1.486a2b5c13cd0p+0,
    0x1.4bfdad5362a27p+0, 0x1.4f9b2769d2ca7p+0, 0x1.5342b569d4f82p+0, 0x1.56f4736b527dap+0,
    0x1.5ab07dd485429p+0, 0x1.5e76f15ad2148p+0, 0x1.6247eb03a5585p+0, 0x1.6623882552225p+0,
    0x1.6a09e667f3bcdp+0, 0x1.6dfb23c651a2fp+0, 0x1.71f75e8ec5f74p+0, 0x1.75feb564267c9p+0,
    0x1.7a11473eb0187p+0, 0x1.7e2f336cf4e62p+0, 0x1.82589994cce13p+0, 0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0, 0x1.8f1ae99157736p+0, 0x1.93737b0cdc5e5p+0, 0x1.97d829fde4e50p+0,
    0x1.9c49182a3f090p+0, 0x1.a0c667b5de565p+0, 0x1.a5503b23e255dp+0, 0x1.a9e6b5579fdbfp+0,
    0x1.ae89f995ad3adp+0, 0x1.b33a2b84f15fbp+0, 0x1.b7f76f2fb5e47p+0, 0x1.bcc1e904bc1d2p+0,
    0x1.c199bdd85529cp+0, 0x1.c67f12e57d14bp+0, 0x1.cb720dcef9069p+0, 0x1.d072d4a07897cp+0,
    0x1.d5818dcfba487p+0, 0x1.da9e603db3285p+0, 0x1.dfc97337b9b5fp+0, 0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0, 0x1.efa1bee615a27p+0, 0x1.f50765b6e4540p+0, 0x1.fa7c1819e90d8p+0,
};

// e^a for |a| < 700, within about two units in the last place: a = (64 e + j) ln2/64 + r with
// |r| <= ln2/128, e^r from its degree-5 series. Inline and branch-free, unlike the library's
// exp, and written so that the same steps serve one value or a vector of lanes.
inline double exponential(double a) noexcept
{
    constexpr double shifter = 0x1.8p52; // adding it rounds to an integer in the low bits
    constexpr double sixtyFourOverLn2 = 0x1.71547652b82fep+6;
    constexpr double ln2Over64High = 0x1.62e42fee00000p-7; // k * high is exact for |k| < 2^20
    constexpr double ln2Over64Low = 0x1.a39ef35793c76p-39;

    const double shifted = a * sixtyFourOverLn2 + shifter;
    const double k = shifted - shifter;
    const double r = (a - k * ln2Over64High) - k * ln2Over64Low;

    std::uint64_t bits = 0;
    std::memcpy(&bits, &shifted, sizeof bits);
    const auto j = static_cast<unsigned>(bits & 63u);
    // (64 e + j + 2^51 + the shifter's exponent) - j, shifted so that only e << 52 is left.
    const std::uint64_t scale = (bits - j) << 46;

    double power = 0.0;
    std::memcpy(&bits, &exp2Sixty4ths[j], sizeof bits);
    bits += scale;
    std::memcpy(&power, &bits, sizeof power);

    const double r2 = r * r;
    // e^r - 1, added to 1 only after the scaling so that its rounding does not count twice.
    const double series =
        r + r2 * (0.5 + r * (1.0 / 6.0)) + (r2 * r2) * (1.0 / 24.0 + r * (1.0 / 120.0));
    return power + power * series;
}
} // namespace veltrano
