#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace veltrano
{

// Where the news come from: the service's address (with its request path) and the credentials of
// its Basic authentication ("user:password", empty for none).
struct NewsfeedService
{
    juce::String address;
    juce::String credentials;

    // The one address of the maker's news service.
    static const juce::String feedAddress;

    // The service a processor of this wrapper type fetches from, or nothing. A processor that a
    // program builds itself (the offline renderer, the tests) never fetches, and neither does a
    // plug-in whose folder tree a test has redirected with QUARRION_SHARED_FOLDER, unless a test
    // has named a service of its own.
    static std::optional<NewsfeedService> forWrapper(juce::AudioProcessor::WrapperType type);

    // Test seam: every processor created afterwards fetches from `service` (an address on this
    // machine); nothing restores the real service.
    static void setForTesting(std::optional<NewsfeedService> service);

    // https anywhere; plain http only to this machine's loopback address, for tests.
    static bool isAllowedAddress(const juce::String& address);

    // The value of the "Authorization" header, or empty without credentials.
    juce::String authorizationHeader() const;
};

} // namespace veltrano
