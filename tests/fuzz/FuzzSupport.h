#pragma once

// Shared by the fuzz targets. Each target defines LLVMFuzzerTestOneInput (and optionally
// LLVMFuzzerInitialize); built with libFuzzer it is a fuzzer, linked with ReplayMain.cpp it is
// the ordinary test that replays the committed corpus.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace veltrano::fuzz
{

// Stops the run: libFuzzer reports it as a crash and keeps the input.
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

// A fresh folder under the system's temporary folder, removed at exit. The plug-in's shared
// folder is pointed into it, so no target touches the machine's real tree.
inline const std::filesystem::path& scratchFolder()
{
    static const std::filesystem::path folder = []
    {
        std::error_code error;
        auto base = std::filesystem::temp_directory_path(error);
        if (error)
            base = "/tmp";
        std::string pattern = (base / "quarrion-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            fail("no temporary folder");
        std::filesystem::path made(pattern);
        ::setenv("QUARRION_SHARED_FOLDER", (made / "shared").string().c_str(), 1);
        std::atexit(
            []
            {
                std::error_code ignored;
                std::filesystem::remove_all(scratchFolder(), ignored);
            });
        return made;
    }();
    return folder;
}

} // namespace veltrano::fuzz
