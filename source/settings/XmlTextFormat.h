#pragma once

#include "state/ComponentStateCheck.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <optional>

namespace veltrano
{

// How every file the program writes is laid out (settings, presets): the XML declaration,
// lines wrapped at 60 characters, "\r\n" line ends. Files written by older versions look the
// same, so this must not change.
inline juce::XmlElement::TextFormat fileTextFormat()
{
    juce::XmlElement::TextFormat format;
    format.dtd = {};
    format.customHeader = {};
    format.customEncoding = {};
    format.addDefaultHeader = true;
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return format;
}

// The text of a file the program reads (settings, presets), or nothing when the file is missing,
// larger than `maximumBytes` or not UTF-8. The files are written as UTF-8, and JUCE's text
// handling reads past the end of text that stops inside a UTF-8 sequence.
inline std::optional<juce::String> readTextFile(const juce::File& file, juce::int64 maximumBytes)
{
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || file.getSize() > maximumBytes || !file.loadFileAsData(bytes) ||
        static_cast<juce::int64>(bytes.getSize()) > maximumBytes)
        return std::nullopt;

    const auto* text = static_cast<const char*>(bytes.getData());
    auto size = bytes.getSize();
    if (size >= 3 && std::memcmp(text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        size -= 3;
    }
    if (!isValidUtf8(text, size))
        return std::nullopt;
    return juce::String::fromUTF8(text, static_cast<int>(size));
}

} // namespace veltrano
