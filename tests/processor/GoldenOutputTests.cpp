// Golden-output regression: a deterministic guitar-like phrase through every circuit variant,
// HQ off and on, mono and stereo, plus rows for another rate, an odd block size, the gate, the
// input and output gains, a partial mix and POWER off, compared with stored output.
//
// A file holds, for the first 1.5 s, two sums over each run of 32 output samples of each
// channel (plain and ramp-weighted, 32-bit floats), so every sample counts and two changed
// samples cannot cancel out, and every 16th sample as a 16-bit value (full scale 1.0), so a
// failure shows where and how the sound moved. Tolerances: 1e-4 per sum, 2e-4 per stored
// sample (a few 16-bit steps); a change of the sound moves far more than that.
//
// To re-record on purpose after an intended change of the sound:
//     QUARRION_RECORD_GOLDEN=1 ctest --test-dir build -R Golden
// then review and commit tests/golden/. A missing file is a failure, never a silent re-record.

#include "support/ProcessorRig.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace veltrano;
using namespace veltrano::test;

namespace
{
constexpr int sumLength = 32;
constexpr int viewStride = 16;
constexpr float sumTolerance = 1.0e-4f;
constexpr float viewTolerance = 2.0e-4f;

struct GoldenCase
{
    std::string name;
    int circuit = 0;
    bool hq = false;
    int channels = 2;
    double rate = 44100.0;
    int block = 512;
    float gate = 0.0f;
    float inputDb = 0.0f;
    float outputDb = 0.0f;
    float mix = 1.0f;
    float power = 1.0f;

