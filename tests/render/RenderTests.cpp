/*
 * Drives the offline render command line in-process through runCommandLine, and once as a real
 * child process. Each test writes WAV inputs and XML presets into its own temporary folder and
 * reads the outputs back. The fixture's run keeps stdout and stderr in lastOut and lastErr, so the
 * assertions that follow can inspect what the call printed. The checks compare rendered files with
 * a processor driven block by block, test latency alignment with HQ on and the order of presets
 * and --set, and cover the status-2 error paths, the demo phrase's level, the plot image and the
 * tone response.
 */
#include "DemoPhrase.h"
#include "OfflineRenderer.h"
#include "RenderCommand.h"
#include "ResponsePlot.h"

#include "state/JuceCompat.h"
#include "support/ProcessorRig.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace veltrano;
using namespace veltrano::render;

namespace
{
// Each test gets a folder of its own: the constructor creates it and the destructor deletes it
// with everything inside, so files from one test never reach another.
struct RenderFixture : ::testing::Test
{
    RenderFixture()
    {
        // A random 64-bit hex suffix makes a clash with another run in the same temporary
        // directory unlikely.
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile(
                         "quarrion-render-test-" +
                         juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
        folder.createDirectory();
    }
    ~RenderFixture() override { folder.deleteRecursively(); }

    // Returns the status runCommandLine gives, 0 on success and 2 on each error case below, after
    // storing the captured text for the checks that follow.
    int run(juce::StringArray args)
    {
        std::ostringstream out, err;
        const int status = runCommandLine(args, out, err, false);
        lastOut = out.str();
        lastErr = err.str();
        return status;
    }

    // Writes the buffer as a 32-bit WAV at the given rate into the fixture folder. If no writer
    // comes back, the failure is recorded with the path, and the file is still returned without
    // audio.
    juce::File writeWav(const juce::String& name, const juce::AudioBuffer<float>& audio,
                        double rate)
    {
        auto file = folder.getChildFile(name);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream>(file);
        auto writer = createAudioWriter(wav, stream, rate, audio.getNumChannels(), 32);
        EXPECT_NE(writer, nullptr) << file.getFullPathName();
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
        return file;
    }

    // Sizes the buffer from the reader's channel count and length. An unreadable file gives an
    // empty buffer and leaves *rate untouched, so callers then see whatever they initialised it
    // to, such as 0.0.
    juce::AudioBuffer<float> readWav(const juce::File& file, double* rate = nullptr)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
        juce::AudioBuffer<float> buffer;
        if (reader == nullptr)
            return buffer;
        buffer.setSize((int)reader->numChannels, (int)reader->lengthInSamples);
        // The two trailing true arguments ask JUCE to fill from both the reader's left and right
        // channels.
        reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
        if (rate != nullptr)
            *rate = reader->sampleRate;
        return buffer;
    }

    // Writes an XML declaration and one self-closing preset tag, with presetName set to the given
    // name and the attribute text spliced in unchanged. Callers must therefore pass well-formed,
    // quoted attributes. The file is named name.vlp.
    juce::File writePreset(const juce::String& name, const juce::String& attributes)
    {
        auto file = folder.getChildFile(name + ".vlp");
        file.replaceWithText(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Quarrion_Preset presetName=\"" + name +
            "\" " + attributes + "/>\r\n");
        return file;
    }

    // Keeps JUCE initialised for the whole fixture; it is declared first, so it is constructed
    // before the other members and destroyed after them.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder;
    std::string lastOut, lastErr;
};

// Left is the phrase from its start; right is the phrase 2000 samples later at 0.7 gain, so the
// two channels differ. The right channel reads up to index seconds * rate + 1999, so the phrase
// must be at least that long.
juce::AudioBuffer<float> stereoPhrase(double rate, double seconds)
{
    auto phrase = makeDemoPhrase(rate);
    const int n = (int)(seconds * rate);
    juce::AudioBuffer<float> b(2, n);
    for (int i = 0; i < n; ++i)
    {
        b.setSample(0, i, phrase[(size_t)i]);
        b.setSample(1, i, 0.7f * phrase[(size_t)(i + 2000)]);
    }
    return b;
}
} // namespace

