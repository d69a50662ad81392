#pragma once

#include "state/ComponentStateCheck.h"

#include <juce_core/juce_core.h>

#include <cctype>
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
// larger than `maximumBytes` or not UTF-8. The files are written as UTF-8, and JUCE's XML parser
// reads past the end of text that stops inside a UTF-8 sequence (JUCE 7.0.5 and 8.0.12).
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

// Whether JUCE's XmlDocument can be given a text the program reads. The parser (JUCE 7.0.5 and
// 8.0.12 alike) never returns from some texts with processing instructions after the declaration
// ("<a><?x?>b</a>"), reads past the end after a cut-off character reference, and would expand
// entities of a document type declaration; comments left open are refused with them. The
// program's files have none of these.
inline bool xmlTextIsSafeToParse(const juce::String& text)
{
    std::string_view s(text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto start = s.find_first_not_of(" \t\r\n");
    if (start != std::string_view::npos && s.substr(start, 2) == "<?")
    {
        const auto end = s.find("?>", start + 2);
        if (end == std::string_view::npos)
            return false;
        s.remove_prefix(end + 2);
    }
    if (s.find("<?") != std::string_view::npos)
        return false;

    // Character references: JUCE steps past the end of the text after one that is cut short
    // ("&#x" at the end), so each must be complete.
    for (auto at = s.find('&'); at != std::string_view::npos; at = s.find('&', at + 1))
    {
        const auto rest = s.substr(at + 1);
        const auto isNamed = [&](std::string_view name)
        {
            return rest.substr(0, name.size()) == name;
        };
        if (isNamed("amp;") || isNamed("lt;") || isNamed("gt;") || isNamed("quot;") ||
            isNamed("apos;"))
            continue;
        const bool hex = rest.substr(0, 2) == "#x" || rest.substr(0, 2) == "#X";
        if (rest.substr(0, 1) != "#")
            return false;
        std::size_t digits = 0;
        for (auto i = hex ? 2u : 1u; i < rest.size() && rest[i] != ';'; ++i, ++digits)
            if (!(std::isdigit(static_cast<unsigned char>(rest[i])) ||
                  (hex && std::isxdigit(static_cast<unsigned char>(rest[i])))))
                return false;
        const auto end = (hex ? 2u : 1u) + digits;
        if (digits == 0 || digits > 8 || end >= rest.size() || rest[end] != ';')
            return false;
    }

    for (auto at = s.find("<!"); at != std::string_view::npos; at = s.find("<!", at + 1))
    {
        const auto rest = s.substr(at + 2);
        const auto closing = rest.substr(0, 2) == "--"        ? "-->"
                             : rest.substr(0, 7) == "[CDATA[" ? "]]>"
                                                              : nullptr;
        if (closing == nullptr)
            return false;
        const auto end = s.find(closing, at + 4);
        if (end == std::string_view::npos)
            return false;
        at = end;
    }
    return true;
}

// Whether JUCE can read the numbers in an element and its children. String::getDoubleValue
// overflows an int on a long exponent, which is undefined behaviour, and getIntValue (atoi) turns
// a number of more than nine digits into a wrapped, wrong value (JUCE 7.0.5 and 8.0.12). Only the
// number a value starts with is read, so only that one is looked at; nothing the program writes
// comes close. Attributes named in `textAttributes` are never read as numbers (a preset named "2024
// Riff" is fine).
inline bool xmlNumbersAreSafeToRead(const juce::XmlElement& element,
                                    const juce::StringArray& textAttributes = {})
{
    const auto isDigit = [](char c)
    {
        return c >= '0' && c <= '9';
    };
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        if (textAttributes.contains(element.getAttributeName(i)))
            continue;
        const auto& value = element.getAttributeValue(i);
        const std::string_view s(value.toRawUTF8(), value.getNumBytesAsUTF8());
        auto at = s.find_first_not_of(" \t\r\n");
        if (at == std::string_view::npos)
            continue;
        const auto digitsFrom = [&](std::size_t from)
        {
            std::size_t n = 0;
            while (from + n < s.size() && isDigit(s[from + n]))
                ++n;
            return n;
        };

        if (s[at] == '+' || s[at] == '-')
            ++at;
        const auto whole = digitsFrom(at);
        if (whole > 9)
            return false;
        at += whole;
        std::size_t fraction = 0;
        if (at < s.size() && s[at] == '.')
        {
            fraction = digitsFrom(at + 1);
            at += 1 + fraction;
        }
        if (whole + fraction == 0 || at >= s.size() || (s[at] != 'e' && s[at] != 'E'))
            continue;
        ++at;
        if (at < s.size() && (s[at] == '+' || s[at] == '-'))
            ++at;
        if (digitsFrom(at) > 6)
            return false;
    }
    for (auto* child : element.getChildIterator())
        if (!xmlNumbersAreSafeToRead(*child, textAttributes))
            return false;
    return true;
}

} // namespace veltrano
