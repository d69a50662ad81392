#pragma once

#include "state/ComponentStateCheck.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <optional>
#include <string_view>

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

// Whether JUCE's XmlDocument can be given a text the program reads. JUCE 7.0.5's parser never
// returns from a processing instruction inside an element followed by text ("<a><?x?>b</a>"),
// and would expand entities of a document type declaration. The program's files have neither,
// so only the declaration before the root element and comments are let through.
inline bool xmlTextIsSafeToParse(const juce::String& text)
{
    const std::string_view s(text.toRawUTF8(), text.getNumBytesAsUTF8());
    bool inRoot = false;
    for (auto at = s.find('<'); at != std::string_view::npos; at = s.find('<', at + 1))
    {
        const auto rest = s.substr(at + 1);
        if (rest.substr(0, 3) == "!--")
        {
            const auto end = s.find("-->", at + 4);
            if (end == std::string_view::npos)
                return true; // an open comment: JUCE stops there with an error
            at = end + 2;
        }
        else if (rest.substr(0, 8) == "![CDATA[")
        {
            const auto end = s.find("]]>", at + 9);
            if (end == std::string_view::npos)
                return true;
            at = end + 2;
        }
        else if (rest.substr(0, 1) == "!" || (rest.substr(0, 1) == "?" && inRoot))
            return false;
        else if (rest.substr(0, 1) != "?")
            inRoot = true;
    }
    return true;
}

} // namespace veltrano
