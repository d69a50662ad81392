/*
 * Checks a host's component state layer by layer, then requires the plug-in chunk inside to parse
 * as a host-state document.
 */
#include "state/ComponentStateCheck.h"
#include "state/StateDocument.h"

namespace veltrano
{

bool hostStateIsLoadable(const void* data, std::size_t size)
{
    return componentStateIsReadable(
        data, size,
        [](const char* chunk, std::size_t chunkSize)
        { return StateDocument::parseHostState(chunk, static_cast<int>(chunkSize)) != nullptr; },
        QUARRION_VST3_READS_PRESET_FILES != 0);
}

} // namespace veltrano
