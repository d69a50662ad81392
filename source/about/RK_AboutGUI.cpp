/*
 * Builds the about box. Labels show the name, the version and a footer, a read-only multi-line
 * text box shows the product text, a transparent "x" button closes it, and the logo is painted
 * centred at the top. The constructor styles and adds every child, and resized then places them
 * top-down from fixed offsets. The close button hides the parent component, not this one, so the
 * whole panel that holds the box goes away. The listener added in the constructor is removed in
 * the destructor.
 */
#include "about/RK_AboutGUI.h"
#include "state/JuceCompat.h"

#include "resources/Resources.h"

namespace veltrano
{

const juce::String RK_AboutGUI::buildTag{"b0007.5f56edb"};

// Two lines: "v" plus the plug-in version, then the build tag in brackets on the next line.
juce::String RK_AboutGUI::versionText()
{
    return "v" + juce::String(JucePlugin_VersionString) + "\r\n(" + buildTag + ")";
}

juce::String RK_AboutGUI::productText()
{
    return "Analog modeled british distortion pedal.\r\n"
           "\r\n"
           "Concept, DSP, programming and GUI: the Veltrano team.\r\n"
           "\r\n"
           "Read the end-user licence terms and get support at www.veltrano.example.";
}

RK_AboutGUI::RK_AboutGUI()
{
    const auto white = juce::Colour(0xffffffff);
    // Shared by the three labels: font, centred white text, editing colours, and adding each label
    // as a visible child.
    const auto styleLabel = [&](juce::Label& label, juce::Font font)
    {
        label.setFont(font);
        label.setJustificationType(juce::Justification::centred);
        label.setColour(juce::Label::textColourId, white);
        label.setColour(juce::Label::textWhenEditingColourId, juce::Colour(0xff000000));
        label.setColour(juce::Label::backgroundWhenEditingColourId, juce::Colour(0x00000000));
        addAndMakeVisible(label);
    };

    styleLabel(titleLabel, defaultFont(12.0f, juce::Font::bold));
    titleLabel.setText("Quarrion", juce::dontSendNotification);
    styleLabel(versionLabel, defaultFont(10.0f, juce::Font::plain));
    versionLabel.setText(versionText(), juce::dontSendNotification);

    // Multi-line with word wrap, so the product text wraps to the box's width.
    contentBox.setMultiLine(true, true);
    contentBox.setReadOnly(true);
    contentBox.setColour(juce::TextEditor::textColourId, white);
    // Fully transparent background and outlines, so the grey fill from paint shows through.
    contentBox.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
    contentBox.setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00000000));
    contentBox.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0x00000000));
    contentBox.setText(productText(), false);
    addAndMakeVisible(contentBox);

    styleLabel(footerLabel, defaultFont(10.0f, juce::Font::plain));
    footerLabel.setText(juce::CharPointer_UTF8("\xc2\xa9 Veltrano. All rights reserved."),
                        juce::dontSendNotification);

    closeButton.setButtonText("x");
    // Transparent button fill; only the white "x" shows.
    closeButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0x00000000));
    closeButton.setColour(juce::TextButton::textColourOffId, white);
    closeButton.setColour(juce::TextButton::textColourOnId, white);
    closeButton.addListener(this);
    addAndMakeVisible(closeButton);

    logo = loadImage(resources::aboutLogo());
}

RK_AboutGUI::~RK_AboutGUI()
{
    closeButton.removeListener(this);
}

void RK_AboutGUI::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff393a3c));
    // Centres horizontally with integer division: for a width of 285 and a 200-pixel logo, x = 142
    // - 100 = 42.
    g.drawImageAt(logo, getWidth() / 2 - logo.getWidth() / 2, 10);
}

void RK_AboutGUI::resized()
{
    const auto w = getWidth();
    titleLabel.setBounds(0, 50, w, 15);
    // Title at y 50 puts the version at 68; the text box then starts at 68 + 25 + 25 = 118 and
    // ends at 278, above the footer fixed at 320.
    versionLabel.setBounds(0, titleLabel.getY() + 18, w, 25);
    contentBox.setBounds(3, versionLabel.getBottom() + 25, w - 3, 160);
    footerLabel.setBounds(0, 320, w, 15);
    closeButton.setBounds(w - 25, 0, 24, 24);
}

void RK_AboutGUI::buttonClicked(juce::Button* button)
{
    // Does nothing if the box has no parent.
    if (button == &closeButton)
        if (auto* panel = getParentComponent())
            panel->setVisible(false);
}

} // namespace veltrano
