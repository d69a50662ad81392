#include "state/ComponentStateCheck.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace veltrano
{
namespace
{
constexpr char privateDataMarker[] = "JUCEPrivateData";
constexpr std::size_t markerSize = sizeof(privateDataMarker) - 1;
// The wrapper's trailer after the plug-in's data: eight zero bytes, the private data, its size
// (eight bytes), the marker.
constexpr std::size_t trailerFixedSize = 8 + 8 + markerSize;
// A VST2 bank up to its chunk: the fixed fields, then the chunk's size and the chunk itself.
constexpr std::size_t bankVersionOffset = 12;
constexpr std::size_t bankChunkSizeOffset = 156;
constexpr std::size_t bankChunkOffset = 160;
// The "VstW" header after its first two fields: version and bypass.
constexpr std::uint32_t vst2HeaderRest = 8;
// JUCE writes a flat tree; real data never comes close to this.
constexpr int maximumTreeDepth = 32;

std::uint32_t bigEndian32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) |
           std::uint32_t(b[3]);
}

std::uint64_t littleEndian(const char* p, int bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    std::uint64_t value = 0;
    for (int i = bytes; --i >= 0;)
        value = (value << 8) | b[i];
    return value;
}

bool hasTag(const char* p, const char (&tag)[5])
{
    return std::memcmp(p, tag, 4) == 0;
}

// What the wrapper's setStateInformation does with a chunk: strips a trailer when the marker ends
// the data, reads the private data as a ValueTree, hands the rest to the plug-in.
bool pluginChunkIsReadable(const char* data, std::size_t size, StateChunkAcceptor accept)
{
    if (size >= markerSize + 8)
    {
        // The wrapper looks for its marker by turning these bytes into a String; bytes past ASCII
        // would be decoded there as UTF-8 that may run beyond the data.
        const char* marker = data + size - markerSize;
        for (std::size_t i = 0; i < markerSize; ++i)
            if (static_cast<unsigned char>(marker[i]) >= 0x80)
                return false;

        if (std::memcmp(marker, privateDataMarker, markerSize) == 0)
        {
            const std::uint64_t privateSize = littleEndian(marker - 8, 8);
            if (size < trailerFixedSize || privateSize > size - trailerFixedSize)
                return false;
            size -= trailerFixedSize + static_cast<std::size_t>(privateSize);
            if (privateSize > 0 &&
                !valueTreeDataIsReadable(data + size + 8, static_cast<std::size_t>(privateSize)))
                return false;
        }
    }

    // A blob with nothing for the plug-in in it is not a state either.
    if (size == 0)
        return false;
    return accept == nullptr || accept(data, size);
}

bool bankIsReadable(const char* data, std::size_t size, StateChunkAcceptor accept)
{
    if (size < bankChunkOffset || !hasTag(data, "CcnK") || !hasTag(data + 8, "FBCh"))
        return false;
    // JUCE 8 looks for the chunk's size after the reserved fields only in banks of version 1 and
    // up, JUCE 7 always: the two read the same bytes only for the versions that are written.
    const std::uint32_t bankVersion = bigEndian32(data + bankVersionOffset);
    if (bankVersion != 1 && bankVersion != 2)
        return false;
    // The wrapper takes the smaller of this and what is there; a size running past the data is a
    // cut-off state, and one read as negative would be passed on as such.
    const std::uint32_t chunkSize = bigEndian32(data + bankChunkSizeOffset);
    if (chunkSize > size - bankChunkOffset)
        return false;
    return pluginChunkIsReadable(data + bankChunkOffset, chunkSize, accept);
}

bool vst2HeaderIsReadable(const char* data, std::size_t size, StateChunkAcceptor accept)
{
    if (size < 8 || !hasTag(data, "VstW"))
        return false;
    // JUCE 7 skips as many header bytes as this says, JUCE 8 always eight: only the eight that
    // every host and both wrappers write are read the same way by each.
    if (bigEndian32(data + 4) != vst2HeaderRest || size < 8 + vst2HeaderRest)
        return false;
    const std::uint32_t headerRest = vst2HeaderRest;
    return bankIsReadable(data + 8 + headerRest, size - 8 - headerRest, accept);
}

// A whole .vstpreset file, as one host hands it over: every "Comp" entry of its chunk list is
// loaded as a VST2 block.
bool presetFileIsReadable(const char* data, std::size_t size, StateChunkAcceptor accept)
{
    constexpr std::size_t headerSize = 48, listOffsetField = 40, entrySize = 20;
    if (size < headerSize)
        return false;

    const std::uint64_t listOffset = littleEndian(data + listOffsetField, 4);
    if (listOffset > size - 8 || !hasTag(data + listOffset, "List"))
        return false;

    // The wrapper gives up at the first entry past the end, after loading those before it, and
    // then hands the whole file to the plug-in as well.
    const auto count = static_cast<std::int32_t>(littleEndian(data + listOffset + 4, 4));
    const std::size_t listEnd = static_cast<std::size_t>(listOffset) + 8;
    if (count <= 0 || static_cast<std::size_t>(count) > (size - listEnd) / entrySize)
        return false;

    bool loadsAnything = false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const char* entry = data + listEnd + entrySize * static_cast<std::size_t>(i);
        if (!hasTag(entry, "Comp"))
            continue;
        const std::uint64_t offset = littleEndian(entry + 4, 8);
        const std::uint64_t length = littleEndian(entry + 12, 8);
        if (offset > size || length > size - offset)
            return false;
        if (!vst2HeaderIsReadable(data + offset, static_cast<std::size_t>(length), accept))
            return false;
        loadsAnything = true;
    }
    return loadsAnything;
}

