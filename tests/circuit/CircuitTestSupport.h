/*
 * Helpers shared by the circuit tests. `knobs` fills the five circuit controls of a default
 * ControlSettings, and `preparedChannel` prepares a CircuitChannel before applying those knobs.
 * `guitarSignal` and `sine` make deterministic inputs. `amplitudeAt` measures one frequency in a
 * stretch of output by correlation, and `processInBlocks` feeds a buffer through `processChannel`
 * in pieces.
 */
#pragma once

#include "circuit/CircuitChannel.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace veltrano::test
{
constexpr double pi = 3.14159265358979323846;

// The five circuit knobs at these positions, everything else at its default.
inline ControlSettings knobs(float gain, float bass, float contour, float treble, float volume)
{
    ControlSettings settings;
    settings.gain = gain;
    settings.bass = bass;
    settings.contour = contour;
    settings.treble = treble;
    settings.volume = volume;
    return settings;
}

// A channel prepared for a rate and variant, knobs set, fade-in done or not.
inline CircuitChannel preparedChannel(double rate, int variant, float gain = 0.5f,
                                      float bass = 0.5f, float contour = 0.5f, float treble = 0.5f,
                                      float volume = 1.0f)
{
    CircuitChannel channel;
    // The guess table is computed for the same rate the channel is prepared at, and the controls
    // are set only after preparation.
    prepareChannel(channel, rate, variant, computeGuessTable(rate));
    setCircuitControls(channel, knobs(gain, bass, contour, treble, volume));
    return channel;
}

// Deterministic guitar-like test signal: a decaying pluck of a few partials plus a little noise.
inline std::vector<float> guitarSignal(int numSamples, double rate, float level = 0.3f)
{
    std::vector<float> out(static_cast<size_t>(numSamples));
    uint32_t seed = 12345u;
    for (int n = 0; n < numSamples; ++n)
    {
        // A linear congruential step modulo 2^32 from a fixed seed, so every call yields the same
        // noise.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give [0, 1); centred and scaled, this is noise within +-0.01.
        const double noise = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 0.02;
        const double t = n / rate;
        // The pluck restarts every half second: at t = 0.5 the envelope is back at 1, having
        // fallen to about exp(-1.5) = 0.22 just before.
        const double env = std::exp(-3.0 * std::fmod(t, 0.5));
        const double tone = std::sin(2 * pi * 110.0 * t) + 0.5 * std::sin(2 * pi * 220.0 * t) +
                            0.25 * std::sin(2 * pi * 330.0 * t + 0.3);
        // Dividing by 1.75, the sum of the partial weights, keeps env * tone within +-1, so the
        // peak is about level.
        out[static_cast<size_t>(n)] = static_cast<float>(level * (env * tone / 1.75 + noise));
    }
    return out;
}

inline std::vector<float> sine(int numSamples, double rate, double frequency, double amplitude)
{
    std::vector<float> out(static_cast<size_t>(numSamples));
    for (int n = 0; n < numSamples; ++n)
        out[static_cast<size_t>(n)] =
            static_cast<float>(amplitude * std::sin(2 * pi * frequency * n / rate));
    return out;
}

// Amplitude of the component at `frequency` in x[begin, end), by correlation.
inline double amplitudeAt(const std::vector<float>& x, size_t begin, size_t end, double rate,
                          double frequency)
{
    double re = 0, im = 0;
    for (size_t n = begin; n < end; ++n)
    {
        const double phase = 2 * pi * frequency * static_cast<double>(n) / rate;
        re += x[n] * std::cos(phase);
        im += x[n] * std::sin(phase);
    }
    // Twice the correlation magnitude over the sample count recovers a sine's amplitude, exactly
    // when the range holds whole periods. For example, 1 kHz over 4410 samples at 44.1 kHz is 100
    // periods.
    return 2.0 * std::hypot(re, im) / static_cast<double>(end - begin);
}

inline void processInBlocks(CircuitChannel& channel, std::vector<float>& samples, int blockSize,
                            float inputGain = 1.0f, float outputGain = 1.0f)
{
    for (size_t start = 0; start < samples.size(); start += static_cast<size_t>(blockSize))
    {
        // The last block takes what remains: 1000 samples in blocks of 256 run as 256, 256, 256
        // and 232.
        const size_t count = std::min(samples.size() - start, static_cast<size_t>(blockSize));
        processChannel(channel, samples.data() + start, static_cast<int>(count), inputGain,
                       outputGain);
    }
}
} // namespace veltrano::test
