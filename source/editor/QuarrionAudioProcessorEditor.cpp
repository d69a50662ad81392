#include "editor/QuarrionAudioProcessorEditor.h"
#include "state/JuceCompat.h"

#include "about/WebLinks.h"
#include "editor/ParameterRandomiser.h"
#include "resources/Resources.h"

namespace veltrano
{

namespace
{
const juce::Colour transparent{0x00000000};

juce::String glyph(juce::juce_wchar codePoint)
{
    return juce::String::charToString(codePoint);
}

// Every layout coordinate is computed in float and truncated at setBounds.
void place(juce::Component& c, float x, float y, float w, float h)
{
    c.setBounds((int)x, (int)y, (int)w, (int)h);
}

// The main display's user area, where the window may grow; a machine without one keeps the
// largest menu size as the limit.
juce::Rectangle<int> mainDisplayArea()
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;
    return {QuarrionAudioProcessorEditor::bigWidth, QuarrionAudioProcessorEditor::bigHeight};
}
// The saved size when the limits allow it (also the exact menu sizes, which are not quite
// 7:6); otherwise the largest 7:6 size within them, so a damaged or foreign session can neither
// open a window too large to allocate nor one too small to use.
juce::Point<int> openingSize(int savedWidth, int savedHeight,
                             const juce::ComponentBoundsConstrainer& limits)
{
    const int minW = limits.getMinimumWidth(), maxW = limits.getMaximumWidth();
    const int minH = limits.getMinimumHeight(), maxH = limits.getMaximumHeight();
    if (savedWidth >= minW && savedWidth <= maxW && savedHeight >= minH && savedHeight <= maxH)
        return {savedWidth, savedHeight};

    const double aspect = (double)QuarrionAudioProcessorEditor::baseWidth /
                          (double)QuarrionAudioProcessorEditor::baseHeight;
    const int width = juce::jlimit(minW, maxW, juce::jmin(savedWidth, (int)(maxH * aspect)));
    return {width, juce::jlimit(minH, maxH, juce::roundToInt(width / aspect))};
}

// The mean colour of an image's outermost pixels: what the space around it is filled with.
juce::Colour averageEdgeColour(const juce::Image& image)
{
    const int w = image.getWidth(), h = image.getHeight();
    if (w <= 0 || h <= 0)
        return juce::Colour(0xff171819);
    double r = 0, g = 0, b = 0;
    int n = 0;
    auto add = [&](int x, int y)
    {
        const auto c = image.getPixelAt(x, y);
        r += c.getFloatRed();
        g += c.getFloatGreen();
        b += c.getFloatBlue();
        ++n;
    };
    for (int x = 0; x < w; ++x)
    {
        add(x, 0);
        add(x, h - 1);
    }
    for (int y = 0; y < h; ++y)
    {
        add(0, y);
        add(w - 1, y);
    }
    return juce::Colour::fromFloatRGBA((float)(r / n), (float)(g / n), (float)(b / n), 1.0f);
}
} // namespace