// Reads a ValueTree as JUCE's ValueTree::readFromStream and var::readFromStream do, but refuses
// instead of guessing wherever those would read on past the data.
class TreeWalker
{
public:
    TreeWalker(const char* treeData, std::size_t treeSize)
        : data(treeData)
        , size(treeSize)
    {
    }

    bool tree(int depth)
    {
        bool empty = true;
        if (depth > maximumTreeDepth || !string(empty) || empty)
            return false;

        std::int64_t properties = 0;
        if (!compressedInt(properties) || properties < 0 ||
            properties > static_cast<std::int64_t>(remaining()))
            return false;
        for (std::int64_t i = 0; i < properties; ++i)
            if (!string(empty) || empty || !value(depth + 1))
                return false;

        // JUCE reserves room for every child before reading any; the smallest child takes four
        // bytes.
        std::int64_t children = 0;
        if (!compressedInt(children) || children < 0 ||
            children > static_cast<std::int64_t>(remaining() / 4))
            return false;
        for (std::int64_t i = 0; i < children; ++i)
            if (!tree(depth + 1))
                return false;
        return true;
    }

private:
    std::size_t remaining() const { return size - position; }

    bool string(bool& empty)
    {
        const void* zero = std::memchr(data + position, 0, remaining());
        if (zero == nullptr)
            return false;
        const auto length =
            static_cast<std::size_t>(static_cast<const char*>(zero) - data) - position;
        if (!isValidUtf8(data + position, length))
            return false;
        empty = length == 0;
        position += length + 1;
        return true;
    }

    bool compressedInt(std::int64_t& result)
    {
        if (remaining() < 1)
            return false;
        const auto sizeByte = static_cast<unsigned char>(data[position++]);
        const int bytes = sizeByte & 0x7f;
        if (bytes > 4 || static_cast<std::size_t>(bytes) > remaining())
            return false;
        const auto magnitude = static_cast<std::int32_t>(littleEndian(data + position, bytes));
        position += static_cast<std::size_t>(bytes);
        result = (sizeByte & 0x80) != 0 ? -std::int64_t(magnitude) : std::int64_t(magnitude);
        return true;
    }

    bool value(int depth)
    {
        enum
        {
            intValue = 1,
            trueValue,
            falseValue,
            doubleValue,
            stringValue,
            int64Value,
            arrayValue,
            binaryValue
        };

        std::int64_t bytes = 0;
        if (depth > maximumTreeDepth || !compressedInt(bytes))
            return false;
        if (bytes <= 0)
            return true; // an empty var
        if (remaining() < 1)
            return false;
        const int type = static_cast<unsigned char>(data[position++]);
        const auto payload = static_cast<std::uint64_t>(bytes - 1);
        if (payload > remaining())
            return false;

        switch (type)
        {
        case intValue:
            if (payload != 4)
                return false;
            break;
        case int64Value:
        case doubleValue:
            if (payload != 8)
                return false;
            break;
        case trueValue:
        case falseValue:
            if (payload != 0)
                return false;
            break;
        case stringValue:
            if (!isValidUtf8(data + position, static_cast<std::size_t>(payload)))
                return false;
            break;
        case arrayValue:
        {
            // The count and elements follow; the size written before them must cover exactly
            // those.
            const std::size_t end = position + static_cast<std::size_t>(payload);
            std::int64_t count = 0;
            if (!compressedInt(count) || count < 0 ||
                count > static_cast<std::int64_t>(remaining()))
                return false;
            for (std::int64_t i = 0; i < count; ++i)
                if (!value(depth + 1) || position > end)
                    return false;
            return position == end;
        }
        default: // binary data and types this reader skips
            break;
        }
        position += static_cast<std::size_t>(payload);
        return true;
    }

    const char* data;
    std::size_t size;
    std::size_t position = 0;
};
} // namespace

bool isValidUtf8(const char* data, std::size_t size)
{
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size;)
    {
        const unsigned lead = b[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        std::size_t extra = 0;
        std::uint32_t code = 0, minimum = 0;
        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1, code = lead & 0x1f, minimum = 0x80;
        else if (lead >= 0xe0 && lead <= 0xef)
            extra = 2, code = lead & 0x0f, minimum = 0x800;
        else if (lead >= 0xf0 && lead <= 0xf4)
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        else
            return false;

        if (extra > size - i - 1)
            return false;
        for (std::size_t k = 1; k <= extra; ++k)
        {
            const unsigned next = b[i + k];
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3f);
        }
        if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

bool valueTreeDataIsReadable(const char* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return false;
    TreeWalker walker(data, size);
    return walker.tree(0);
}

bool componentStateIsReadable(const void* data, std::size_t size, StateChunkAcceptor accept,
                              bool wrapperReadsPresetFiles)
{
    // The wrapper takes nothing empty, and passes sizes on as int.
    if (data == nullptr || size == 0 ||
        size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;

    const auto* bytes = static_cast<const char*>(data);
    if (size >= 4)
    {
        if (hasTag(bytes, "VstW"))
            return vst2HeaderIsReadable(bytes, size, accept);
        if (hasTag(bytes, "CcnK"))
            return bankIsReadable(bytes, size, accept);
        if (wrapperReadsPresetFiles && hasTag(bytes, "VST3"))
            return presetFileIsReadable(bytes, size, accept);
    }
    return pluginChunkIsReadable(bytes, size, accept);
}

} // namespace veltrano