// Renders 2 s of stereo audio with float output, 256-sample blocks, GAIN=80 and MODS=Bright. Every
// sample must then equal what ProcessorRig gives for the same input in 256-sample blocks, with the
// gain parameter at 0.8 and circuit type index 1. Exact equality requires the command line to map
// GAIN=80 to 0.8 and Bright to index 1, and to use the same block size.
TEST_F(RenderFixture, RenderingAFileGivesWhatTheProcessorGivesBlockByBlock)
{
    const double rate = 44100.0;
    const auto input = stereoPhrase(rate, 2.0);
    const auto inFile = writeWav("in.wav", input, rate);
    const auto outFile = folder.getChildFile("out.wav");

    ASSERT_EQ(run({inFile.getFullPathName(), "-o", outFile.getFullPathName(), "--float", "--block",
                   "256", "--set", "GAIN=80", "--set", "MODS=Bright", "-q"}),
              0)
        << lastErr;
    double outRate = 0.0;
    const auto rendered = readWav(outFile, &outRate);
    // Rate and length must match the input, or the sample-by-sample comparison below would be
    // misaligned.
    EXPECT_EQ(outRate, rate);
    ASSERT_EQ(rendered.getNumChannels(), 2);
    ASSERT_EQ(rendered.getNumSamples(), input.getNumSamples());

    // The same processor driven directly, as a host would.
    test::ProcessorRig rig;
    rig.prepare(rate, 256);
    rig.set(gainIndex, 0.8f);
    rig.processor.setCircuitTypeIndex(1.0f);
    test::Channels channels(2);
    for (int c = 0; c < 2; ++c)
        channels[(size_t)c].assign(input.getReadPointer(c),
                                   input.getReadPointer(c) + input.getNumSamples());
    const auto expected = rig.run(channels, 256);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < rendered.getNumSamples(); ++n)
            ASSERT_EQ(rendered.getSample(c, n), expected[(size_t)c][(size_t)n])
                << "channel " << c << " sample " << n;
}

TEST_F(RenderFixture, HqOutputIsAlignedWithTheInput)
{
    // With HQ on, the renderer removes the latency the plug-in reports, as a host does.
    // The untouched path (MIX 0) then lines up with the input exactly; the distorted signal
    // lines up with the HQ-off render within one sample (the oversampled circuit's own phase
    // differs slightly from the one at the host rate).
    const double rate = 48000.0;
    juce::AudioBuffer<float> input(1, (int)(rate * 2));
    const auto phrase = makeDemoPhrase(rate);
    input.copyFrom(0, 0, phrase.data(), input.getNumSamples());

    // Returns the lag in -8..8 at which b best matches a, scored by the summed product of first
    // differences over samples 2000 to length - 2000. Those margins keep n + lag - 1 inside both
    // buffers for every lag in range. Only a strictly larger sum replaces best, so a tie keeps the
    // earlier, more negative lag.
    auto bestLag = [&](const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        int lagAtPeak = 0;
        double best = -1.0;
        for (int lag = -8; lag <= 8; ++lag)
        {
            // Correlating the first differences sharpens the peak of a bass-heavy signal.
            double sum = 0.0;
            for (int n = 2000; n < a.getNumSamples() - 2000; ++n)
                sum += (double)(a.getSample(0, n) - a.getSample(0, n - 1)) *
                       (b.getSample(0, n + lag) - b.getSample(0, n + lag - 1));
            if (sum > best)
            {
                best = sum;
                lagAtPeak = lag;
            }
        }
        return lagAtPeak;
    };
    // Builds one parameter override from an index and a normalised value in 0..1.
    auto setting = [](int index, float value)
    {
        ParameterSetting p;
        p.index = index;
        p.normalised = value;
        return p;
    };

    // plain keeps the default settings, hq turns HQ on, and dryHq also sets MIX to 0 so that only
    // the untouched path reaches the output.
    SoundSettings plain, hq, dryHq;
    hq.parameters = {setting(hqIndex, 1.0f)};
    dryHq.parameters = {setting(hqIndex, 1.0f), setting(mixIndex, 0.0f)};
    // The three processors are built with the same arguments apart from their settings; separate
    // instances keep the state of one render out of the next.
    auto a = makeProcessor(1, rate, 512, plain);
    auto b = makeProcessor(1, rate, 512, hq);
    auto c = makeProcessor(1, rate, 512, dryHq);
    const auto outPlain = renderAligned(*a, input, 512);
    const auto outHq = renderAligned(*b, input, 512);
    const auto outDry = renderAligned(*c, input, 512);
    // A positive reported latency shows that HQ really adds delay, so the zero lag found next
    // comes from the renderer removing it, not from there being none.
    ASSERT_GT(b->getLatencySamples(), 0);

    EXPECT_EQ(bestLag(input, outDry), 0);
    EXPECT_LE(std::abs(bestLag(outPlain, outHq)), 1);
}