QuarrionAudioProcessorEditor::QuarrionAudioProcessorEditor(const EditorContext& context)
    : juce::AudioProcessorEditor(context.processor)
    , instance(context.instance)
    , presets(context.presets)
    , settings(context.settings)
    , newsfeed(context.newsfeed)
    , state(context.instance.editorState())
{
    randomGenerator.setSeedRandomly();

    editorLookAndFeel = std::make_unique<pluginLookAndFeel>(this);
    const auto panelAlpha = panelColour.withAlpha((juce::uint8)0xd9);
    const auto textAlpha = textColour.withAlpha((juce::uint8)0xd9);
    editorLookAndFeel->setColour(juce::PopupMenu::backgroundColourId, panelAlpha);
    editorLookAndFeel->setColour(juce::PopupMenu::textColourId, textColour);
    editorLookAndFeel->setColour(juce::PopupMenu::highlightedBackgroundColourId, textColour);
    editorLookAndFeel->setColour(juce::PopupMenu::highlightedTextColourId, panelAlpha);
    editorLookAndFeel->setColour(juce::BubbleComponent::backgroundColourId, panelAlpha);
    editorLookAndFeel->setColour(juce::BubbleComponent::outlineColourId, textAlpha);
    editorLookAndFeel->setColour(juce::TooltipWindow::textColourId, textAlpha);
    editorLookAndFeel->setColour(juce::TextEditor::highlightColourId, juce::Colour(0xffdedddd));
    editorLookAndFeel->setColour(juce::TextEditor::outlineColourId, juce::Colour(0xff313030));
    setLookAndFeel(editorLookAndFeel.get());

    // The logo menu lies invisibly over the logo. The about and link entries join the size
    // sub-menu with their own work.
    addAndMakeVisible(logoMenu);
    logoMenu.addListener(this);
    logoMenu.setEditableText(false);
    logoMenu.setLookAndFeel(editorLookAndFeel.get());
    for (auto id : {juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                    juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId})
        logoMenu.setColour(id, transparent);
    logoMenu.setColour(juce::ComboBox::textColourId, textColour);
    weblinks::addLinkAndAboutItems(logoMenu);
    logoMenu.getRootMenu()->addSeparator();
    logoMenu.addItem("Settings", settingsMenuId);
    logoMenu.getRootMenu()->addSeparator();
    {
        juce::PopupMenu sizeMenu;
        sizeMenu.addItem(smallSizeId, "Small");
        sizeMenu.addItem(defaultSizeId, "Default");
        sizeMenu.addItem(bigSizeId, "Big");
        logoMenu.getRootMenu()->addSubMenu("Size", sizeMenu);
    }

    auto makeTextButton = [this](const char* name, const juce::String& text, juce::Font font)
    {
        auto button = std::make_unique<RK_TextButton>(textColour, textColour);
        button->setName(name);
        button->setButtonText(text);
        button->setFont(font);
        button->setClickingTogglesState(true);
        button->addListener(this);
        return button;
    };
    const auto icons = fontOf(iconFont(), 18.0f);
    prevButton = makeTextButton("prevButton", glyph(0xf0d9), icons.withHeight(18.0f));
    nextButton = makeTextButton("nextButton", glyph(0xf0da), icons.withHeight(18.0f));
    saveButton = makeTextButton("saveButton", glyph(0xf0c7), icons.withHeight(16.0f));
    delButton = makeTextButton("delButton", glyph(0xf00d), icons.withHeight(16.0f));
    randButton = makeTextButton("randButton", glyph(0xf074), icons.withHeight(15.0f));
    resetButton = makeTextButton("resetButton", glyph(0xf01e), icons.withHeight(15.0f));
    hqButton = makeTextButton("hqButton", "HQ", fontOf(textFontBold(), 15.0f));
    hqButton->buttonLookAndFeel.setColour(juce::TextButton::textColourOnId, textColour);
    hqButton->buttonLookAndFeel.setColour(juce::TextButton::textColourOffId,
                                          textColour.withAlpha((juce::uint8)0x80));
    for (auto* b : {prevButton.get(), nextButton.get(), saveButton.get(), delButton.get(),
                    randButton.get(), resetButton.get(), hqButton.get()})
        addAndMakeVisible(*b);

    // The preset menu lists the preset folder and shows the instance's preset without loading
    // it; the store updates it after a save, delete or reset while this editor is open.
    addAndMakeVisible(presetMenu);
    presetMenu.addListener(this);
    presetMenu.setEditableText(false);
    presetMenu.setJustificationType(juce::Justification::centred);
    presetMenu.setLookAndFeel(editorLookAndFeel.get());
    for (auto id : {juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                    juce::ComboBox::buttonColourId})
        presetMenu.setColour(id, transparent);
    presetMenu.setColour(juce::ComboBox::arrowColourId, juce::Colour(0xffececec));
    presetMenu.setColour(juce::ComboBox::textColourId, textColour);
    presetMenu.setTextWhenNothingSelected("Default");
    presetMenu.refreshList(settings.presetsPath);
    presets.setMenu(&presetMenu);
    presetMenu.selectOnOpen(presets, state.presetName, state.presetModified.load());
    followRestoredState();

    addAndMakeVisible(pluginVersionLabel);
    pluginVersionLabel.setText(juce::String("v") + JucePlugin_VersionString,
                               juce::dontSendNotification);
    pluginVersionLabel.setJustificationType(juce::Justification::centred);
    pluginVersionLabel.setLookAndFeel(editorLookAndFeel.get());
    pluginVersionLabel.setColour(juce::Label::textColourId, textColour);

    // The news icon, shown while the instance has the newsfeed switched on.
    newsfeedIcon = std::make_unique<RK_NewsFeedComponent>();
    newsfeedIcon->setName("newsfeedIcon");
    newsfeedIcon->glyphColour = textColour;
    addChildComponent(*newsfeedIcon);
    newsfeedIcon->setVisible(state.newsfeedEnabled.load());

    backgroundImage = loadImage(resources::background());
    surroundColour = averageEdgeColour(backgroundImage);
    pedalImage = loadImage(resources::pedalBody());
    addAndMakeVisible(pedalView);
    pedalView.setName("Plugin BG");

    const auto knobStrip = loadImage(resources::knobStrip());
    auto makeKnob = [&](const char* name, int index)
    {
        auto& parameter = instance.parameter(index);
        auto knob = std::make_unique<FilmStripKnob>(knobStrip, &parameter);
        addAndMakeVisible(*knob);
        knob->setName(name);
        knob->setSliderStyle(juce::Slider::RotaryVerticalDrag);
        knob->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        knob->setTextValueSuffix({});
        knob->editor = this;
        knob->ownedByEditor = true;
        knob->setLookAndFeel(editorLookAndFeel.get());
        knob->setRange(0.0, 1.0, 0.0);
        knob->setDoubleClickReturnValue(true, parameter.getDefaultValue(),
                                        juce::ModifierKeys::altModifier);
        knob->setAlpha(1.0f);
        filmKnobs.add(knob.get());
        return knob;
    };
    gainSlider = makeKnob("gainSlider", gainIndex);
    bassSlider = makeKnob("bassSlider", bassIndex);
    midSlider = makeKnob("midSlider", contourIndex);
    trebleSlider = makeKnob("trebleSlider", trebleIndex);
    volumeSlider = makeKnob("volumeSlider", volumeIndex);

    powerLed =
        std::make_unique<RK_Animation>(loadImage(resources::ledStrip()), resources::ledFrames);
    addAndMakeVisible(*powerLed);
    powerLed->setName("powerLed");
    powerLed->setSliderStyle(juce::Slider::RotaryVerticalDrag);
    powerLed->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    powerLed->setRange(0.0, 1.0, 0.0);
    powerLed->setAlpha(1.0f);
    animations.add(powerLed.get());

    addAndMakeVisible(powerSwitch);
    powerSwitch.setName("powerSwitch");
    powerSwitch.setImages(true, true, true, loadImage(resources::footswitchUp()), 1.0f, transparent,
                          {}, 1.0f, transparent, loadImage(resources::footswitchDown()), 1.0f,
                          transparent, 0.0f);
    powerSwitch.addListener(this);
    powerSwitch.setClickingTogglesState(false);
    powerSwitch.setAlpha(1.0f);
    imageButtons.add(&powerSwitch);

    const juce::Colour knobBackground((juce::uint8)(textColour.getRed() * 0.7142857f),
                                      (juce::uint8)(textColour.getGreen() * 0.7142857f),
                                      (juce::uint8)(textColour.getBlue() * 0.7142857f),
                                      (juce::uint8)0xcc);
    auto setUpCaption = [this](RK_ResizableLabel& label, const char* text)
    {
        addAndMakeVisible(label);
        label.setName(juce::String(text).toLowerCase() + "Label");
        label.setText(text, juce::dontSendNotification);
        label.setJustificationType(juce::Justification::centred);
        label.setColour(juce::Label::textColourId, textColour);
    };
    auto makeColourKnob = [&](const char* name, int index)
    {
        auto& parameter = instance.parameter(index);
        auto knob = std::make_unique<RK_ColorKnob>(knobBackground, textColour, &parameter);
        addAndMakeVisible(*knob);
        knob->setName(name);
        knob->addListener(this);
        knob->setRange(0.0, 1.0, 0.0);
        knob->setDoubleClickReturnValue(true, parameter.getDefaultValue(),
                                        juce::ModifierKeys::altModifier);
        return knob;
    };
    setUpCaption(inLabel, "IN");
    inKnob = makeColourKnob("inKnob", inputGainIndex);
    setUpCaption(outLabel, "OUT");
    outKnob = makeColourKnob("outKnob", outputGainIndex);
    setUpCaption(mixLabel, "MIX");
    mixKnob = makeColourKnob("mixKnob", mixIndex);
    setUpCaption(gateLabel, "GATE");
    gateKnob = makeColourKnob("gateKnob", gateIndex);

    // Each control bound to its parameter: the knobs followed as the user turns them, POWER shown
    // by the LED and written by the footswitch, HQ shown and written by its button.
    auto showOn = [](juce::Slider& slider)
    {
        return [&slider](const RK_NewFloatParameter& p)
        {
            slider.setValue(p.getValue(), juce::dontSendNotification);
        };
    };
    for (auto* knob : filmKnobs)
        bind(knob->parameterIndex, showOn(*knob)).follow(*knob);
    for (const auto& [knob, index] : {std::pair{inKnob.get(), inputGainIndex},
                                      {outKnob.get(), outputGainIndex},
                                      {mixKnob.get(), mixIndex},
                                      {gateKnob.get(), gateIndex}})
        bind(index, showOn(*knob)).follow(*knob);
    powerBinding = &bind(powerIndex, showOn(*powerLed));
    // The processor runs HQ for any value but 0 (clamped, a non-number counting as the default),
    // so the button shows "on" by the same rule.
    hqBinding =
        &bind(hqIndex, [this](const RK_NewFloatParameter& p)
              { hqButton->setToggleState(p.getRealValue() != 0.0f, juce::dontSendNotification); });

    setUpCaption(typeLabel, "TYPE");
    addAndMakeVisible(circuitMenu);
    circuitMenu.addListener(this);
    circuitMenu.setEditableText(false);
    circuitMenu.setJustificationType(juce::Justification::centred);
    circuitMenu.setLookAndFeel(editorLookAndFeel.get());
    for (auto id : {juce::ComboBox::backgroundColourId, juce::ComboBox::buttonColourId,
                    juce::ComboBox::arrowColourId})
        circuitMenu.setColour(id, transparent);
    circuitMenu.setColour(juce::ComboBox::textColourId, textColour);
    circuitMenu.setColour(juce::ComboBox::outlineColourId, textColour);
    const auto& circuitType = parameterTable[circuitTypeIndex];
    for (int i = 0; i < circuitType.numChoices; ++i)
        circuitMenu.addItem(circuitType.choices[i], i + 1);
    // TYPE shows the parameter, not the circuit the audio thread last switched to: without audio
    // running the two differ, and choosing the circuit shown would then change nothing.
    circuitBinding = &bind(circuitTypeIndex,
                           [this](const RK_NewFloatParameter& p) {
                               circuitMenu.setSelectedId(juce::roundToInt(p.getRealValue()) + 1,
                                                         juce::dontSendNotification);
                           });

    // The five knobs and the footswitch can be locked (a right-click), so that preset loads and
    // the random button leave them alone. Each lock shows the instance's, mirrored on the tick,
    // and tells it of the user's changes.
    for (auto* knob : filmKnobs)
        knob->lockable = parameterTable[(size_t)knob->parameterIndex].lockable;
    powerSwitch.parameterIndex = powerIndex;
    powerSwitch.lockable = parameterTable[powerIndex].lockable;
    auto bindLock = [this](ControlLock& lock, int index)
    {
        lock.locked = state.lockFlags[(size_t)index].load() != 0;
        lock.onLockChanged = [this, index](bool locked)
        {
            state.lockFlags[(size_t)index].store(locked ? 1 : 0);
        };
        lock.onUnlockAll = [this]
        {
            unlockAll();
        };
    };
    for (auto* knob : filmKnobs)
        bindLock(knob->lock, knob->parameterIndex);
    for (auto* button : imageButtons)
        bindLock(button->lock, button->parameterIndex);

    setUpHelp();

    dialogOverlay = std::make_unique<DialogOverlay>(*editorLookAndFeel);
    addChildComponent(*dialogOverlay);
    presets.setDialogSurface(dialogOverlay.get());
    settingsWindow.settingsGui.showMessage =
        [this](const juce::String& title, const juce::String& message)
    {
        dialogOverlay->tell(title, message);
    };

    // The about panel covers the pedal when it opens; hidden until then.
    aboutPanel.setName("aboutPanel");
    addChildComponent(aboutPanel);

    resizeCorner = std::make_unique<RK_ResizableCornerComponent>(this, &sizeConstrainer);
    addAndMakeVisible(*resizeCorner);
    resizeCorner->designWidth = baseWidth;
    resizeCorner->designHeight = baseHeight;
    resizeCorner->setAlpha(0.0f);

    const auto display = mainDisplayArea();
    sizeConstrainer.setSizeLimits(smallWidth, smallHeight,
                                  juce::jmax(smallWidth, display.getWidth()),
                                  juce::jmax(smallHeight, display.getHeight()));
    sizeConstrainer.setFixedAspectRatio((double)((float)baseWidth / (float)baseHeight));

    const auto opening =
        openingSize(state.savedEditorWidth.load(), state.savedEditorHeight.load(), sizeConstrainer);
    setSize(opening.x, opening.y);
    setConstrainer(&sizeConstrainer);

    // The first picture already shows the instance's values, not the controls' defaults.
    mirrorParameters();
    startTimer(timerIntervalMs);
}

