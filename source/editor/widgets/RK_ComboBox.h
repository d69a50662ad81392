#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/widgets/HelpBubble.h"
#include "state/JuceCompat.h"

namespace veltrano
{

// A combo box whose selection keys never change, with an optional help bubble.
class RK_ComboBox : public juce::ComboBox
{
public:
    explicit RK_ComboBox(const juce::String& name = {});
    ~RK_ComboBox() override;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    bool keyPressed(const juce::KeyPress&) override;

    // The help bubble if it is shown, else nullptr.
    juce::Component* getHelpBubble() const;

    juce::String helpText;
    bool helpEnabled = false;
    juce::Font helpFont = defaultFont(12.0f);

private:
    HelpBubbleHover help{*this, helpEnabled, helpText, helpFont, juce::BubbleComponent::below};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RK_ComboBox)
};

} // namespace veltrano