// The first render loads Low (Gain 0.2) and then applies --set gain=70; the second loads High
// (Gain 0.7) with the same treble. Identical outputs show three things: the --set value replaces
// the preset's, the parameter name matches in any case, and gain=70 lands on the same normalised
// 0.7.
TEST_F(RenderFixture, ParametersApplyAfterThePreset)
{
    const double rate = 44100.0;
    const auto input = stereoPhrase(rate, 1.0);
    const auto inFile = writeWav("in.wav", input, rate);
    const auto low = writePreset("Low", "Gain=\"0.2\" Treble=\"0.9\"");
    // Read as the plug-in reads presets: the tag in any case.
    const auto high = writePreset("High", "Gain=\"0.7\" Treble=\"0.9\"");
    // The file is rewritten here because writePreset always emits the mixed-case tag.
    high.replaceWithText(high.loadFileAsString().replace("Quarrion_Preset", "QUARRION_PRESET"));

    const auto overridden = folder.getChildFile("overridden.wav");
    const auto reference = folder.getChildFile("reference.wav");
    ASSERT_EQ(run({inFile.getFullPathName(), "-o", overridden.getFullPathName(), "--float",
                   "--preset", low.getFullPathName(), "--set", "gain=70", "-q"}),
              0)
        << lastErr;
    // The second preset is found by name in the preset folder.
    ASSERT_EQ(run({inFile.getFullPathName(), "-o", reference.getFullPathName(), "--float",
                   "--preset", "high", "--preset-folder", folder.getFullPathName(), "-q"}),
              0)
        << lastErr;
    const auto x = readWav(overridden), y = readWav(reference);
    ASSERT_EQ(x.getNumSamples(), y.getNumSamples());
    for (int n = 0; n < x.getNumSamples(); ++n)
        ASSERT_EQ(x.getSample(0, n), y.getSample(0, n));
}