QuarrionAudioProcessorEditor::~QuarrionAudioProcessorEditor()
{
    stopTimer();
    setLookAndFeel(nullptr);
    // Dialogs still open update no menu once this editor is gone, and ask no more here.
    presets.setMenu(nullptr);
    presets.setDialogSurface(nullptr);
}

//==============================================================================
void QuarrionAudioProcessorEditor::updateLayoutScale()
{
    // Hosts may impose any shape: the design keeps its proportions at the largest scale that
    // fits, centred, and the background fills what is left.
    const float w = (float)getWidth(), h = (float)getHeight();
    scale = std::min(w / (float)baseWidth, h / (float)baseHeight);
    // On whole pixels, so images land on the pixel grid as they do at 7:6.
    origin = {std::floor((w - (float)baseWidth * scale) * 0.5f),
              std::floor((h - (float)baseHeight * scale) * 0.5f)};
}

void QuarrionAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(surroundColour);

    // The background carries the pedal's shadow and the cables to its jacks, so it keeps the
    // design's scale and place. Where the window is wider or taller than the design, its edges
    // fade into the plain colour around it.
    const auto backgroundScale = (float)(scale * imageScale * 1.12);
    g.drawImageTransformed(
        backgroundImage,
        juce::AffineTransform::scale(backgroundScale).translated(origin.x, origin.y));
    const juce::Rectangle<float> drawn(origin.x, origin.y,
                                       (float)backgroundImage.getWidth() * backgroundScale,
                                       (float)backgroundImage.getHeight() * backgroundScale);
    const float fade = 40.0f * scale;
    const auto clear = surroundColour.withAlpha(0.0f);
    auto fadeEdge = [&](juce::Point<float> from, juce::Point<float> to, juce::Rectangle<float> area)
    {
        g.setGradientFill(juce::ColourGradient(surroundColour, from, clear, to, false));
        g.fillRect(area);
    };
    if (drawn.getX() > 0.0f)
        fadeEdge(drawn.getTopLeft(), drawn.getTopLeft().translated(fade, 0.0f),
                 drawn.withWidth(fade));
    if (drawn.getRight() < (float)getWidth())
        fadeEdge(drawn.getTopRight(), drawn.getTopRight().translated(-fade, 0.0f),
                 drawn.withTrimmedLeft(drawn.getWidth() - fade));
    if (drawn.getY() > 0.0f)
        fadeEdge(drawn.getTopLeft(), drawn.getTopLeft().translated(0.0f, fade),
                 drawn.withHeight(fade));
    if (drawn.getBottom() < (float)getHeight())
        fadeEdge(drawn.getBottomLeft(), drawn.getBottomLeft().translated(0.0f, -fade),
                 drawn.withTrimmedTop(drawn.getHeight() - fade));

    if (auto logo = createMakerLogo())
    {
        logo->replaceColour(juce::Colours::black, textColour);
        logo->draw(g, 1.0f,
                   juce::AffineTransform::scale(0.12f * scale)
                       .translated(origin.x + 10.0f * scale, origin.y + 10.0f * scale));
    }
}