    std::string fileName() const { return name + ".bin"; }
    friend void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<GoldenCase> allCases()
{
    std::vector<GoldenCase> cases;
    for (int circuit : {0, 1, 2})
        for (bool hq : {false, true})
            for (int channels : {1, 2})
            {
                GoldenCase c;
                c.name = "circuit" + std::to_string(circuit) + (hq ? "_hq" : "") +
                         (channels == 1 ? "_mono" : "_stereo");
                c.circuit = circuit;
                c.hq = hq;
                c.channels = channels;
                cases.push_back(c);
            }
    GoldenCase at48k;
    at48k.name = "rate48k_hq";
    at48k.rate = 48000.0;
    at48k.hq = true;
    GoldenCase oddBlock;
    oddBlock.name = "block97_hq";
    oddBlock.block = 97;
    oddBlock.hq = true;
    GoldenCase gated;
    gated.name = "gate085";
    gated.gate = 0.85f;
    GoldenCase gains;
    gains.name = "input9db_outputminus4db";
    gains.inputDb = 9.0f;
    gains.outputDb = -4.0f;
    GoldenCase mixed;
    mixed.name = "mix060_hq_circuit1";
    mixed.mix = 0.6f;
    mixed.hq = true;
    mixed.circuit = 1;
    GoldenCase powerOff;
    powerOff.name = "power_off_hq";
    powerOff.power = 0.0f;
    powerOff.hq = true;
    for (const auto& c : {at48k, oddBlock, gated, gains, mixed, powerOff})
        cases.push_back(c);
    return cases;
}

juce::File goldenFolder()
{
    return juce::File(QUARRION_GOLDEN_DIR);
}

Channels render(const GoldenCase& c)
{
    ProcessorRig rig(c.channels);
    rig.prepare(c.rate, c.block);
    rig.set(gainIndex, 0.7f);
    rig.set(bassIndex, 0.6f);
    rig.set(contourIndex, 0.4f);
    rig.set(trebleIndex, 0.55f);
    rig.set(volumeIndex, 0.5f);
    rig.set(hqIndex, c.hq ? 1.0f : 0.0f);
    rig.set(gateIndex, c.gate);
    rig.set(inputGainIndex, (c.inputDb + 24.0f) / 48.0f);
    rig.set(outputGainIndex, (c.outputDb + 24.0f) / 48.0f);
    rig.set(mixIndex, c.mix);
    rig.set(powerIndex, c.power);
    rig.processor.setCircuitTypeIndex((float)c.circuit);

    Channels input;
    for (int ch = 0; ch < c.channels; ++ch)
        input.push_back(guitarLikeSignal(c.rate, 1.5, (uint32_t)ch + 1));
    return rig.run(input, c.block);
}

// What a file holds, in file order: per run of samples, per channel, the plain and the
// ramp-weighted sum; then per 16th sample, per channel, the sample.
struct Fingerprint
{
    std::vector<float> sums;
    std::vector<float> view;
};

Fingerprint fingerprintOf(const Channels& out)
{
    Fingerprint f;
    const size_t length = out[0].size();
    for (size_t start = 0; start < length; start += sumLength)
        for (const auto& ch : out)
        {
            double plain = 0.0, ramp = 0.0;
            for (size_t n = start; n < std::min(length, start + sumLength); ++n)
            {
                plain += ch[n];
                ramp += ch[n] * (double)(n - start + 1) / sumLength;
            }
            f.sums.push_back((float)plain);
            f.sums.push_back((float)ramp);
        }
    for (size_t n = 0; n < length; n += viewStride)
        for (const auto& ch : out)
            f.view.push_back(ch[n]);
    return f;
}

juce::MemoryBlock encode(const Fingerprint& f)
{
    juce::MemoryOutputStream stream;
    for (float v : f.sums)
        stream.writeFloat(v);
    for (float v : f.view)
        stream.writeShort((short)juce::jlimit(-32767, 32767, juce::roundToInt(v * 32767.0f)));
    return stream.getMemoryBlock();
}

bool decode(const juce::MemoryBlock& data, Fingerprint& into)
{
    const size_t expected = into.sums.size() * 4 + into.view.size() * 2;
    if (data.getSize() != expected)
        return false;
    juce::MemoryInputStream stream(data, false);
    for (float& v : into.sums)
        v = stream.readFloat();
    for (float& v : into.view)
        v = (float)stream.readShort() / 32767.0f;
    return true;
}
} // namespace

class GoldenOutput : public ::testing::TestWithParam<GoldenCase>
{
};

TEST_P(GoldenOutput, MatchesTheRecordedSound)
{
    const auto c = GetParam();
    const auto out = render(c);
    const auto played = fingerprintOf(out);
    const auto file = goldenFolder().getChildFile(c.fileName());

    const char* record = std::getenv("QUARRION_RECORD_GOLDEN");
    if (record != nullptr && std::string(record) == "1")
    {
        const auto data = encode(played);
        file.deleteFile();
        ASSERT_TRUE(file.replaceWithData(data.getData(), data.getSize()));
        GTEST_SKIP() << "recorded " << file.getFullPathName();
    }

    ASSERT_TRUE(file.existsAsFile()) << "missing golden file " << file.getFullPathName();
    juce::MemoryBlock data;
    ASSERT_TRUE(file.loadFileAsData(data));
    Fingerprint recorded = played;
    ASSERT_TRUE(decode(data, recorded)) << "file size " << data.getSize();

    const size_t numChannels = out.size();
    for (size_t i = 0; i < played.sums.size(); ++i)
        ASSERT_NEAR(played.sums[i], recorded.sums[i], sumTolerance)
            << (i % 2 ? "ramp-weighted" : "plain") << " sum of channel " << (i / 2) % numChannels
            << " over samples from " << (i / (2 * numChannels)) * sumLength;
    float worst = 0.0f, peak = 0.0f;
    for (size_t i = 0; i < played.view.size(); ++i)
    {
        worst = std::max(worst, std::abs(played.view[i] - recorded.view[i]));
        peak = std::max(peak, std::abs(played.view[i]));
    }
    EXPECT_LT(worst, viewTolerance);
    EXPECT_GT(peak, 0.05f) << "the phrase must come out at a usable level";
}

INSTANTIATE_TEST_SUITE_P(AllVariants, GoldenOutput, ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return info.param.name; });
