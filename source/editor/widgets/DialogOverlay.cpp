/*
 * Shows queued questions and messages one at a time over the editor. ask and tell append a Request
 * to a deque, and only the front entry is ever shown; showFirst runs when the queue goes from
 * empty to one entry and after each answer. layOut computes the scale, the fonts, the box and the
 * button positions from the overlay's size and the front request, and paint draws only what layOut
 * prepared. OK, Cancel, Return and Escape all lead to answer, which removes the front entry before
 * running its callback.
 */
#include "editor/widgets/DialogOverlay.h"
#include "state/JuceCompat.h"

#include <cmath>

namespace veltrano
{

DialogOverlay::Button::Button(DialogOverlay& ownerToUse, const juce::String& text,
                              bool isDefaultAnswer)
    : juce::Button(text)
    , owner(ownerToUse)
    , isDefault(isDefaultAnswer)
{
    setButtonText(text);
    // The overlay keeps the keyboard focus, so Return and Escape always reach it.
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

void DialogOverlay::Button::paintButton(juce::Graphics& g, bool isHighlighted, bool isDown)
{
    // The scale that layOut set sizes the button's corners, outline and font.
    owner.laf.drawDialogButton(g, getLocalBounds().toFloat(), getButtonText(), isDefault,
                               isHighlighted, isDown, owner.scale);
}

DialogOverlay::DialogOverlay(pluginLookAndFeel& lookAndFeel)
    : laf(lookAndFeel)
{
    setName("dialogOverlay");
    // The veil takes the clicks meant for the pedal beneath.
    setInterceptsMouseClicks(true, true);
    setWantsKeyboardFocus(true);
    // Both buttons are children from the start; showFirst hides Cancel for a message.
    addAndMakeVisible(okButton);
    addAndMakeVisible(cancelButton);
    okButton.onClick = [this]
    {
        answer(true);
    };
    cancelButton.onClick = [this]
    {
        answer(false);
    };
    setVisible(false);
}

DialogOverlay::~DialogOverlay() = default;

void DialogOverlay::ask(const juce::String& title, const juce::String& message,
                        std::function<void(bool)> onAnswer)
{
    add({title, message, std::move(onAnswer), true});
}

void DialogOverlay::tell(const juce::String& title, const juce::String& message)
{
    add({title, message, {}, false});
}

void DialogOverlay::add(Request request)
{
    requests.push_back(std::move(request));
    // Only the request that makes the queue non-empty is shown at once; later ones wait until
    // answer removes those ahead of them.
    if (requests.size() == 1)
        showFirst();
}

void DialogOverlay::showFirst()
{
    if (requests.empty())
    {
        setVisible(false);
        return;
    }
    cancelButton.setVisible(requests.front().isQuestion);
    // Resized to the whole parent on each showing, so the veil covers the editor even if it
    // changed size while the overlay was hidden.
    if (auto* parent = getParentComponent())
        setBounds(parent->getLocalBounds());
    layOut();
    setVisible(true);
    // toFront(true) also takes the keyboard focus, so Return and Escape reach keyPressed.
    toFront(true);
    repaint();
}

void DialogOverlay::answer(bool confirmed)
{
    // A key pressed while nothing is asked does nothing.
    if (requests.empty())
        return;
    // The callback is moved out before pop_front destroys the request, and the next request is
    // shown before the callback runs, so a question the callback asks joins the end of the queue.
    auto onAnswer = std::move(requests.front().onAnswer);
    requests.pop_front();
    showFirst();
    // Last: the answer may ask the next question.
    if (onAnswer)
        onAnswer(confirmed);
}

juce::String DialogOverlay::getTitle() const
{
    return requests.empty() ? juce::String() : requests.front().title;
}

juce::String DialogOverlay::getMessage() const
{
    return requests.empty() ? juce::String() : requests.front().message;
}

juce::Rectangle<float> DialogOverlay::getTextBounds() const
{
    // Both arrangements are already in overlay coordinates, because layOut moved them into the
    // box.
    return titleText.getBoundingBox(0, -1, true).getUnion(messageText.getBoundingBox(0, -1, true));
}

void DialogOverlay::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds(parent->getLocalBounds());
}

void DialogOverlay::resized()
{
    layOut();
}

void DialogOverlay::layOut()
{
    // The scale is updated even with an empty queue, so the buttons always paint at the current
    // size.
    scale = pluginLookAndFeel::uniformScale(getLocalBounds());
    titleText.clear();
    messageText.clear();
    if (requests.empty())
        return;

    const auto s = scale;
    const auto titleFont = laf.getDialogTitleFont(s), messageFont = laf.getDialogMessageFont(s),
               buttonFont = laf.getDialogButtonFont(s);
    // At scale 1 these are 18, 10 and 12; rounding puts the box edges on whole pixels.
    const float pad = std::round(18.0f * s), gap = std::round(10.0f * s);
    const float buttonGap = std::round(12.0f * s);
    // Wide enough for the buttons side by side at any font size, never wider than the editor.
    const float buttonW = std::ceil(std::max(86.0f * s, textWidth(buttonFont, "Cancel") * 1.8f));
    const float buttonH = std::ceil(std::max(28.0f * s, buttonFont.getHeight() * 1.9f));
    // At scale 1 in a 700-wide editor: max(400, 2 x 86 + 12 + 36) = 400, and the cap 700 - 36 =
    // 664 leaves it at 400.
    const float boxW =
        std::min(std::round(std::max(400.0f * s, 2.0f * buttonW + buttonGap + 2.0f * pad)),
                 (float)getWidth() - 2.0f * pad);
    const float textW = boxW - 2.0f * pad;

    const auto& request = requests.front();
    // The baseline at the ascent puts the top of the first line at y 0; moveRangeOfGlyphs later
    // shifts it into the box.
    titleText.addJustifiedText(titleFont, request.title, 0.0f, titleFont.getAscent(), textW,
                               juce::Justification::centred);
    messageText.addJustifiedText(messageFont, request.message, 0.0f, messageFont.getAscent(), textW,
                                 juce::Justification::centred);
    const auto heightOf = [](const juce::GlyphArrangement& text, const juce::Font& font)
    {
        // An empty text has an empty bounding box, so each block is still given at least one line
        // of height.
        return std::max(std::ceil(text.getBoundingBox(0, -1, true).getBottom()),
                        std::ceil(font.getHeight()));
    };
    const float titleH = heightOf(titleText, titleFont);
    const float messageH = heightOf(messageText, messageFont);
    const float boxH = pad + titleH + gap + messageH + pad + buttonH + pad;

    // Centred in the overlay, then clamped so that a box taller than the editor starts at its top
    // edge instead of above it.
    box = juce::Rectangle<int>((int)boxW, (int)boxH).withCentre(getLocalBounds().getCentre());
    box.setY(std::max(0, box.getY()));
    const auto left = (float)box.getX() + pad, top = (float)box.getY() + pad;
    titleText.moveRangeOfGlyphs(0, -1, left, top);
    messageText.moveRangeOfGlyphs(0, -1, left, top + titleH + gap);

    // OK left of Cancel, or alone in the middle.
    const int buttonY = (int)(top + titleH + gap + messageH + pad);
    const int w = (int)buttonW, h = (int)buttonH;
    if (request.isQuestion)
    {
        const int both = 2 * w + (int)buttonGap;
        // Centres the pair, OK and Cancel with the gap between them, on the box.
        okButton.setBounds(box.getCentreX() - both / 2, buttonY, w, h);
        cancelButton.setBounds(okButton.getRight() + (int)buttonGap, buttonY, w, h);
    }
    else
    {
        okButton.setBounds(box.getCentreX() - w / 2, buttonY, w, h);
    }
}

void DialogOverlay::paint(juce::Graphics& g)
{
    laf.drawDialogVeil(g, getLocalBounds().toFloat());
    if (requests.empty())
        return;
    laf.drawDialogBox(g, box.toFloat(), scale);
    g.setColour(laf.findColour(juce::PopupMenu::textColourId));
    titleText.draw(g);
    messageText.draw(g);
}

bool DialogOverlay::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        answer(false);
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        answer(true);
        return true;
    }
    // Other keys are left to JUCE's usual key handling.
    return false;
}

} // namespace veltrano
