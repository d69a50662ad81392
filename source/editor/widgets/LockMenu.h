#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace veltrano
{

// The lock of a control bound to a lockable parameter: whether it is shown locked, and whom the
// control tells when the user changes it. The editor sets `locked` from the instance and listens.
struct ControlLock
{
    bool locked = false;
    std::function<void(bool locked)> onLockChanged;
    std::function<void()> onUnlockAll;

    // "Lock parameter": the control's lock toggled.
    void toggle()
    {
        locked = !locked;
        if (onLockChanged)
            onLockChanged(locked);
    }

    // "Unlock All": every control's lock, which the listener clears.
    void unlockAll()
    {
        if (onUnlockAll)
            onUnlockAll();
    }
};

// The lock menu of a control with a `lock` (a ControlLock). Asynchronous, and dropped if the
// control is deleted first.
template <class Control>
void showLockMenu(Control& control)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&control.getLookAndFeel());
    menu.addSeparator();
    menu.addItem(1, "Lock parameter", true, control.lock.locked);
    menu.addItem(2, "Unlock All");

    void (*chosen)(int, Control*) = [](int result, Control* target)
    {
        if (target == nullptr)
            return;
        if (result == 1)
            target->lock.toggle();
        else if (result == 2)
            target->lock.unlockAll();
    };
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&control),
                       juce::ModalCallbackFunction::forComponent(chosen, &control));
}

} // namespace veltrano