void QuarrionAudioProcessorEditor::resized()
{
    updateLayoutScale();
    const float s = scale;
    const float left = origin.x, top = origin.y;
    // A place in the design's 700 x 600 space, in window coordinates.
    auto at = [&](juce::Component& c, float x, float y, float width, float height)
    {
        place(c, left + x * s, top + y * s, width * s, height * s);
    };

    // The about panel: the whole window.
    aboutPanel.setBounds(getLocalBounds());

    // The text of the preset name, the version and the circuit, at the design's scale.
    editorLookAndFeel->setTextFont(presetMenu,
                                   fontOf(textFontRegular(), std::max(14.0f * s, 10.0f)));
    editorLookAndFeel->setTextFont(pluginVersionLabel,
                                   fontOf(textFontRegular(), std::max(9.0f * s, 5.0f)));
    editorLookAndFeel->setTextFont(circuitMenu, fontOf(textFontBold(), std::max(10.0f * s, 6.0f)));
    setHelpFont(fontOf(textFontRegular(), std::max(12.0f * s, 10.0f)));

    at(logoMenu, 10, 10, 103, 29);

    // The preset bar hangs off the preset menu: square buttons of its height, HQ, random and
    // reset to its left, previous just left of it, next, save and delete to its right.
    at(presetMenu, 350 - 225 * 0.5f, 6, 225, 27);
    const auto menu = presetMenu.getBounds();
    const int side = menu.getHeight();
    const auto icons = fontOf(iconFont(), 18.0f), bold = fontOf(textFontBold(), 15.0f);
    prevButton->setFont(icons.withHeight(18 * s));
    nextButton->setFont(icons.withHeight(18 * s));
    saveButton->setFont(icons.withHeight(14 * s));
    delButton->setFont(icons.withHeight(14 * s));
    resetButton->setFont(icons.withHeight(12 * s));
    randButton->setFont(icons.withHeight(12 * s));
    hqButton->setFont(bold.withHeight(12 * s));
    prevButton->setBounds(menu.getX() - side, menu.getY(), side, side);
    nextButton->setBounds(menu.getRight(), menu.getY(), side, side);
    saveButton->setBounds(nextButton->getRight(), menu.getY(), side, side);
    delButton->setBounds(saveButton->getRight(), menu.getY(), side, side);
    resetButton->setBounds(prevButton->getX() - prevButton->getWidth(), menu.getY(), side, side);
    randButton->setBounds(resetButton->getX() - resetButton->getWidth(), menu.getY(), side, side);
    hqButton->setBounds(randButton->getX() - randButton->getWidth(), (int)((float)menu.getY() - s),
                        side, side);

    // The news icon just right of delete.
    if (state.newsfeedEnabled.load())
    {
        newsfeedIcon->scaleX = s;
        newsfeedIcon->scaleY = s;
        place(*newsfeedIcon, (float)delButton->getRight() - 10 * s, top, 40 * s, 40 * s);
    }

    place(pluginVersionLabel, (float)delButton->getRight() + 20 * s, (float)menu.getY() + 19 * s,
          248 * s, (float)side);
    // Centred in the editor's own coordinates: its position in its parent plays no part.
    pluginVersionLabel.setTopLeftPosition(getWidth() / 2 - pluginVersionLabel.getWidth() / 2,
                                          pluginVersionLabel.getY());

    pedalView.setImage(pedalImage, s * 0.5f);
    pedalView.setSize((int)(764 * s * 0.5f), (int)(1015 * 0.5f * s));
    pedalView.setTopLeftPosition(getWidth() / 2 - pedalView.getWidth() / 2,
                                 getHeight() / 2 - pedalView.getHeight() / 2);

    const float knobX[] = {180, 250, 321, 391, 460};
    for (int i = 0; i < filmKnobs.size(); ++i)
    {
        auto* knob = filmKnobs[i];
        at(*knob, knobX[i], 95, (float)knob->frameWidth * 0.5f, (float)knob->frameHeight * 0.5f);
    }

    at(*powerLed, 338, 283, 45 * 0.5f, 45 * 0.5f);
    at(powerSwitch, 319, 349, 113 * 0.5f, 100 * 0.5f);

    // The bottom row: TYPE, GATE, IN, OUT, MIX, each with its control under it.
    const auto captionFont = fontOf(textFontRegular(), juce::jlimit(0.1f, 10000.0f, 12 * s))
                                 .withExtraKerningFactor(0.1f);
    for (auto* label : {&inLabel, &outLabel, &mixLabel, &gateLabel, &typeLabel})
        label->setFont(captionFont);
    const float captionW = 55 * s, captionH = 12 * s;
    at(inLabel, 350 - 28, 558, 55, 12);
    const float rowY = (float)inLabel.getY();
    place(gateLabel, (float)(inLabel.getX() - inLabel.getWidth()), rowY, captionW, captionH);
    place(typeLabel, (float)(gateLabel.getX() - gateLabel.getWidth()), rowY, captionW, captionH);
    place(outLabel, (float)inLabel.getRight(), rowY, captionW, captionH);
    place(mixLabel, (float)outLabel.getRight(), rowY, captionW, captionH);

    const float controlY = (float)inLabel.getBottom() + 3 * s;
    auto underCaption = [&](const juce::Label& caption, float controlWidth)
    {
        return (float)caption.getX() + captionW * 0.5f - 1 - controlWidth * 0.5f;
    };
    place(*gateKnob, underCaption(gateLabel, 17 * s), controlY, 17 * s, 17 * s);
    place(*inKnob, underCaption(inLabel, 17 * s), controlY, 17 * s, 17 * s);
    place(*outKnob, underCaption(outLabel, 17 * s), controlY, 17 * s, 17 * s);
    place(*mixKnob, underCaption(mixLabel, 17 * s), controlY, 17 * s, 17 * s);
    place(circuitMenu, underCaption(typeLabel, 60 * s), controlY, 60 * s, 17 * s);

    // The window's own corner, wherever the design ends.
    place(*resizeCorner, (float)getWidth() - 12 * s, (float)getHeight() - 12 * s, 12 * s, 12 * s);

    state.savedEditorWidth.store(getWidth());
    state.savedEditorHeight.store(getHeight());
}

