/*
 * Runs one offline render from command-line arguments. parseCommandLine yields the options, a
 * named preset or .vlp file is loaded into SoundSettings, and the input comes from a file or the
 * generated demo phrase. makeProcessor and renderAligned produce the output, writeOutput saves it
 * as WAV, and an optional plot is drawn from the same settings and saved as PNG. Failures inside
 * the render path are thrown as Failure and caught in one place, which prints the message and
 * returns exit code 2; parse errors return 2 before that. Audio and image files are first written
 * beside the target with a ".part" suffix and then moved into place.
 */
#include "RenderCommand.h"

#include "DemoPhrase.h"
#include "OfflineRenderer.h"
#include "ResponsePlot.h"
#include "settings/PluginSettings.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "state/JuceCompat.h"
#include <chrono>
#include <ostream>

namespace veltrano::render
{
namespace
{
// Rate of the generated demo phrase, and so also of the output file, when no input file is given.
constexpr double demoRate = 48000.0;

// Exception used only inside this file; runCommandLine catches this type alone, so any other
// exception reaches its caller.
struct Failure
{
    juce::String message;
};

// Loads the whole file into memory and reports its rate through `rate`, which is left unchanged
// whenever a check throws. The length check keeps the int casts used for the buffer size in range.
juce::AudioBuffer<float> readInput(const juce::File& file, double& rate)
{
    if (!file.existsAsFile())
        throw Failure{"input file not found: " + file.getFullPathName()};
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
        throw Failure{"cannot read " + file.getFullPathName() + " (expected a WAV or AIFF file)"};
    if (reader->numChannels < 1 || reader->numChannels > 2)
        throw Failure{"only mono and stereo input is supported, " + file.getFileName() + " has " +
                      juce::String(reader->numChannels) + " channels"};
    if (reader->sampleRate < 8000.0 || reader->sampleRate > 384000.0)
        throw Failure{"unsupported sample rate " + juce::String(reader->sampleRate)};
    if (reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
        throw Failure{file.getFileName() + " is too long"};

    juce::AudioBuffer<float> buffer((int)reader->numChannels, (int)reader->lengthInSamples);
    // Both channel flags are true, so a stereo reader fills both buffer channels and a mono reader
    // fills the single one.
    if (!reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true))
        throw Failure{"cannot read the audio of " + file.getFullPathName()};
    rate = reader->sampleRate;
    return buffer;
}

// Writes 32-bit float when asFloat is set, otherwise 24-bit PCM. The target itself is only touched
// by the final move; on any failure after the .part file is opened, that file is deleted before
// throwing.
void writeOutput(const juce::File& file, const juce::AudioBuffer<float>& audio, double rate,
                 bool asFloat)
{
    const auto temporary = file.getSiblingFile(file.getFileName() + ".part");
    auto cleanUp = [&]
    {
        temporary.deleteFile();
    };
    if (!file.getParentDirectory().isDirectory())
        throw Failure{"cannot write " + file.getFullPathName() + ": no such folder"};
    if (file.isDirectory())
        throw Failure{"cannot write " + file.getFullPathName() + ": it is a folder"};

    // A leftover .part file from an earlier run is removed first, because a JUCE FileOutputStream
    // opened on an existing file appends to it.
    temporary.deleteFile();
    auto fileStream = std::make_unique<juce::FileOutputStream>(temporary);
    if (!fileStream->openedOk())
        throw Failure{"cannot write " + file.getFullPathName()};

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream(std::move(fileStream));
    auto writer = createAudioWriter(wav, stream, rate, audio.getNumChannels(), asFloat ? 32 : 24);
    if (writer == nullptr)
    {
        // Releases the stream, if it is still held here, so the .part file is closed before it is
        // deleted.
        stream.reset();
        cleanUp();
        throw Failure{"cannot write " + file.getFullPathName()};
    }
    const bool written = writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
    // Destroying the writer finishes the WAV header and closes the file, which has to happen
    // before the move.
    writer.reset();
    if (!written || !temporary.moveFileTo(file))
    {
        cleanUp();
        throw Failure{"cannot write " + file.getFullPathName()};
    }
}

// Builds the caption and summary text. For example, a preset file "Crunch.vlp" with --set gain=70
// gives "preset Crunch, GAIN=70", because each setting's text uses the table's ID and the value as
// typed.
juce::String describe(const RenderOptions& options, const SoundSettings& settings)
{
    juce::StringArray parts;
    parts.add(settings.presetLabel.isNotEmpty() ? "preset " + settings.presetLabel
                                                : "default settings");
    for (const auto& p : options.parameters)
        parts.add(p.text);
    return parts.joinIntoString(", ");
}

// Redraws a 40-column bar in place, starting each time with a carriage return, and expects
// fraction from 0 to 1. For example, 0.25 draws 10 '#' characters, 30 spaces and "25%".
void showProgress(std::ostream& err, double fraction)
{
    const int width = 40;
    const int filled = (int)(fraction * width);
    err << "\r[" << std::string((size_t)filled, '#') << std::string((size_t)(width - filled), ' ')
        << "] " << (int)(fraction * 100.0) << "%" << std::flush;
}
} // namespace

// Used as the starting presetFolder for parseCommandLine, and replaced there when --preset-folder
// is given.
juce::File defaultPresetFolder()
{
    // The installed factory and user presets, found the way the plug-in finds them.
    return PluginSettings::getSharedFolder().getChildFile("Veltrano/Presets/Quarrion");
}

// Returns 0 after a render or after printing help, and 2 for parse or render failures. The
// progress bar is shown only when progressBar is true and --quiet was not given.
int runCommandLine(const juce::StringArray& args, std::ostream& out, std::ostream& err,
                   bool progressBar)
{
    auto parsed = parseCommandLine(args, defaultPresetFolder());
    if (!parsed.options)
    {
        err << "quarrion-render: " << parsed.error << "\n"
            << "Try 'quarrion-render --help'.\n";
        return 2;
    }
    const auto& options = *parsed.options;
    if (options.showHelp)
    {
        out << usage();
        return 0;
    }

    try
    {
        SoundSettings settings;
        settings.parameters = options.parameters;
        juce::File presetFile = options.presetFile;
        // A preset name wins over a .vlp path: if both were given, the path is replaced by the
        // file found under presetFolder.
        if (options.factoryPreset.isNotEmpty())
        {
            presetFile = findPresetByName(options.presetFolder, options.factoryPreset);
            if (presetFile == juce::File())
                throw Failure{"no preset named \"" + options.factoryPreset + "\" in " +
                              options.presetFolder.getFullPathName()};
        }
        if (presetFile != juce::File())
        {
            juce::String error;
            settings.preset = readPresetFile(presetFile, error);
            if (settings.preset == nullptr)
                throw Failure{error};
            settings.presetLabel = presetFile.getFileNameWithoutExtension();
        }

        // Starts at demoRate and is replaced by the file's own rate when an input file is read.
        double rate = demoRate;
        juce::AudioBuffer<float> input;
        if (options.input == juce::File())
        {
            const auto phrase = makeDemoPhrase(rate);
            input.setSize(1, (int)phrase.size());
            input.copyFrom(0, 0, phrase.data(), (int)phrase.size());
        }
        else
            input = readInput(options.input, rate);

        // The timing covers building the processor and rendering, but not reading the input or
        // writing the output.
        const auto started = std::chrono::steady_clock::now();
        auto processor = makeProcessor(input.getNumChannels(), rate, options.blockSize, settings);
        std::function<void(double)> progress;
        if (progressBar && !options.quiet)
            progress = [&err](double f)
            {
                showProgress(err, f);
            };
        const auto output = renderAligned(*processor, input, options.blockSize, progress);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Fifty spaces cover the widest bar line, "[" plus 40 columns plus "] 100%", before the
        // cursor returns to the start.
        if (progress)
            err << "\r" << std::string(50, ' ') << "\r" << std::flush;

        writeOutput(options.output, output, rate, options.floatOutput);

        // If the plot cannot be written, the audio just written is deleted too, so a failed run
        // leaves no output file.
        if (options.plot != juce::File())
        {
            juce::String error;
            if (!writePng(drawPlot(rate, settings, describe(options, settings)), options.plot,
                          error))
            {
                options.output.deleteFile();
                throw Failure{error};
            }
        }

        if (!options.quiet)
        {
            // The speed figure is audio seconds divided by render seconds. For example, 10 s
            // rendered in 0.5 s prints "20.0x"; elapsed is floored at 1e-9 so the division never
            // divides by zero.
            const double seconds = input.getNumSamples() / rate;
            out << "Rendered " << juce::String(seconds, 2) << " s of audio ("
                << (options.input == juce::File() ? juce::String("demo phrase")
                                                  : options.input.getFileName())
                << ", " << describe(options, settings) << ") in " << juce::String(elapsed, 3)
                << " s: " << juce::String(seconds / std::max(elapsed, 1e-9), 1) << "x real time -> "
                << options.output.getFullPathName() << "\n";
        }
        return 0;
    }
    catch (const Failure& failure)
    {
        err << "quarrion-render: " << failure.message << "\n";
        return 2;
    }
}

} // namespace veltrano::render
