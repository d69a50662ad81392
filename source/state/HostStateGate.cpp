#include "state/ComponentStateCheck.h"
#include "state/JuceCompat.h"
#include "state/StateDocument.h"

namespace veltrano
{

bool hostStateIsLoadable(const void* data, std::size_t size)
{
    return componentStateIsReadable(
        data, size,
        [](const char* chunk, std::size_t chunkSize)
        { return StateDocument::parseHostState(chunk, static_cast<int>(chunkSize)) != nullptr; },
        juceVst3WrapperReadsPresetFiles);
}

} // namespace veltrano