//==============================================================================
void QuarrionAudioProcessorEditor::timerCallback()
{
    if (newsfeedIcon->takeNewsFrom(newsfeed, newsApplied, newsReadWritten))
        repaint();
    mirrorParameters();
}

void QuarrionAudioProcessorEditor::unlockAll()
{
    for (auto& flag : state.lockFlags)
        flag.store(0);
    for (auto* knob : filmKnobs)
        knob->lock.locked = false;
    for (auto* button : imageButtons)
        button->lock.locked = false;
}

void QuarrionAudioProcessorEditor::setUpHelp()
{
    const juce::String lockHint = " (right-click to lock)";
    auto help = [](auto& widget, const juce::String& text)
    {
        widget.helpText = text;
        widget.helpEnabled = true;
    };
    help(*gainSlider, "Gain: drive into the clipping diodes" + lockHint);
    help(*bassSlider, "Bass: the low end" + lockHint);
    help(*midSlider, "Contour: scoops or lifts the mids" + lockHint);
    help(*trebleSlider, "Treble: the top end and bite" + lockHint);
    help(*volumeSlider, "Volume: the pedal's output level" + lockHint);
    help(powerSwitch, "On / off" + lockHint);
    help(*inKnob, "Input level into the pedal");
    help(*outKnob, "Output level after the pedal");
    help(*mixKnob, "Mix of the pedal with the dry signal");
    help(*gateKnob, "Noise gate threshold");
    help(circuitMenu, "Circuit variant");
    help(presetMenu, "Choose a preset");
    help(*prevButton, "Previous preset");
    help(*nextButton, "Next preset");
    help(*saveButton, "Save as a preset");
    help(*delButton, "Delete this preset");
    help(*randButton, "Random settings; locked controls are kept");
    help(*resetButton, "Reload this preset from its file");
    help(*hqButton, "HQ: oversampling, less aliasing, more CPU");
}

