// Reading the settings file, as the plug-in does when it starts.

#include "FuzzSupport.h"
#include "settings/PluginSettings.h"
#include "state/XmlTextFormat.h"

#include <fstream>

using namespace veltrano;

namespace
{
constexpr const char* fileName = "Quarrion.vls";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    veltrano::fuzz::scratchFolder();
    std::filesystem::create_directories(PluginSettings::defaultSettingsPath().toStdString());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const auto path = PluginSettings::defaultSettingsPath().toStdString() + fileName;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }

    // The file names the folder the plug-in rewrites it in. One that exists outside the scratch
    // folder would have the run write into the machine's folders, so such a file is not read.
    const auto text =
        veltrano::readTextFile(juce::File(path), PluginSettings::maximumSettingsFileBytes);
    if (const auto root =
            text && veltrano::xmlTextIsSafeToParse(*text) ? juce::parseXML(*text) : nullptr)
    {
        const auto folder = root->getStringAttribute("settingsPath");
        const auto target = juce::File::isAbsolutePath(folder)
                                ? juce::File(folder + fileName).getParentDirectory()
                                : juce::File();
        if (folder.contains("..") ||
            (target.isDirectory() &&
             !target.isAChildOf(juce::File(veltrano::fuzz::scratchFolder().string()))))
            return 0;
    }

    PluginSettings settings;
    settings.settingsFileName = fileName;
    settings.readSettings();

    // A record the plug-in writes back must read again as its own.
    PluginSettings again;
    again.settingsFileName = fileName;
    if (settings.settingsPath == PluginSettings::defaultSettingsPath() && settings.writeSettings())
    {
        again.readSettings();
        if (again.presetsPath != settings.presetsPath ||
            again.newsfeedDisabled != settings.newsfeedDisabled)
            veltrano::fuzz::fail("the settings written do not read back");
    }
    return 0;
}
