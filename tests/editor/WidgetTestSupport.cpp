/*
 * Drives real X input for widget tests and hosts the window those tests click into. The pointer,
 * button and key functions are looked up at run time from libX11 and libXtst. Each input call
 * sends fake events, waits for the X server to handle them, then runs JUCE's message loop until it
 * goes quiet, so a test sees the effect on its next line. If lookup fails, isAvailable is false
 * and the pointer and button calls do nothing. EditorWindow parks the pointer, then shows a window
 * with the editor look-and-feel at a fixed place.
 */
#include "WidgetTestSupport.h"

#include "support/WindowTestSupport.h"

#include <dlfcn.h>

namespace veltrano::test
{

namespace
{
// Where the pointer waits between tests: outside every test window.
const juce::Point<int> parkingPlace{1270, 1010};
const juce::Point<int> windowPosition{40, 40};
} // namespace

// Built on first use and shared by every test in the process, so the libraries are looked up once.
XInput& XInput::get()
{
    static XInput input;
    return input;
}

XInput::XInput()
{
    auto* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    auto* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
    // Returning here leaves every function pointer null, so isAvailable stays false.
    if (x11 == nullptr)
        return;
    flush = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XFlush"));
    sync = reinterpret_cast<int (*)(void*, int)>(dlsym(x11, "XSync"));
    keysymToKeycode = reinterpret_cast<decltype(keysymToKeycode)>(dlsym(x11, "XKeysymToKeycode"));
    if (flush == nullptr || sync == nullptr)
        return;
    // The display is stored only once flush and sync exist, so isAvailable being true means
    // flushAndSettle can call sync.
    display = internWindowManagerAtoms();
    if (display == nullptr)
        return;

    if (xtst != nullptr)
    {
        fakeMotion = reinterpret_cast<decltype(fakeMotion)>(dlsym(xtst, "XTestFakeMotionEvent"));
        fakeButton = reinterpret_cast<decltype(fakeButton)>(dlsym(xtst, "XTestFakeButtonEvent"));
        fakeKey = reinterpret_cast<decltype(fakeKey)>(dlsym(xtst, "XTestFakeKeyEvent"));
    }
}

void XInput::flushAndSettle(int ms)
{
    // Once the server has handled the fake input, JUCE's connection has the events; then let
    // JUCE handle them, however long that takes on a busy machine.
    sync(display, 0);
    pumpMessages(ms);
    runUntilIdle();
}

void XInput::moveTo(juce::Point<int> p)
{
    if (!isAvailable())
        return;
    // A screen of -1 places the point on the screen the pointer is already on.
    fakeMotion(display, -1, p.x, p.y, 0);
    flushAndSettle();
}

void XInput::button(int number, bool down)
{
    if (!isAvailable())
        return;
    // X takes 1 for pressed and 0 for released; the trailing 0 sends the event with no delay.
    fakeButton(display, (unsigned)number, down ? 1 : 0, 0);
    flushAndSettle();
}

void XInput::click(int number)
{
    button(number, true);
    button(number, false);
}

void XInput::doubleClick()
{
    if (!isAvailable())
        return;
    // Sent together, so that a busy machine cannot stretch them past the double-click time.
    for (int down : {1, 0, 1, 0})
        fakeButton(display, 1, down, 0);
    flushAndSettle();
}

void XInput::wheelUp()
{
    if (!isAvailable())
        return;
    // One wheel step is a press and release of button 4, sent together.
    fakeButton(display, 4, 1, 0);
    fakeButton(display, 4, 0, 0);
    flushAndSettle(5);
}

void XInput::key(unsigned long keysym, bool down)
{
    if (!isAvailable())
        return;
    fakeKey(display, keysymToKeycode(display, keysym), down ? 1 : 0, 0);
    flushAndSettle();
}

void XInput::tapKey(unsigned long keysym)
{
    key(keysym, true);
    key(keysym, false);
}

// Stops after five empty polls in a row or after 2000 ms. For example, three empty polls and then
// a message reset the count to 0.
void runUntilIdle()
{
    const auto limit = juce::Time::getMillisecondCounter() + 2000;
    int idle = 0;
    while (idle < 5 && juce::Time::getMillisecondCounter() < limit)
    {
        if (veltrano::dispatchNextSystemMessage())
            idle = 0;
        else
        {
            ++idle;
            juce::Thread::sleep(1);
        }
    }
}

EditorWindow::EditorWindow(int width, int height)
{
    setOpaque(true);
    // The colours the editor gives its look-and-feel.
    setEditorMenuColours(laf);
    laf.setColour(juce::BubbleComponent::backgroundColourId, juce::Colour(0xd93f3f3f));
    laf.setColour(juce::BubbleComponent::outlineColourId, juce::Colour(0xd9f0e9de));
    laf.setColour(juce::TooltipWindow::textColourId, juce::Colour(0xd9f0e9de));
    setLookAndFeel(&laf);

    // Parking first means the window never opens under the pointer.
    XInput::get().moveTo(parkingPlace);
    setBounds(windowPosition.x, windowPosition.y, width, height);
    addToDesktop(0);
    setVisible(true);
    pumpMessages(50);
}

EditorWindow::~EditorWindow()
{
    // Menus are closed before the window leaves the desktop.
    juce::PopupMenu::dismissAllActiveMenus();
    XInput::get().moveTo(parkingPlace);
    removeFromDesktop();
    // This clears the component's use of laf before the member is destroyed after this body.
    setLookAndFeel(nullptr);
}

juce::Point<int> EditorWindow::screenPointOf(juce::Component& c) const
{
    return screenPointOf(c, c.getLocalBounds().getCentre());
}

juce::Point<int> EditorWindow::screenPointOf(juce::Component& c, juce::Point<int> local) const
{
    // Uses only c's own position, so any component on screen works, not just children of this
    // window.
    return c.localPointToGlobal(local);
}

// Compares by pointer and keeps the parent's child order.
juce::Array<juce::Component*> newChildren(juce::Component& parent,
                                          std::initializer_list<juce::Component*> known)
{
    juce::Array<juce::Component*> found;
    for (auto* child : parent.getChildren())
        if (std::find(known.begin(), known.end(), child) == known.end())
            found.add(child);
    return found;
}

} // namespace veltrano::test