void QuarrionAudioProcessorEditor::setHelpFont(const juce::Font& font)
{
    for (auto* knob : filmKnobs)
        knob->helpFont = font;
    for (auto* knob : {inKnob.get(), outKnob.get(), mixKnob.get(), gateKnob.get()})
        knob->helpFont = font;
    for (auto* button : {prevButton.get(), nextButton.get(), saveButton.get(), delButton.get(),
                         randButton.get(), resetButton.get(), hqButton.get()})
        button->helpFont = font;
    powerSwitch.helpFont = font;
    circuitMenu.helpFont = font;
    presetMenu.helpFont = font;
}

void QuarrionAudioProcessorEditor::followRestoredState()
{
    // A host state names its preset: shown as on opening, and compared with that file.
    if (presets.takeRestoredState(
            PresetSelection::entryAt(presetMenu.getPresetPaths(), presetMenu.getCurrentIndex())))
        presetMenu.selectOnOpen(presets, state.presetName, false);
}

void QuarrionAudioProcessorEditor::mirrorParameters()
{
    followRestoredState();
    // Locks change with a restored session too.
    for (auto* knob : filmKnobs)
        knob->lock.locked = state.lockFlags[(size_t)knob->parameterIndex].load() != 0;
    for (auto* button : imageButtons)
        button->lock.locked = state.lockFlags[(size_t)button->parameterIndex].load() != 0;
    for (const auto& binding : bindings)
        binding->mirror();

    auto caption = [](RK_ResizableLabel& label, const RK_ColorKnob& knob, const char* word)
    {
        const auto text = knob.showValue ? knob.parameter->getText(knob.parameter->getValue(), 2)
                                         : juce::String(word);
        label.setText(text, juce::dontSendNotification);
    };
    caption(gateLabel, *gateKnob, "GATE");
    caption(inLabel, *inKnob, "IN");
    caption(outLabel, *outKnob, "OUT");
    caption(mixLabel, *mixKnob, "MIX");

    // Whoever changed a value (this editor, the host's controls, automation), the mark follows.
    presetMenu.setModified(presets.refreshModified());
}

