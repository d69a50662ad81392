#pragma once

#include <cstddef>

namespace veltrano
{

// JUCE's VST3 wrapper reads a component state through several layouts (a VST2 "VstW" header and
// "CcnK" bank, a whole ".vstpreset" file, or the plug-in's data as is), and strips its own
// "JUCEPrivateData" trailer, trusting every offset and length it finds. These functions walk the
// same paths with every read checked against the size, so the wrapper is only handed a blob it
// can read. Plain functions of the bytes: no JUCE, no allocation.

// Judges a piece of data that the wrapper would hand to the plug-in's setStateInformation.
using StateChunkAcceptor = bool (*)(const char* data, std::size_t size);

// True when the wrapper can read every layer of the blob and every plug-in chunk it would hand on
// passes `accept` (any non-empty chunk, when `accept` is null). A wrapper that does not read
// whole ".vstpreset" files (JUCE 8) hands such a file to the plug-in as it is.
bool componentStateIsReadable(const void* data, std::size_t size,
                              StateChunkAcceptor accept = nullptr,
                              bool wrapperReadsPresetFiles = true);

// True when a JUCE ValueTree in binary form can be read back without reading past the data,
// trusting a count that the data cannot hold, or nesting deeper than JUCE ever writes.
bool valueTreeDataIsReadable(const char* data, std::size_t size);

// Strict UTF-8: no truncated, overlong or surrogate sequences, nothing above U+10FFFF.
bool isValidUtf8(const char* data, std::size_t size);

// What the wrapper's host entry point consults before loading a state: the layers above, and the
// plug-in's own parser for the chunk inside.
bool hostStateIsLoadable(const void* data, std::size_t size);

} // namespace veltrano
