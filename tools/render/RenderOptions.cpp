/*
 * Turns argument lists into RenderOptions and parameter settings. parseParameterSetting finds the
 * ID in parameterTable without regard to case, reads VALUE in real units (on/off, a choice name,
 * or a number with an optional % or dB suffix), checks its range and normalises it.
 * parseCommandLine walks the arguments once, resolves every path against the current working
 * directory and stops at the first error, returning its message. usage holds the help text that
 * runCommandLine prints for --help.
 */
#include "RenderOptions.h"

#include "circuit/CircuitChannel.h"
#include "state/ParameterTable.h"

namespace veltrano::render
{

// Returns either a setting with an empty message, or nullopt with a message that names the problem
// and, where possible, the accepted IDs or choices.
std::pair<std::optional<ParameterSetting>, juce::String>
parseParameterSetting(const juce::String& text)
{
    // The text is split at the first '=', so "A=B=C" gives the value "B=C", which then fails as a
    // number.
    const auto id = text.upToFirstOccurrenceOf("=", false, false).trim();
    const auto value = text.fromFirstOccurrenceOf("=", false, false).trim();
    if (!text.contains("=") || id.isEmpty() || value.isEmpty())
        return {std::nullopt, "expected ID=VALUE, got \"" + text + "\""};

    int index = -1;
    for (size_t i = 0; i < parameterTable.size(); ++i)
        if (id.equalsIgnoreCase(parameterTable[i].id))
            index = static_cast<int>(i);
    if (index < 0)
    {
        juce::StringArray ids;
        for (const auto& entry : parameterTable)
            ids.add(entry.id);
        return {std::nullopt,
                "unknown parameter \"" + id + "\" (known: " + ids.joinIntoString(", ") + ")"};
    }

    const auto& entry = parameterTable[static_cast<size_t>(index)];
    float real = 0.0f;
    const bool isSwitch = entry.kind == ControlKind::onOff;

    // The words on and off are accepted only for switches. A switch given a number such as 1 falls
    // through to the numeric branch and its range check.
    if (isSwitch && (value.equalsIgnoreCase("on") || value.equalsIgnoreCase("off")))
        real = value.equalsIgnoreCase("on") ? 1.0f : 0.0f;
    else if (entry.kind == ControlKind::choice && !value.containsOnly("0123456789."))
    {
        int found = -1;
        juce::StringArray names;
        for (int i = 0; i < entry.numChoices; ++i)
        {
            names.add(entry.choices[i]);
            if (value.equalsIgnoreCase(entry.choices[i]))
                found = i;
        }
        if (found < 0)
            return {std::nullopt, "unknown circuit \"" + value + "\" for " + entry.id + " (" +
                                      names.joinIntoString(", ") + ")"};
        real = static_cast<float>(found);
    }
    else
    {
        // Strips a trailing % and then a dB suffix, so "70%" and "-6 dB" become "70" and "-6". The
        // unit itself is not checked against the parameter.
        auto number = value.trimCharactersAtEnd("%").trim();
        if (number.endsWithIgnoreCase("dB"))
            number = number.dropLastCharacters(2).trim();
        if (!number.containsOnly("+-0123456789.eE") || !number.containsAnyOf("0123456789"))
            return {std::nullopt, "\"" + value + "\" is not a number for " + entry.id};
        real = static_cast<float>(number.getDoubleValue());
    }

    // The isfinite test rejects a NaN, which both range comparisons would let through.
    if (real < entry.start || real > entry.end || !std::isfinite(real))
        return {std::nullopt,
                juce::String(entry.id) + " value " + value + " is outside " +
                    juce::String(entry.start) + " to " + juce::String(entry.end) +
                    (juce::String(entry.label).isNotEmpty() ? " " + juce::String(entry.label)
                                                            : juce::String())};

    ParameterSetting setting;
    setting.index = index;
    // Maps the real value onto 0 to 1 over the entry's range; for example, 70 on a 0 to 100
    // control gives 0.7. The text uses the table's ID, so "gain=70" is stored as "GAIN=70".
    setting.normalised = (real - entry.start) / (entry.end - entry.start);
    setting.text = juce::String(entry.id) + "=" + value;
    return {setting, {}};
}

ParseResult parseCommandLine(const juce::StringArray& args, const juce::File& defaultPresetFolder)
{
    RenderOptions options;
    options.presetFolder = defaultPresetFolder;
    auto fail = [](const juce::String& message)
    {
        return ParseResult{std::nullopt, message};
    };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Consumes the next argument by advancing the shared loop index, so the value is never
        // parsed as an option, even when it starts with '-'.
        auto needValue = [&](juce::String& value)
        {
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };
        juce::String value;

        // --help does not stop the loop, so a later bad argument still makes the parse fail.
        if (arg == "-h" || arg == "--help")
            options.showHelp = true;
        else if (arg == "-o" || arg == "--output")
        {
            if (!needValue(value))
                return fail("missing file after " + arg);
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        }
        else if (arg == "--preset")
        {
            if (!needValue(value))
                return fail("missing value after --preset");
            // Only a .vlp suffix marks a file path; any other value is kept as a name and looked
            // up later in presetFolder.
            if (value.endsWithIgnoreCase(".vlp"))
                options.presetFile = juce::File::getCurrentWorkingDirectory().getChildFile(value);
            else
                options.factoryPreset = value;
        }
        else if (arg == "--preset-folder")
        {
            if (!needValue(value))
                return fail("missing folder after --preset-folder");
            options.presetFolder = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        }
        else if (arg == "--set")
        {
            if (!needValue(value))
                return fail("missing ID=VALUE after --set");
            auto [setting, error] = parseParameterSetting(value);
            if (!setting)
                return fail(error);
            options.parameters.push_back(*setting);
        }
        else if (arg == "--block")
        {
            // The digits-only check rejects signs, decimals and empty text before the 1 to 65536
            // range is tested.
            if (!needValue(value) || !value.containsOnly("0123456789") || value.getIntValue() < 1 ||
                value.getIntValue() > 65536)
                return fail("--block needs a block size from 1 to 65536");
            options.blockSize = value.getIntValue();
        }
        else if (arg == "--float")
            options.floatOutput = true;
        else if (arg == "--plot")
        {
            if (!needValue(value))
                return fail("missing file after --plot");
            options.plot = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        }
        else if (arg == "-q" || arg == "--quiet")
            options.quiet = true;
        else if (arg.startsWith("-"))
            return fail("unknown option " + arg);
        else if (options.input == juce::File())
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile(arg);
        else
            return fail("more than one input file given");
    }

    // An output file is required unless help was asked for.
    if (!options.showHelp && options.output == juce::File())
        return fail("no output file given (-o FILE.wav)");
    return {options, {}};
}

juce::String usage()
{
    return "usage: quarrion-render [INPUT.wav|INPUT.aiff] -o OUTPUT.wav [options]\n"
           "\n"
           "Runs audio through the Quarrion pedal. Without INPUT, renders the built-in demo "
           "phrase.\n"
           "\n"
           "  -o, --output FILE     output WAV file (same rate and channels as the input)\n"
           "  --preset NAME|FILE    a factory preset by name, or a .vlp preset file\n"
           "  --preset-folder DIR   where preset names are looked up (default: the installed\n"
           "                        preset folder)\n"
           "  --set ID=VALUE        a parameter in real units, applied after the preset; e.g.\n"
           "                        GAIN=70 OGAIN=-6 MODS=Bright HQ=on (repeatable)\n"
           "  --block N             host block size (default 512)\n"
           "  --float               32-bit float output (default 24-bit)\n"
           "  --plot FILE.png       draw the frequency response and waveforms\n"
           "  -q, --quiet           no progress or summary\n";
}

} // namespace veltrano::render
