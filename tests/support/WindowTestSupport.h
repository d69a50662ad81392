#pragma once

// What every window test program shares: a display JUCE can make windows on without a window
// manager (Xvfb), and pictures compared with committed references.

#include "state/JuceCompat.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>
#include <limits>

namespace veltrano::test
{

// Runs the message loop for a while: timers, asynchronous updates, window events.
inline void pumpMessages(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)milliseconds;
    do
    {
        if (!veltrano::dispatchNextSystemMessage())
            juce::Thread::sleep(1);
    } while (juce::Time::getMillisecondCounter() < end);
}

// A user's drag of `slider` to `value`, through the slider's own mouse handling: the press that
// starts the drag, the value, the release that ends it.
inline void dragSlider(juce::Slider& slider, double value)
{
    const juce::Point<float> at{2.0f, 2.0f};
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent press(
        juce::Desktop::getInstance().getMainMouseSource(), at,
        juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
        juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
        juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &slider,
        &slider, now, at, now, 1, false);
    slider.mouseDown(press);
    slider.setValue(value, juce::sendNotificationSync);
    slider.mouseUp(press.withNewPosition(at));
}

// Runs the message loop until `done` holds or the time is up; returns `done`.
template <typename Predicate>
bool pumpUntil(Predicate done, int timeoutMilliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMilliseconds;
    while (!done() && juce::Time::getMillisecondCounter() < end)
        if (!veltrano::dispatchNextSystemMessage())
            juce::Thread::sleep(1);
    return done();
}

// Without a window manager a fresh X server has not interned the window-manager atoms, and
// JUCE's X11 code sends None for them when it creates a window. Interning them first from a
// connection of our own (kept open, so the server does not reset) gives it real ones. Returns
// that connection (an X Display*), or nullptr without X. Must run before JUCE connects; every
// program that links WindowTestSupport.cpp does so before main.
inline void* internWindowManagerAtoms()
{
    static void* connection = []() -> void*
    {
        auto* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (x11 == nullptr)
            return nullptr;
        using OpenDisplay = void* (*)(const char*);
        using InternAtom = unsigned long (*)(void*, const char*, int);
        using Flush = int (*)(void*);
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
    return connection;
}

// Outside a standalone application JUCE leaves Xlib's default error handler in place, which
// ends the program on any error. With other test programs on the same display, a window of
// theirs can vanish between two of JUCE's requests about it; like JUCE in a standalone
// application, a program that calls this lets such errors pass.
inline void letXErrorsPass()
{
    auto* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (x11 == nullptr)
        return;
    using ErrorHandler = int (*)(void*, void*);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
    if (auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler")))
        setHandler([](void*, void*) { return 0; });
}

// The pop-up menu colours the editor gives its look-and-feel, for stand-in editor windows.
inline void setEditorMenuColours(juce::LookAndFeel& laf)
{
    const juce::Colour panel(0xd93f3f3f), text(0xfff0e9de);
    laf.setColour(juce::PopupMenu::backgroundColourId, panel);
    laf.setColour(juce::PopupMenu::textColourId, text);
    laf.setColour(juce::PopupMenu::highlightedBackgroundColourId, text);
    laf.setColour(juce::PopupMenu::highlightedTextColourId, panel);
}

// A reference picture in `folder`: JUCE 7.0.5's in the folder itself, and where a later JUCE
// version draws text differently, that version's own in the subfolder "juce-<major>" (used when
// it is there). QUARRION_RECORD_REFERENCE=1 writes into the folder of the version running.
inline juce::File referenceFile(const juce::File& folder, const juce::String& fileName,
                                bool forRecording = false)
{
    if (JUCE_MAJOR_VERSION == 7)
        return folder.getChildFile(fileName);
    const auto own =
        folder.getChildFile("juce-" + juce::String(JUCE_MAJOR_VERSION)).getChildFile(fileName);
    return forRecording || own.existsAsFile() ? own : folder.getChildFile(fileName);
}

// How two pictures differ. A pixel differs when one of its channels (alpha too) is off by more
// than the channel tolerance it was compared with.
struct ImageDifference
{
    juce::int64 differing = 0;
    // Share of differing pixels, and the mean difference of the colour channels (red, green and
    // blue alike) over all pixels.
    double share = 0.0, mean = 0.0;
    // The largest channel difference, and the area holding the differing pixels.
    int worst = 0;
    juce::Rectangle<int> area;
};

// Compares two pictures of the same size.
ImageDifference compareImages(const juce::Image& drawn, const juce::Image& reference,
                              int channelTolerance);

// When two pictures count as the same: fewer differing pixels than `share` of all (with 0, none
// may differ) and a mean colour difference below `mean`.
struct PictureTolerance
{
    int channel = 0;
    double share = 0.0;
    double mean = std::numeric_limits<double>::infinity();

    // Every channel of every pixel within `tolerance`.
    static PictureTolerance perChannel(int tolerance) { return {tolerance}; }

    bool accepts(const ImageDifference& d) const
    {
        return (d.differing == 0 || d.share < share) && d.mean < mean;
    }
};

// Compares `image` with `folder`/`name`.png (see referenceFile). QUARRION_RECORD_REFERENCE=1
// writes the reference instead (and skips); a missing reference fails. On a difference the drawn
// image is kept in the temporary folder for a look.
void expectMatchesReference(const juce::Image& image, const juce::File& folder,
                            const juce::String& name, const PictureTolerance& tolerance);

// The same, every channel of every pixel within `tolerance`.
inline void expectMatchesReference(const juce::Image& image, const juce::File& folder,
                                   const juce::String& name, int tolerance)
{
    expectMatchesReference(image, folder, name, PictureTolerance::perChannel(tolerance));
}

} // namespace veltrano::test