// Each case must exit with status 2 and write stderr that starts with the program's prefix and
// contains its expected words. Its target file must not exist, and no .part file may remain
// anywhere under the folder.
TEST_F(RenderFixture, ErrorsExitWithStatusTwoAndLeaveNoOutput)
{
    const auto input = writeWav("in.wav", stereoPhrase(44100.0, 0.2), 44100.0);
    const auto garbage = folder.getChildFile("garbage.wav");
    garbage.replaceWithText("this is not audio");
    const auto badPreset = folder.getChildFile("bad.vlp");
    badPreset.replaceWithText("<SomethingElse/>");
    // Refused as the plug-in refuses them: text that is not UTF-8, a file no preset could fill.
    const auto latin1Preset = folder.getChildFile("latin1.vlp");
    latin1Preset.replaceWithData("<Quarrion_Preset presetName=\"Caf\xe9\"/>", 36);
    // The name attribute alone is 1 << 20 = 1,048,576 characters.
    const auto hugePreset = folder.getChildFile("huge.vlp");
    hugePreset.replaceWithText("<Quarrion_Preset presetName=\"" +
                               juce::String::repeatedString("x", 1 << 20) + "\"/>");
    const auto out = folder.getChildFile("out.wav");
    // Its parent folders do not exist, so opening this path for writing fails.
    const auto nowhere = folder.getChildFile("no/such/folder/out.wav");
    // A directory occupies this output path, so writing there fails too. Its case uses an empty
    // target, because the directory exists on purpose and would fail the absence check.
    folder.getChildFile("taken.wav").createDirectory();

    struct Case
    {
        juce::StringArray args;
        const char* expectedWords;
        juce::File target;
    };
    // Covers a missing or unreadable input, a bad --set name, range, number or circuit, an
    // unwritable output, an unknown or rejected preset, a missing -o, a zero block size and an
    // unknown option.
    const Case cases[] = {
        {{folder.getChildFile("missing.wav").getFullPathName(), "-o", out.getFullPathName()},
         "not found",
         out},
        {{garbage.getFullPathName(), "-o", out.getFullPathName()}, "cannot read", out},
        {{input.getFullPathName(), "-o", out.getFullPathName(), "--set", "FUZZ=3"},
         "unknown parameter",
         out},
        {{input.getFullPathName(), "-o", out.getFullPathName(), "--set", "GAIN=150"},
         "outside",
         out},
        {{input.getFullPathName(), "-o", out.getFullPathName(), "--set", "OGAIN=-30"},
         "outside",
         out},
        {{input.getFullPathName(), "-o", out.getFullPathName(), "--set", "GAIN=loud"},
         "not a number",
         out},
        {{input.getFullPathName(), "-o", out.getFullPathName(), "--set", "MODS=Fuzzy"},
         "unknown circuit",
         out},
        {{input.getFullPathName(), "-o", nowhere.getFullPathName()}, "cannot write", nowhere},
        {{input.getFullPathName(), "-o", folder.getChildFile("taken.wav").getFullPathName()},
         "cannot write",
         {}},
        {{input.getFullPathName(), "-o", out.getFullPathName(), "--preset", "Nope",
          "--preset-folder", folder.getFullPathName()},
         "no preset named",
         out},
        {{input.getFullPathName(), "-o", out.getFullPathName(), "--preset",
          badPreset.getFullPathName()},
         "not a Quarrion preset",
         out},
        {{input.getFullPathName(), "-o", out.getFullPathName(), "--preset",
          latin1Preset.getFullPathName()},
         "not a Quarrion preset",
         out},
        {{input.getFullPathName(), "-o", out.getFullPathName(), "--preset",
          hugePreset.getFullPathName()},
         "not a Quarrion preset",
         out},
        {{input.getFullPathName()}, "no output file", out},
        {{input.getFullPathName(), "-o", out.getFullPathName(), "--block", "0"}, "block size", out},
        {{input.getFullPathName(), "-o", out.getFullPathName(), "--wobble"}, "unknown option", out},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args.joinIntoString(" "));
        EXPECT_EQ(run(c.args), 2);
        EXPECT_NE(lastErr.find(c.expectedWords), std::string::npos) << lastErr;
        EXPECT_EQ(lastErr.find("quarrion-render: "), 0u);
        // A default juce::File marks a case with no file to check for absence.
        if (c.target != juce::File())
        {
            EXPECT_FALSE(c.target.exists());
        }
        // Searches the folder recursively after every failed run.
        EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, true, "*.part").size(), 0);
    }
}

TEST_F(RenderFixture, DemoPhraseIsDeterministicAndAtDiLevel)
{
    const auto a = makeDemoPhrase(48000.0);
    const auto b = makeDemoPhrase(48000.0);
    EXPECT_EQ(a, b);
    EXPECT_NEAR(a.size() / 48000.0, 8.0, 0.01);

    double sum = 0.0;
    float peak = 0.0f;
    for (float v : a)
    {
        sum += (double)v * v;
        peak = std::max(peak, std::abs(v));
    }
    // Ten times log10 of the mean square gives the RMS level in dB; for example, a mean square of
    // 0.001 gives -30 dB, which is inside the range.
    const double rmsDb = 10.0 * std::log10(sum / (double)a.size());
    EXPECT_NEAR(peak, 0.5f, 1e-4f);
    EXPECT_GT(rmsDb, -32.0);
    EXPECT_LT(rmsDb, -12.0);

    // No long silent gaps: every half second holds some playing.
    for (size_t start = 0; start + 24000 <= a.size(); start += 24000)
    {
        float localPeak = 0.0f;
        for (size_t n = start; n < start + 24000; ++n)
            localPeak = std::max(localPeak, std::abs(a[n]));
        EXPECT_GT(localPeak, 0.02f) << "at " << start / 48000.0 << " s";
    }
}

