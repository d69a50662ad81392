/*
 * Loads the built VST3 bundle's shared library, reaches its factory, and lets a test create one
 * audio component and move state through it as a host does. Vst3Module owns the library handle,
 * the entry call and the factory. Vst3Component is built from that factory and must be destroyed
 * before the module, because its objects' code lives in the loaded library. MemoryStream carries
 * state both ways: setState reads a stream built from a blob, and getState fills an empty stream
 * and returns its bytes.
 */
#pragma once

// The built VST3 module driven through its raw interfaces, below JUCE's hosting, as a host does.

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace veltrano::test
{
using namespace Steinberg;

struct Vst3Module
{
    explicit Vst3Module(const std::string& bundle)
    {
        // Only the Linux x86-64 binary inside the bundle is tried. If it fails to load, nothing
        // else is attempted, so entered stays false and factory stays null.
        const std::string path = bundle + "/Contents/x86_64-linux/Quarrion.so";
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        using Entry = bool (*)(void*);
        // ModuleEntry receives the library handle. Its result is kept so that the destructor calls
        // ModuleExit only after a successful entry.
        if (auto entry = reinterpret_cast<Entry>(dlsym(handle, "ModuleEntry")))
            entered = entry(handle);
        using GetFactory = IPluginFactory* (*)();
        if (auto get = reinterpret_cast<GetFactory>(dlsym(handle, "GetPluginFactory")))
            factory = get();
    }
    ~Vst3Module()
    {
        // The factory is released before ModuleExit and dlclose, while the code that its release
        // runs is still loaded.
        if (factory != nullptr)
            factory->release();
        if (handle != nullptr)
        {
            using Exit = bool (*)();
            if (auto exit = reinterpret_cast<Exit>(dlsym(handle, "ModuleExit"));
                exit != nullptr && entered)
                exit();
            dlclose(handle);
        }
    }
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    void* handle = nullptr;
    bool entered = false;
    IPluginFactory* factory = nullptr;
};

// A host's state stream over a byte string; lives on the caller's stack.
class MemoryStream : public IBStream, public ISizeableStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string content)
        : bytes(std::move(content))
    {
    }

    // A query for FUnknown hands out the IBStream base, so both identities share one pointer. Each
    // successful query adds a reference.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (std::memcmp(iid, IBStream_iid, sizeof(TUID)) == 0 ||
            std::memcmp(iid, FUnknown_iid, sizeof(TUID)) == 0)
            *obj = static_cast<IBStream*>(this);
        else if (std::memcmp(iid, ISizeableStream_iid, sizeof(TUID)) == 0)
            *obj = static_cast<ISizeableStream*>(this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }
        addRef();
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    // The count is only tracked. Release never deletes the object, because the stream lives on the
    // caller's stack.
    uint32 PLUGIN_API release() override { return --references; }

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Reads at most what remains: with 10 bytes at position 8, a request for 4 copies 2. At
        // the end it copies 0 and still returns kResultOk, and a negative request counts as 0.
        const auto n = static_cast<int32>(std::min<std::size_t>(
            static_cast<std::size_t>(std::max(numBytes, 0)), bytes.size() - position));
        std::memcpy(buffer, bytes.data() + position, static_cast<std::size_t>(n));
        position += static_cast<std::size_t>(n);
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        return kResultOk;
    }
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;
        // Overwrites from the position and extends past the end: "abcd" at position 2, written
        // with "xyz", becomes "abxyz" at position 5.
        bytes.replace(position, std::min(bytes.size() - position, std::size_t(numBytes)),
                      static_cast<const char*>(buffer), static_cast<std::size_t>(numBytes));
        position += static_cast<std::size_t>(numBytes);
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override
    {
        // Any mode other than set or current counts from the end: in 10 bytes, seeking -3 lands at
        // 7.
        const int64 base = mode == kIBSeekSet   ? 0
                           : mode == kIBSeekCur ? static_cast<int64>(position)
                                                : static_cast<int64>(bytes.size());
        // A target before the start or past the end fails and leaves the position unchanged.
        if (base + pos < 0 || base + pos > static_cast<int64>(bytes.size()))
            return kResultFalse;
        position = static_cast<std::size_t>(base + pos);
        if (result != nullptr)
            *result = base + pos;
        return kResultTrue;
    }
    tresult PLUGIN_API tell(int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;
        *pos = static_cast<int64>(position);
        return kResultOk;
    }
    tresult PLUGIN_API getStreamSize(int64& size) override
    {
        size = static_cast<int64>(bytes.size());
        return kResultOk;
    }
    tresult PLUGIN_API setStreamSize(int64 size) override
    {
        if (size < 0)
            return kInvalidArgument;
        bytes.resize(static_cast<std::size_t>(size));
        // Shrinking pulls the position back so that the next read or write starts within the
        // bytes.
        position = std::min(position, bytes.size());
        return kResultOk;
    }

    std::string bytes;

private:
    std::size_t position = 0;
    uint32 references = 1;
};

// One initialised audio component of the module.
struct Vst3Component
{
    // Takes the first class in the audio-module category that the factory creates as an
    // IComponent. If none does, component stays null and setState and getState must not be called.
    explicit Vst3Component(IPluginFactory& factory)
    {
        for (int32 i = 0; i < factory.countClasses(); ++i)
        {
            PClassInfo info{};
            if (factory.getClassInfo(i, &info) == kResultOk &&
                std::strcmp(info.category, kVstAudioEffectClass) == 0 &&
                factory.createInstance(info.cid, Vst::IComponent_iid,
                                       reinterpret_cast<void**>(&component)) == kResultOk)
                break;
        }
        if (component == nullptr)
            return;
        // The component is initialised without a host context, and terminate runs on destruction
        // only if this succeeded.
        initialised = component->initialize(nullptr) == kResultOk;
        component->queryInterface(Vst::IAudioProcessor_iid, reinterpret_cast<void**>(&processor));
    }
    ~Vst3Component()
    {
        if (processor != nullptr)
            processor->release();
        if (component != nullptr)
        {
            if (initialised)
                component->terminate();
            component->release();
        }
    }
    Vst3Component(const Vst3Component&) = delete;
    Vst3Component& operator=(const Vst3Component&) = delete;

    tresult setState(const std::string& blob)
    {
        // The stream lives only for this call, so the component must read all it needs before
        // returning.
        MemoryStream stream(blob);
        return component->setState(&stream);
    }

    std::string getState()
    {
        MemoryStream stream;
        // A failed getState yields an empty string rather than partial bytes.
        return component->getState(&stream) == kResultOk ? stream.bytes : std::string();
    }

    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    bool initialised = false;
};

} // namespace veltrano::test
