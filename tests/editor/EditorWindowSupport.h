#pragma once

// Helpers for tests that open the editor in a real window (under Xvfb).

#include "support/WindowTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>
#include <stdexcept>

namespace veltrano::test
{

// The X11 calls the tests need, looked up at run time so the tests link no X library.
struct X11
{
    static X11& get()
    {
        static X11 x11;
        return x11;
    }

    void* display = nullptr;
    void (*warpPointer)(void*, unsigned long, unsigned long, int, int, unsigned, unsigned, int,
                        int) = nullptr;
    unsigned long (*rootWindow)(void*) = nullptr;
    int (*flush)(void*) = nullptr;

    // Moves the pointer out of the way, so no hover bubble or over state lands in a picture.
    void parkPointer(int x, int y)
    {
        if (display != nullptr && warpPointer != nullptr && rootWindow != nullptr &&
            flush != nullptr)
        {
            warpPointer(display, 0, rootWindow(display), 0, 0, 0, 0, x, y);
            flush(display);
        }
    }

private:
    X11()
    {
        display = internWindowManagerAtoms();
        auto* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (lib == nullptr)
            return;
        flush = reinterpret_cast<int (*)(void*)>(dlsym(lib, "XFlush"));
        warpPointer = reinterpret_cast<decltype(warpPointer)>(dlsym(lib, "XWarpPointer"));
        rootWindow = reinterpret_cast<decltype(rootWindow)>(dlsym(lib, "XDefaultRootWindow"));
    }
};

// Before JUCE connects to the display and looks the atoms up.
[[maybe_unused]] inline const bool x11Ready = (X11::get(), true);

// Shows an editor as a window of its own at the screen's top left, as a host shows it, and lets
// it settle.
inline void showOnDesktop(juce::Component& editor, int settleMilliseconds = 60)
{
    editor.addToDesktop(0);
    editor.setTopLeftPosition(0, 0);
    editor.setVisible(true);
    pumpMessages(settleMilliseconds);
}

// The direct child of `parent` with this component name, as T, or nullptr.
template <typename T>
T* findChild(juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return dynamic_cast<T*>(child);
    return nullptr;
}

// The direct child of `parent` with this component name, as T; throws when there is none, so a
// test stops at a renamed or missing control.
template <typename T>
T& childNamed(juce::Component& parent, const juce::String& name)
{
    auto* c = findChild<T>(parent, name);
    if (c == nullptr)
        throw std::runtime_error(("no child " + name).toStdString());
    return *c;
}

} // namespace veltrano::test
