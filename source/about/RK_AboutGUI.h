#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrano
{

// The about box: the maker's logo, the product's name, version and build, a short text, the
// rights notice and a close button that hides the panel around it.
class RK_AboutGUI : public juce::Component, public juce::Button::Listener
{
public:
    RK_AboutGUI();
    ~RK_AboutGUI() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;

    static const juce::String buildTag;
    static juce::String versionText();
    static juce::String productText();

    juce::TextEditor contentBox{"contentBox"};
    juce::Label titleLabel;
    juce::Label versionLabel{"versionLabel"};
    juce::Label footerLabel{"footerLabel"};
    juce::TextButton closeButton;

private:
    juce::Image logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RK_AboutGUI)
};

} // namespace veltrano
