#pragma once

// Helpers for the preset-menu and settings-window tests: the message loop without modal loops,
// real windows under Xvfb, and pictures compared with committed references.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace juce
{
// JUCE's own loop step; MessageManager::runDispatchLoopUntil is compiled out without modal
// loops.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace veltrano::testing
{

// Without a window manager a fresh X server has not interned the window-manager atoms, and
// JUCE's X11 code sends None for them when it creates a window. Interning them first from a
// connection of our own (kept open, so the server does not reset) gives it real ones.
inline void prepareDisplayForTests()
{
    static void* connection = []() -> void*
    {
        auto* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (x11 == nullptr)
            return nullptr;
        using OpenDisplay = void* (*)(const char*);
        using InternAtom = unsigned long (*)(void*, const char*, int);
        using Flush = int (*)(void*);
        // Outside a standalone application JUCE leaves Xlib's default error handler in place,
        // which ends the program on any error. With other test programs on the same display,
        // a window of theirs can vanish between two of JUCE's requests about it; like JUCE in
        // a standalone application, these programs let such errors pass.
        using ErrorHandler = int (*)(void*, void*);
        using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
        if (auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler")))
            setHandler([](void*, void*) { return 0; });
        auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
        auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
        auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
        if (open == nullptr || intern == nullptr || flush == nullptr)
            return nullptr;
        auto* display = open(nullptr);
        if (display == nullptr)
            return nullptr;
        for (auto* name :
             {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
              "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
              "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
              "_NET_WM_ALLOWED_ACTIONS", "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA"})
            intern(display, name, 0);
        flush(display);
        return display;
    }();
    juce::ignoreUnused(connection);
}

// The embedded typefaces are function-local statics. When their glyphs are the first glyphs a
// test program makes, JUCE's leak counter for glyphs is made after them, is destroyed before
// them, and reports every glyph they still hold as leaked in a Debug build. Making one glyph
// before anything else orders the counter first.
inline bool makeGlyphCounterFirst()
{
    juce::CustomTypeface typeface;
    typeface.addGlyph('x', juce::Path(), 1.0f);
    return true;
}
[[maybe_unused]] inline const bool glyphCounterFirst = makeGlyphCounterFirst();

// Runs the message loop until `done` holds or the time is up; returns `done`.
template <typename Predicate>
bool pumpUntil(Predicate done, int timeoutMilliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMilliseconds;
    while (!done() && juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    return done();
}

inline void pumpFor(int milliseconds)
{
    pumpUntil([] { return false; }, milliseconds);
}

// Compares a picture with `folder`/`name`.png, pixel by pixel within `tolerance` per channel.
// QUARRION_RECORD_REFERENCE=1 writes the reference instead (and skips); a missing reference
// fails.
inline void expectMatchesReference(const juce::Image& image, const juce::File& folder,
                                   const juce::String& name, int tolerance = 8)
{
    const auto file = folder.getChildFile(name + ".png");
    const auto writePng = [&image](const juce::File& target)
    {
        target.deleteFile();
        juce::FileOutputStream out(target);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
    };

    if (juce::SystemStats::getEnvironmentVariable("QUARRION_RECORD_REFERENCE", {}) == "1")
    {
        ASSERT_TRUE(folder.createDirectory());
        ASSERT_TRUE(writePng(file));
        GTEST_SKIP() << "recorded " << file.getFullPathName();
    }

    ASSERT_TRUE(file.existsAsFile()) << "missing reference image " << file.getFullPathName()
                                     << " (QUARRION_RECORD_REFERENCE=1 records it)";
    const auto reference = juce::PNGImageFormat::loadFrom(file);
    ASSERT_TRUE(reference.isValid()) << file.getFullPathName();
    ASSERT_EQ(reference.getWidth(), image.getWidth()) << name;
    ASSERT_EQ(reference.getHeight(), image.getHeight()) << name;

    int differing = 0, worst = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = image.getPixelAt(x, y), b = reference.getPixelAt(x, y);
            const int d = juce::jmax(
                std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                std::abs(a.getBlue() - b.getBlue()), std::abs(a.getAlpha() - b.getAlpha()));
            worst = juce::jmax(worst, d);
            differing += d > tolerance ? 1 : 0;
        }

    if (differing > 0)
    {
        const auto actual =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name + ".png");
        writePng(actual);
        ADD_FAILURE() << name << ": " << differing << " pixels differ by more than " << tolerance
                      << " (worst " << worst << "); drawn image: " << actual.getFullPathName();
    }
}

} // namespace veltrano::testing
