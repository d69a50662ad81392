#include "newsfeed/NewsfeedService.h"

#include <cstdlib>
#include <mutex>

// The credentials are deployment values: a release build passes them in, e.g.
// -DQUARRION_NEWSFEED_CREDENTIALS="user:password". Without them no Authorization header is sent.
#ifndef QUARRION_NEWSFEED_CREDENTIALS
#define QUARRION_NEWSFEED_CREDENTIALS ""
#endif

namespace veltrano
{

const juce::String NewsfeedService::feedAddress{"https://news.veltrano.example/api/v1/news"};

namespace
{
std::mutex testServiceLock;
std::optional<NewsfeedService> testService;
} // namespace

std::optional<NewsfeedService> NewsfeedService::forWrapper(juce::AudioProcessor::WrapperType type)
{
    {
        const std::lock_guard<std::mutex> lock(testServiceLock);
        if (testService)
            return testService;
    }
    // QUARRION_SHARED_FOLDER is the seam through which tests and checks give a plug-in a folder
    // tree of their own; such a run never contacts the real service.
    if (type == juce::AudioProcessor::wrapperType_Undefined ||
        std::getenv("QUARRION_SHARED_FOLDER") != nullptr)
        return std::nullopt;
    return NewsfeedService{feedAddress, QUARRION_NEWSFEED_CREDENTIALS};
}

void NewsfeedService::setForTesting(std::optional<NewsfeedService> service)
{
    const std::lock_guard<std::mutex> lock(testServiceLock);
    testService = std::move(service);
}

bool NewsfeedService::isAllowedAddress(const juce::String& address)
{
    for (auto c : address)
        if (c <= ' ' || c == 0x7f)
            return false;
    if (address.startsWith("https://"))
        return address.length() > 8;
    // The loopback address exactly, with a port or a path after it.
    const juce::String loopback{"http://127.0.0.1"};
    if (!address.startsWith(loopback))
        return false;
    auto rest = address.substring(loopback.length());
    if (rest.startsWithChar(':'))
    {
        // A port: digits only, so nothing after it can name another host ("...:80@host").
        const auto port = rest.substring(1).upToFirstOccurrenceOf("/", false, false);
        if (port.isEmpty() || port.length() > 5 || !port.containsOnly("0123456789"))
            return false;
        rest = rest.substring(1 + port.length());
    }
    return rest.isEmpty() || rest.startsWithChar('/');
}

juce::String NewsfeedService::authorizationHeader() const
{
    if (credentials.isEmpty())
        return {};
    return "Basic " +
           juce::Base64::toBase64(credentials.toRawUTF8(), credentials.getNumBytesAsUTF8());
}

} // namespace veltrano
