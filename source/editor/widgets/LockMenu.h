#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrano
{

// The lock menu of a control bound to a lockable parameter: "Lock parameter" toggles the
// control's `locked`, "Unlock All" sets its `unlockAllRequest`; the editor's timer hands both to
// the processor. Asynchronous, and dropped if the control is deleted first.
template <class Control>
void showLockMenu(Control& control)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&control.getLookAndFeel());
    menu.addSeparator();
    menu.addItem(1, "Lock parameter", true, control.locked);
    menu.addItem(2, "Unlock All");

    void (*chosen)(int, Control*) = [](int result, Control* target)
    {
        if (target == nullptr)
            return;
        if (result == 1)
            target->locked = !target->locked;
        else if (result == 2)
            target->unlockAllRequest = true;
    };
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&control),
                       juce::ModalCallbackFunction::forComponent(chosen, &control));
}

} // namespace veltrano
