#include "processor/QuarrionAudioProcessor.h"
#include "state/ComponentStateCheck.h"

namespace veltrano
{

bool hostStateIsLoadable(const void* data, std::size_t size)
{
    return componentStateIsReadable(data, size,
                                    [](const char* chunk, std::size_t chunkSize) {
                                        return QuarrionAudioProcessor::parseHostState(
                                                   chunk, static_cast<int>(chunkSize)) != nullptr;
                                    });
}

} // namespace veltrano
