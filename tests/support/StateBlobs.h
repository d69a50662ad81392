#pragma once

// Builds component states in the layouts JUCE's VST3 wrapper reads, byte by byte, so tests can
// make valid ones and damage exactly one field.

#include <cstdint>
#include <cstring>
#include <string>

namespace veltrano::test
{

inline void appendBigEndian32(std::string& s, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s += static_cast<char>((v >> shift) & 0xff);
}

inline void appendLittleEndian(std::string& s, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xff);
}

inline void putLittleEndian(std::string& s, std::size_t at, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s[at + (std::size_t)i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

inline void putBigEndian32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + (std::size_t)i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}

// `s` with the bytes at `at` overwritten.
inline std::string replaced(std::string s, std::size_t at, const std::string& bytes)
{
    s.replace(at, bytes.size(), bytes);
    return s;
}

inline std::string bigEndian(std::uint32_t v)
{
    std::string s;
    appendBigEndian32(s, v);
    return s;
}

inline std::string littleEndian(std::uint64_t v, int bytes)
{
    std::string s;
    appendLittleEndian(s, v, bytes);
    return s;
}

// The plug-in's own envelope: "VC2!", the text length, the text, a zero byte.
inline std::string envelope(const std::string& text)
{
    std::string s = "VC2!";
    appendLittleEndian(s, text.size(), 4);
    return s + text + '\0';
}

// What the wrapper appends: eight zero bytes, the private data, its size, the marker.
inline std::string withPrivateData(const std::string& chunk, const std::string& privateData)
{
    std::string s = chunk + std::string(8, '\0') + privateData;
    appendLittleEndian(s, privateData.size(), 8);
    return s + "JUCEPrivateData";
}

// JUCE's binary ValueTree "JUCEPrivateData" holding Bypass = false, as the wrapper writes it.
inline std::string bypassTree()
{
    std::string s = "JUCEPrivateData";
    s += '\0';
    s += "\x01\x01"; // one property
    s += "Bypass";
    s += '\0';
    s += "\x01\x01\x03"; // a var of one byte: false
    s += '\0';           // no children
    return s;
}

constexpr std::size_t vst2HeaderSize = 16;
constexpr std::size_t bankSize = 160;

// The VST2-compatible layout the wrapper's getState writes: a "VstW" header, then a "CcnK" bank
// whose opaque chunk is the component's data.
inline std::string vst2Layout(const std::string& chunk)
{
    std::string s = "VstW";
    appendBigEndian32(s, 8); // header bytes after this field
    appendBigEndian32(s, 1); // version
    appendBigEndian32(s, 0); // bypass
    std::string bank = "CcnK";
    appendBigEndian32(bank, static_cast<std::uint32_t>(bankSize - 8 + chunk.size()));
    bank += "FBCh";
    appendBigEndian32(bank, 2);          // version
    appendBigEndian32(bank, 0x6D48534D); // unique ID
    appendBigEndian32(bank, 0x10001);    // plug-in version
    appendBigEndian32(bank, 1);          // programs: the one chunk
    bank += std::string(4 + 124, '\0');  // current program, reserved
    appendBigEndian32(bank, static_cast<std::uint32_t>(chunk.size()));
    return s + bank + chunk;
}

// A whole .vstpreset file whose chunk list has one "Comp" entry holding `component`.
inline std::string presetFile(const std::string& component)
{
    std::string s = "VST3";
    appendLittleEndian(s, 1, 4);
    s += std::string(32, '0');                       // class ID, as ASCII
    appendLittleEndian(s, 48 + component.size(), 8); // chunk list offset
    s += component;
    s += "List";
    appendLittleEndian(s, 1, 4);
    s += "Comp";
    appendLittleEndian(s, 48, 8);
    appendLittleEndian(s, component.size(), 8);
    return s;
}

} // namespace veltrano::test