// With no input file the command renders the demo phrase. The output must be mono at 48 kHz, and
// stdout must report speed as a multiple of real time. --plot writes an image of plotWidth by
// plotHeight.
TEST_F(RenderFixture, DemoRenderAndPlot)
{
    const auto out = folder.getChildFile("demo.wav");
    const auto plot = folder.getChildFile("demo.png");
    ASSERT_EQ(
        run({"-o", out.getFullPathName(), "--plot", plot.getFullPathName(), "--set", "GAIN=60"}), 0)
        << lastErr;
    EXPECT_NE(lastOut.find("x real time"), std::string::npos) << lastOut;

    double rate = 0.0;
    const auto audio = readWav(out, &rate);
    EXPECT_EQ(rate, 48000.0);
    EXPECT_EQ(audio.getNumChannels(), 1);
    EXPECT_GT(audio.getMagnitude(0, audio.getNumSamples()), 0.05f);

    const auto image = juce::ImageFileFormat::loadFrom(plot);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), plotWidth);
    EXPECT_EQ(image.getHeight(), plotHeight);
    juce::MemoryBlock bytes;
    plot.loadFileAsData(bytes);
    // The first eight bytes must be the PNG signature, so the plot is a PNG and not some other
    // format that loadFrom could also read.
    EXPECT_EQ(std::memcmp(bytes.getData(), "\x89PNG\r\n\x1a\n", 8), 0);
}

TEST_F(RenderFixture, ResponseShowsTheToneControls)
{
    // Treble up lifts the top end against treble down, measured through the whole chain.
    SoundSettings dark, bright;
    ParameterSetting t;
    t.index = trebleIndex;
    t.normalised = 0.0f;
    dark.parameters.push_back(t);
    t.normalised = 1.0f;
    bright.parameters.push_back(t);
    const auto d = measureResponse(44100.0, dark, 12);
    const auto b = measureResponse(44100.0, bright, 12);
    ASSERT_EQ(d.size(), b.size());
    // Picks the measured point nearest 5 kHz on a log scale. For example, |ln(4000/5000)| = 0.223
    // beats |ln(6300/5000)| = 0.231, so 4 kHz would win over 6.3 kHz.
    size_t at5k = 0;
    for (size_t i = 0; i < b.size(); ++i)
        if (std::abs(std::log(b[i].frequency / 5000.0)) <
            std::abs(std::log(b[at5k].frequency / 5000.0)))
            at5k = i;
    const double lift5k = b[at5k].gainDb - d[at5k].gainDb;
    // front() is the first measured point, which the failure message calls 20 Hz. The 5 kHz lift
    // must exceed the low-end lift by more than 3 dB, so a plain change in overall level cannot
    // pass.
    const double liftBass = b.front().gainDb - d.front().gainDb;
    EXPECT_GT(lift5k, liftBass + 3.0) << "at " << b[at5k].frequency << " Hz against 20 Hz";
}

// Checks that status 2 reaches the real process exit code, not just runCommandLine's return value;
// the child gets 10 s to finish.
TEST_F(RenderFixture, TheProgramExitsWithStatusTwo)
{
    juce::ChildProcess child;
    ASSERT_TRUE(child.start(juce::StringArray{QUARRION_RENDER_PATH, "--set", "NOPE=1", "-o",
                                              folder.getChildFile("x.wav").getFullPathName()}));
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE(child.waitForProcessToFinish(10000));
    EXPECT_EQ(child.getExitCode(), 2u);
    EXPECT_TRUE(output.contains("unknown parameter")) << output;
}
