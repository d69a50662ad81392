// The component-state check alone, and JUCE's own readers for whatever it passes: a blob the check
// calls readable must be readable by them without reading past the data.

#include "FuzzSupport.h"
#include "state/ComponentStateCheck.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstring>

namespace
{
// Reads every byte of a chunk it is handed, so a chunk reaching past the data is reported.
bool touchChunk(const char* data, std::size_t size)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum += static_cast<unsigned char>(data[i]);
    return sum % 2 == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const auto* data = reinterpret_cast<const char*>(bytes);
    veltrano::componentStateIsReadable(data, size, &touchChunk);

    if (veltrano::valueTreeDataIsReadable(data, size))
    {
        const auto tree = juce::ValueTree::readFromData(data, size);
        if (!tree.isValid())
            veltrano::fuzz::fail("a tree the check passed does not read");
        juce::MemoryOutputStream out;
        tree.writeToStream(out);
        if (!veltrano::valueTreeDataIsReadable(static_cast<const char*>(out.getData()),
                                               out.getDataSize()))
            veltrano::fuzz::fail("a tree JUCE wrote is refused");
    }

    if (veltrano::isValidUtf8(data, size))
    {
        // JUCE keeps valid UTF-8 as it is, up to the first zero byte.
        const auto text = juce::String::fromUTF8(data, static_cast<int>(size));
        const std::string kept(text.toRawUTF8());
        if (kept != std::string(data, strnlen(data, size)))
            veltrano::fuzz::fail("valid UTF-8 changed by JUCE");
    }
    return 0;
}
