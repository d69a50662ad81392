#pragma once

#include "editor/lookandfeel/pluginLookAndFeel.h"
#include "presets/PresetDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>

namespace veltrano
{

// The pedal's own questions and messages, inside the editor rather than in desktop windows of
// their own (which plug-in hosts handle badly): a veil over the whole editor that takes every
// click, and a box in its middle with a title, a message and OK and Cancel (OK alone for a
// message), drawn by the editor's look-and-feel at the editor's scale. Return answers OK,
// Escape Cancel. Questions asked while one is open wait their turn; those still waiting when
// the overlay goes are dropped unanswered. Hidden while nothing is asked.
class DialogOverlay : public juce::Component, public DialogSurface
{
public:
    explicit DialogOverlay(pluginLookAndFeel& lookAndFeel);
    ~DialogOverlay() override;

    void ask(const juce::String& title, const juce::String& message,
             std::function<void(bool)> onAnswer) override;
    void tell(const juce::String& title, const juce::String& message) override;

    // What is shown: the box in this component, its title and message (empty while hidden).
    juce::Rectangle<int> getBoxBounds() const noexcept { return box; }
    juce::String getTitle() const;
    juce::String getMessage() const;
    // Where the title and the message are drawn, together.
    juce::Rectangle<float> getTextBounds() const;

    void paint(juce::Graphics&) override;
    void resized() override;
    void parentSizeChanged() override;
    bool keyPressed(const juce::KeyPress&) override;

    class Button : public juce::Button
    {
    public:
        Button(DialogOverlay& owner, const juce::String& text, bool isDefault);
        void paintButton(juce::Graphics&, bool isHighlighted, bool isDown) override;

    private:
        DialogOverlay& owner;
        const bool isDefault;
    };

    Button okButton{*this, "OK", true};
    Button cancelButton{*this, "Cancel", false};

private:
    struct Request
    {
        juce::String title, message;
        // Empty for a message.
        std::function<void(bool)> onAnswer;
        bool isQuestion;
    };

    void add(Request request);
    void showFirst();
    void layOut();
    void answer(bool confirmed);

    pluginLookAndFeel& laf;
    std::deque<Request> requests;
    float scale = 1.0f;
    juce::Rectangle<int> box;
    juce::GlyphArrangement titleText, messageText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DialogOverlay)
};

} // namespace veltrano