//==============================================================================
RK_ColorKnob* QuarrionAudioProcessorEditor::asColourKnob(juce::Slider* slider) const
{
    for (auto* knob : {inKnob.get(), outKnob.get(), mixKnob.get(), gateKnob.get()})
        if (slider == knob)
            return knob;
    return nullptr;
}

void QuarrionAudioProcessorEditor::markPresetModified()
{
    presetMenu.setModified(presets.refreshModified());
}

ParameterBinding& QuarrionAudioProcessorEditor::bind(int parameterIndex,
                                                     ParameterBinding::Show show)
{
    bindings.push_back(std::make_unique<ParameterBinding>(
        instance, parameterIndex, [this] { markPresetModified(); }, std::move(show)));
    return *bindings.back();
}

// The bindings write the colour knobs' values; the editor shows each value in its caption while
// it changes.
void QuarrionAudioProcessorEditor::sliderValueChanged(juce::Slider* slider)
{
    if (auto* knob = asColourKnob(slider))
    {
        knob->showValue = true;
        knob->startTimer(300);
    }
}

void QuarrionAudioProcessorEditor::sliderDragStarted(juce::Slider* slider)
{
    sliderValueChanged(slider);
}

void QuarrionAudioProcessorEditor::comboBoxChanged(juce::ComboBox* box)
{
    if (box == &logoMenu)
    {
        chooseSize(logoMenu.getSelectedId());
        if (logoMenu.getSelectedId() == weblinks::aboutId)
            aboutPanel.setVisible(true);
        if (logoMenu.getSelectedId() == settingsMenuId)
            settingsWindow.open();
        weblinks::openLink(logoMenu.getSelectedId());
        // Back to showing no selection; the second call this causes has id 0 and does nothing.
        logoMenu.setSelectedId(0, juce::sendNotificationAsync);
    }
    else if (box == &circuitMenu)
    {
        const int id = circuitMenu.getSelectedId();
        if (id <= 0)
            return;
        circuitBinding->set(instance.parameter(circuitTypeIndex).toNormalised((float)(id - 1)));
    }
    else if (box == &presetMenu)
    {
        presetMenu.selectionChanged(presets);
    }
}

