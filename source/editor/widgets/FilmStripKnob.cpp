#include "editor/widgets/FilmStripKnob.h"

#include "editor/widgets/LockMenu.h"
#include "state/JuceCompat.h"

namespace veltrano
{

// The value bubble: the knob's text in the look-and-feel's slider pop-up font, its margins and
// its distance from the knob in proportion to the font.
class FilmStripKnob::KnobPopupDisplayComponent : public juce::BubbleComponent, public juce::Timer
{
public:
    explicit KnobPopupDisplayComponent(FilmStripKnob& knob)
        : owner(knob)
        , font(knob.getLookAndFeel().getSliderPopupFont(knob))
    {
        setAlwaysOnTop(true);
        setAllowedPlacement(knob.getLookAndFeel().getSliderPopupPlacement(knob));
        setLookAndFeel(&knob.getLookAndFeel());
        // The bubble sits next to the knob; taking the pointer would make the knob lose it.
        setInterceptsMouseClicks(false, false);
    }

    ~KnobPopupDisplayComponent() override { setLookAndFeel(nullptr); }

    void getContentSize(int& w, int& h) override
    {
        w = (int)std::ceil(textWidth(font, text) + font.getHeight() * 1.5f);
        h = (int)(font.getHeight() * 1.6f);
    }

    void paintContent(juce::Graphics& g, int w, int h) override
    {
        g.setFont(font);
        g.setColour(owner.findColour(juce::TooltipWindow::textColourId, true));
        g.drawFittedText(text, juce::Rectangle<int>(w, h), juce::Justification::centred, 1);
    }

    void timerCallback() override
    {
        stopTimer();
        // Deletes this bubble: nothing may follow.
        owner.deleteBubble();
    }

    FilmStripKnob& owner;
    juce::Font font = defaultFont(14.0f);
    juce::String text;
};

FilmStripKnob::FilmStripKnob(juce::Image image, RK_NewFloatParameter* boundParameter, int frames)
    : parameterIndex(boundParameter != nullptr ? boundParameter->getParameterIndex() : 0)
    , numFrames(frames)
    , parameter(boundParameter)
    , strip(std::move(image))
    , scaledStrip(strip, frames, false)
{
    frameWidth = scaledStrip.getFrameWidth();
    frameHeight = scaledStrip.getFrameHeight();
    setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // Only the value changes the picture.
    setRepaintsOnMouseActivity(false);
    addKeyListener(this);
    setWantsKeyboardFocus(true);
}

FilmStripKnob::~FilmStripKnob()
{
    stopTimer();
    popup.reset();
    removeKeyListener(this);
}

ScaledFilmStrip& FilmStripKnob::currentStrip()
{
    // The layout fields are public; follow them if they were changed after construction.
    if (numFrames != scaledStrip.getNumFrames() || horizontalStrip != scaledStrip.isHorizontal())
    {
        scaledStrip.setLayout(numFrames, horizontalStrip);
        frameWidth = scaledStrip.getFrameWidth();
        frameHeight = scaledStrip.getFrameHeight();
    }
    return scaledStrip;
}

int FilmStripKnob::frameIndexFor(double value) const
{
    return filmStripFrameFor(*this, value, numFrames);
}

void FilmStripKnob::paint(juce::Graphics& g)
{
    currentStrip().drawFrame(g, frameIndexFor(getValue()), getWidth(), getHeight());
}

double FilmStripKnob::getValueFromText(const juce::String& text)
{
    return parameter != nullptr ? parameter->getValueForText(text) : text.getDoubleValue();
}

juce::String FilmStripKnob::getTextFromValue(double value)
{
    if (getNumDecimalPlacesToDisplay() >= 1 && parameter != nullptr)
        return parameter->getText((float)value, 2);
    return juce::String(juce::roundToInt(value)) + getTextValueSuffix();
}

bool FilmStripKnob::keyPressed(const juce::KeyPress&, juce::Component*)
{
    return false;
}

juce::Component* FilmStripKnob::getValueBubble() const
{
    return popup.get();
}

juce::String FilmStripKnob::getValueBubbleText() const
{
    return popup != nullptr ? popup->text : juce::String();
}

void FilmStripKnob::showBubble()
{
    if (ownedByEditor)
    {
        popup = std::make_unique<KnobPopupDisplayComponent>(*this);
        if (editor != nullptr)
            editor->addChildComponent(*popup);
        else
            popup->addToDesktop(0);
        popup->setVisible(true);
    }
    updateBubble();
}

void FilmStripKnob::updateBubble()
{
    if (popup == nullptr)
        return;
    popup->text = getTextFromValue(getValue());
    const auto gap = popup->font.getHeight();
    popup->setPosition(this, juce::roundToInt(gap * 1.25f), juce::roundToInt(gap * 0.8f));
    popup->repaint();
}

void FilmStripKnob::deleteBubble()
{
    popup.reset();
}

void FilmStripKnob::mouseEnter(const juce::MouseEvent&)
{
    help.pointerEntered();
    startTimer(500);
}

void FilmStripKnob::timerCallback()
{
    stopTimer();
    showBubble();
}

void FilmStripKnob::mouseExit(const juce::MouseEvent&)
{
    help.pointerLeft();
    deleteBubble();
    stopTimer();
}

void FilmStripKnob::mouseDown(const juce::MouseEvent& e)
{
    // Turning the knob needs no explanation any more.
    help.hide();
    if (e.mods.isPopupMenu())
    {
        if (lockable)
        {
            showLockMenu(*this);
            return;
        }
    }
    else if (e.mods.isLeftButtonDown())
    {
        showBubble();
    }
    juce::Slider::mouseDown(e);
    // An alt-click has just reset the value.
    updateBubble();
}

void FilmStripKnob::mouseDoubleClick(const juce::MouseEvent& e)
{
    // Two quick clicks for the lock menu are no request to reset the value.
    if (e.mods.isPopupMenu() && lockable)
        return;
    juce::Slider::mouseDoubleClick(e);
    updateBubble();
}

void FilmStripKnob::mouseDrag(const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseDrag(e);
    // After the drag, so the bubble shows the value just set rather than the one before.
    updateBubble();
}

void FilmStripKnob::mouseUp(const juce::MouseEvent& e)
{
    if (popup != nullptr)
        popup->startTimer(300);
    juce::Slider::mouseUp(e);
}

void FilmStripKnob::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    showBubble();
    if (popup != nullptr)
        popup->startTimer(300);
    juce::Slider::mouseWheelMove(e, wheel);
    // The bubble shows the value after the step.
    updateBubble();
}

} // namespace veltrano