void QuarrionAudioProcessorEditor::chooseSize(int menuId)
{
    // Exact sizes, past the constrainer: "Small" is not quite 7:6.
    switch (menuId)
    {
    case smallSizeId:
        setSize(smallWidth, smallHeight);
        break;
    case defaultSizeId:
        setSize(baseWidth, baseHeight);
        break;
    case bigSizeId:
        setSize(bigWidth, bigHeight);
        break;
    default:
        break;
    }
}

void QuarrionAudioProcessorEditor::buttonClicked(juce::Button* button)
{
    if (button == prevButton.get())
        presetMenu.selectPrevious();
    else if (button == nextButton.get())
        presetMenu.selectNext();
    else if (button == saveButton.get())
        presets.savePresetAs();
    else if (button == delButton.get())
        presets.deleteCurrentPreset();
    else if (button == resetButton.get())
        presets.resetCurrentPreset();
    else if (button == randButton.get())
    {
        randomiseParameters(instance, randomGenerator);
        markPresetModified();
    }
    else if (button == &powerSwitch)
        powerBinding->set(instance.parameter(powerIndex).getValue() == 0.0f ? 1.0f : 0.0f);
    else if (button == hqButton.get())
        hqBinding->set(hqButton->getToggleState() ? 1.0f : 0.0f);
}

} // namespace veltrano
