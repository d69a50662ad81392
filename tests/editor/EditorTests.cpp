// The pedal editor in a real window: its pictures, layout, parameter mirror, the controls that
// write to the host, the randomiser, and its size through the host state.

#include "editor/EditorWindowSupport.h"
#include "support/HostGestureListener.h"

#include "editor/ParameterRandomiser.h"
#include "editor/QuarrionAudioProcessorEditor.h"
#include "processor/QuarrionAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <thread>

using namespace veltrano;
using veltrano::test::findChild;
using veltrano::test::pumpMessages;

namespace
{

class EditorWindow : public ::testing::Test
{
protected:
    ~EditorWindow() override { close(); }

    // Without a window the layout is the editor's alone: no size the display hands back later.
    void open(int width = 700, int height = 600, bool onDesktop = true)
    {
        processor->savedEditorWidth = width;
        processor->savedEditorHeight = height;
        test::X11::get().parkPointer(1279, 1023);
        editor.reset(dynamic_cast<QuarrionAudioProcessorEditor*>(processor->createEditor()));
        ASSERT_NE(editor, nullptr);
        if (!onDesktop)
            return;
        test::showOnDesktop(*editor, 20);
    }

    void close()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
        editor.reset();
    }

    template <typename T>
    T& child(const char* name)
    {
        return test::childNamed<T>(*editor, name);
    }

    RK_NewFloatParameter& parameter(int index) { return processor->parameter(index); }

    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<QuarrionAudioProcessor> processor = std::make_unique<QuarrionAudioProcessor>();
    std::unique_ptr<QuarrionAudioProcessorEditor> editor;
};

//==============================================================================
// Pictures of the whole editor against committed references. QUARRION_RECORD_REFERENCE=1
// writes them anew (and skips the comparison); a missing reference fails.

// Room for a few pixels of rasterising difference (same JUCE and FreeType as the Debian build); a
// control moved by two pixels or a small icon appearing is outside it.
const test::PictureTolerance editorTolerance{24, 0.00002, 0.02};

class EditorPicture : public EditorWindow, public ::testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P(EditorPicture, MatchesItsReference)
{
    const auto [width, height] = GetParam();
    open(width, height);
    ASSERT_EQ(editor->getWidth(), width);
    ASSERT_EQ(editor->getHeight(), height);

    const auto picture = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f)
                             .convertedToFormat(juce::Image::RGB);
    test::expectMatchesReference(picture, juce::File(QUARRION_EDITOR_REFERENCE_DIR),
                                 "editor_" + juce::String(width) + "x" + juce::String(height),
                                 editorTolerance);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EditorPicture,
                         ::testing::Values(std::make_pair(700, 600), std::make_pair(466, 400),
                                           std::make_pair(1050, 900),
                                           // A shape a host imposes without asking.
                                           std::make_pair(1000, 650)));

TEST(EditorPictureComparison, SeesAKnobMovedByTwoPixelsAndAMissingIcon)
{
    juce::ScopedJuceInitialiser_GUI gui;
    QuarrionAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    const auto before = editor->createComponentSnapshot(editor->getLocalBounds());
    auto* knob = findChild<juce::Component>(*editor, "gainSlider");
    ASSERT_NE(knob, nullptr);
    knob->setTopLeftPosition(knob->getX() + 2, knob->getY());
    const auto after = editor->createComponentSnapshot(editor->getLocalBounds());
    auto accepted = [&](const juce::Image& drawn)
    {
        return editorTolerance.accepts(test::compareImages(drawn, before, editorTolerance.channel));
    };
    EXPECT_FALSE(accepted(after));
    EXPECT_TRUE(accepted(before));

    // The news bell hidden: a 14-pixel glyph.
    knob->setTopLeftPosition(knob->getX() - 2, knob->getY());
    auto* bell = findChild<juce::Component>(*editor, "newsfeedIcon");
    ASSERT_NE(bell, nullptr);
    bell->setVisible(false);
    EXPECT_FALSE(accepted(editor->createComponentSnapshot(editor->getLocalBounds())));
}

//==============================================================================
// Layout: the design numbers at three sizes (every coordinate truncated at setBounds).

struct LayoutCase
{
    int width, height;
    const char* name;
    juce::Rectangle<int> bounds;
};

class EditorLayout : public EditorWindow, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(EditorLayout, PlacesControlsAtTheirDesignPositions)
{
    const auto entry = GetParam();
    open(entry.width, entry.height, false);
    EXPECT_EQ(child<juce::Component>(entry.name).getBounds(), entry.bounds) << entry.name;
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, EditorLayout,
    ::testing::Values(
        // 1050 x 900 is scale 1.5: knobs at 270, 375, 481, 586, 690, the preset menu 337 wide.
        LayoutCase{1050, 900, "gainSlider", {270, 142, 92, 88}},
        LayoutCase{1050, 900, "bassSlider", {375, 142, 92, 88}},
        LayoutCase{1050, 900, "midSlider", {481, 142, 92, 88}},
        LayoutCase{1050, 900, "trebleSlider", {586, 142, 92, 88}},
        LayoutCase{1050, 900, "volumeSlider", {690, 142, 92, 88}},
        LayoutCase{1050, 900, "presetMenu", {356, 9, 337, 40}},
        LayoutCase{1050, 900, "hqButton", {196, 7, 40, 40}},
        LayoutCase{1050, 900, "delButton", {773, 9, 40, 40}},
        // The design size: the bar reads HQ, random, reset, previous, menu, next, save, delete.
        LayoutCase{700, 600, "presetMenu", {237, 6, 225, 27}},
        LayoutCase{700, 600, "hqButton", {129, 5, 27, 27}},
        LayoutCase{700, 600, "randButton", {156, 6, 27, 27}},
        LayoutCase{700, 600, "resetButton", {183, 6, 27, 27}},
        LayoutCase{700, 600, "prevButton", {210, 6, 27, 27}},
        LayoutCase{700, 600, "nextButton", {462, 6, 27, 27}},
        LayoutCase{700, 600, "saveButton", {489, 6, 27, 27}},
        LayoutCase{700, 600, "delButton", {516, 6, 27, 27}},
        LayoutCase{700, 600, "pluginVersion", {226, 25, 248, 27}},
        LayoutCase{700, 600, "logoMenu", {10, 10, 103, 29}},
        LayoutCase{700, 600, "Plugin BG", {159, 47, 382, 507}},
        LayoutCase{700, 600, "gainSlider", {180, 95, 61, 59}},
        LayoutCase{700, 600, "powerLed", {338, 283, 22, 22}},
        LayoutCase{700, 600, "powerSwitch", {319, 349, 56, 50}},
        // The bottom row: TYPE, GATE, IN, OUT, MIX, IN just left of the centre.
        LayoutCase{700, 600, "typeLabel", {212, 558, 55, 12}},
        LayoutCase{700, 600, "gateLabel", {267, 558, 55, 12}},
        LayoutCase{700, 600, "inLabel", {322, 558, 55, 12}},
        LayoutCase{700, 600, "outLabel", {377, 558, 55, 12}},
        LayoutCase{700, 600, "mixLabel", {432, 558, 55, 12}},
        LayoutCase{700, 600, "inKnob", {340, 573, 17, 17}},
        LayoutCase{700, 600, "circuitMenu", {208, 573, 60, 17}},
        // The smallest size, a little taller than 7:6: scale 0.6657, the width's.
        LayoutCase{466, 400, "gainSlider", {119, 63, 40, 39}},
        LayoutCase{466, 400, "presetMenu", {158, 3, 149, 17}},
        LayoutCase{466, 400, "inLabel", {214, 371, 36, 7}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info)
    {
        return juce::String(info.param.name).removeCharacters(" ").toStdString() + "_" +
               std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

TEST_F(EditorWindow, PresetBarAndLogoMenuAreComplete)
{
    open();

    // Without presets the preset menu shows its empty text; every button of the bar is there.
    EXPECT_EQ(child<juce::ComboBox>("presetMenu").getText(), "");
    for (auto* visible : {"prevButton", "nextButton", "saveButton", "delButton", "randButton",
                          "resetButton", "hqButton"})
        EXPECT_TRUE(child<juce::Component>(visible).isVisible()) << visible;

    // The logo menu holds the web links, "About", "Settings" and the size choices.
    auto& logo = child<juce::ComboBox>("logoMenu");
    juce::Array<int> ids;
    for (juce::PopupMenu::MenuItemIterator it(*logo.getRootMenu(), true); it.next();)
        if (it.getItem().itemID != 0)
            ids.add(it.getItem().itemID);
    EXPECT_EQ(ids, juce::Array<int>({1, 2, 100, 101, 102, 103, 4, 5, 203, 204, 205}));
}

//==============================================================================
// The 50 ms mirror: host-side changes reach the controls within two ticks, without
// notifications back to the host.

TEST_F(EditorWindow, MirrorsHostChangesWithinTwoTicks)
{
    open();
    test::HostGestureListener host;
    processor->addListener(&host);

    parameter(gainIndex).setValue(0.8f);
    parameter(mixIndex).setValue(0.25f);
    parameter(powerIndex).setValue(0.0f);
    parameter(circuitTypeIndex).setValue(parameter(circuitTypeIndex).toNormalised(2.0f));
    pumpMessages(2 * QuarrionAudioProcessorEditor::timerIntervalMs + 40);

    EXPECT_DOUBLE_EQ(child<juce::Slider>("gainSlider").getValue(), 0.8f);
    EXPECT_DOUBLE_EQ(child<juce::Slider>("mixKnob").getValue(), 0.25f);
    EXPECT_DOUBLE_EQ(child<juce::Slider>("powerLed").getValue(), 0.0);
    EXPECT_EQ(child<juce::ComboBox>("circuitMenu").getSelectedId(), 3);
    // Mirroring writes nothing back.
    EXPECT_TRUE(host.changes.empty());
    EXPECT_TRUE(host.begins.empty());
    processor->removeListener(&host);
}

// Without audio the circuit the audio thread last switched to stays behind the parameter: the
// controls show the parameters, from the first picture on, and any circuit can be chosen.
TEST_F(EditorWindow, ControlsShowTheParametersOnAnInstanceThatNeverPlayed)
{
    QuarrionAudioProcessor source;
    const std::pair<int, float> values[] = {{gainIndex, 0.9f},  {volumeIndex, 0.2f},
                                            {gateIndex, 0.7f},  {mixIndex, 0.3f},
                                            {powerIndex, 0.0f}, {hqIndex, 1.0f}};
    for (const auto& [index, value] : values)
        source.parameter(index).setValue(value);
    source.setCircuitTypeIndex(2.0f);
    juce::MemoryBlock saved;
    source.getStateInformation(saved);
    processor->setStateInformation(saved.getData(), (int)saved.getSize());

    open();
    ASSERT_EQ(processor->circuitIndex.load(), 0) << "no block has been processed";
    EXPECT_DOUBLE_EQ(child<juce::Slider>("gainSlider").getValue(), 0.9f);
    EXPECT_DOUBLE_EQ(child<juce::Slider>("volumeSlider").getValue(), 0.2f);
    EXPECT_DOUBLE_EQ(child<juce::Slider>("gateKnob").getValue(), 0.7f);
    EXPECT_DOUBLE_EQ(child<juce::Slider>("mixKnob").getValue(), 0.3f);
    EXPECT_DOUBLE_EQ(child<juce::Slider>("powerLed").getValue(), 0.0);
    EXPECT_TRUE(child<juce::Button>("hqButton").getToggleState());
    auto& type = child<juce::ComboBox>("circuitMenu");
    EXPECT_EQ(type.getSelectedId(), 3);

    // Every circuit a document sets is shown, and every one can be chosen, including the one the
    // audio thread still plays.
    for (int index : {1, 0, 2})
    {
        processor->setCircuitTypeIndex((float)index);
        pumpMessages(2 * QuarrionAudioProcessorEditor::timerIntervalMs + 40);
        EXPECT_EQ(type.getSelectedId(), index + 1) << index;
    }
    for (int id : {1, 3, 2})
    {
        type.setSelectedId(id, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(parameter(circuitTypeIndex).getRealValue(), (float)(id - 1)) << id;
    }
}

TEST_F(EditorWindow, HqButtonShowsOnWheneverTheProcessorRunsHq)
{
    open();
    auto& hq = child<juce::Button>("hqButton");
    // The processor runs HQ for any value but 0; a value that is not a number counts as the
    // default, off.
    const std::pair<float, bool> cases[] = {
        {0.0f, false}, {0.3f, true}, {0.5f, true}, {1.0f, true}, {std::nanf(""), false}};
    for (const auto& [value, on] : cases)
    {
        parameter(hqIndex).setValue(value);
        // The next ticks show it; a busy machine may delay them.
        pumpMessages(2 * QuarrionAudioProcessorEditor::timerIntervalMs + 40);
        EXPECT_TRUE(test::pumpUntil([&] { return hq.getToggleState() == on; }, 3000)) << value;

        juce::AudioBuffer<float> buffer(2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor->prepareToPlay(44100.0, 64);
        processor->processBlock(buffer, midi);
        EXPECT_EQ(processor->isHqActive(), on) << value;
    }
}

TEST_F(EditorWindow, ColourKnobCaptionShowsTheValueWhileItChanges)
{
    open();
    auto& in = child<juce::Slider>("inKnob");
    auto& caption = child<juce::Label>("inLabel");
    in.setValue(0.75, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(parameter(inputGainIndex).getValue(), 0.75f);
    const auto valueText = parameter(inputGainIndex).getText(0.75f, 2);
    ASSERT_NE(valueText, "IN");
    EXPECT_TRUE(test::pumpUntil([&] { return caption.getText() == valueText; }, 3000))
        << caption.getText();
    // Back to the word once the knob's 300 ms have passed (generous: the machine may be busy).
    EXPECT_TRUE(test::pumpUntil([&] { return caption.getText() == "IN"; }, 3000))
        << caption.getText();
}

//==============================================================================
// Controls that write to the host: each write inside a begin/end gesture.

TEST_F(EditorWindow, KnobDragWritesInsideAGestureAndMarksThePresetModified)
{
    open();
    test::HostGestureListener host;
    processor->addListener(&host);

    test::dragSlider(child<juce::Slider>("gainSlider"), 0.9);

    EXPECT_FLOAT_EQ(parameter(gainIndex).getValue(), 0.9f);
    EXPECT_EQ(host.begins[gainIndex], 1);
    EXPECT_EQ(host.ends[gainIndex], 1);
    EXPECT_GE(host.changes[gainIndex], 1);
    EXPECT_TRUE(processor->presetModified.load());
    EXPECT_TRUE(child<juce::ComboBox>("presetMenu").getText().endsWith("*"));
    processor->removeListener(&host);
}

TEST_F(EditorWindow, SwitchesAndCircuitMenuWriteWithGestures)
{
    open();
    test::HostGestureListener host;
    processor->addListener(&host);

    // The footswitch: on only from exactly 0, off from anything else.
    const std::pair<float, float> presses[] = {{1.0f, 0.0f}, {0.4f, 0.0f}, {0.0f, 1.0f}};
    for (const auto& [from, to] : presses)
    {
        parameter(powerIndex).setValue(from);
        child<juce::Button>("powerSwitch").triggerClick();
        pumpMessages(10);
        EXPECT_EQ(parameter(powerIndex).getValue(), to) << from;
    }
    EXPECT_EQ(host.begins[powerIndex], 3);
    EXPECT_EQ(host.ends[powerIndex], 3);

    // The footswitch marks the preset modified while POWER differs from the preset's; HQ is no
    // part of a preset and never does.
    EXPECT_FALSE(processor->presetModified.load()) << "back to the preset's POWER";
    child<juce::Button>("powerSwitch").triggerClick();
    pumpMessages(10);
    EXPECT_TRUE(processor->presetModified.load());
    EXPECT_TRUE(child<juce::ComboBox>("presetMenu").getText().endsWith("*"));
    child<juce::Button>("powerSwitch").triggerClick();
    pumpMessages(10);
    EXPECT_FALSE(processor->presetModified.load());
    auto& hq = child<juce::Button>("hqButton");
    hq.triggerClick();
    pumpMessages(10);
    EXPECT_FALSE(processor->presetModified.load());
    EXPECT_EQ(parameter(hqIndex).getValue(), 1.0f);
    hq.triggerClick();
    pumpMessages(10);
    EXPECT_EQ(parameter(hqIndex).getValue(), 0.0f);
    EXPECT_EQ(host.begins[hqIndex], 2);
    EXPECT_EQ(host.ends[hqIndex], 2);

    child<juce::ComboBox>("circuitMenu").setSelectedId(3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(parameter(circuitTypeIndex).getRealValue(), 2.0f);
    EXPECT_EQ(host.begins[circuitTypeIndex], 1);
    EXPECT_EQ(host.ends[circuitTypeIndex], 1);
    processor->removeListener(&host);
}

//==============================================================================
// The randomiser.

TEST(Randomiser, PowerIsOffOrOnAndTheCircuitOneOfThree)
{
    // An instance runs a message-thread timer, as in every host.
    juce::ScopedJuceInitialiser_GUI gui;
    QuarrionAudioProcessor processor;
    const auto& power = processor.parameter(powerIndex);
    const auto& circuit = processor.parameter(circuitTypeIndex);
    const auto& gain = processor.parameter(gainIndex);

    const std::pair<float, float> powerCases[] = {
        {0.0f, 0.0f}, {0.49f, 0.0f}, {0.5f, 1.0f}, {0.99f, 1.0f}};
    for (const auto& [draw, expected] : powerCases)
        EXPECT_EQ(randomisedValue(powerIndex, draw, power), expected) << draw;

    const std::pair<float, float> circuitCases[] = {{0.0f, 0.0f},  {0.33f, 0.0f}, {0.34f, 1.0f},
                                                    {0.66f, 1.0f}, {0.67f, 2.0f}, {0.9999f, 2.0f}};
    for (const auto& [draw, index] : circuitCases)
        EXPECT_FLOAT_EQ(
            circuit.range.convertFrom0to1(randomisedValue(circuitTypeIndex, draw, circuit)), index)
            << draw;

    EXPECT_EQ(randomisedValue(gainIndex, 0.37f, gain), 0.37f);
}

TEST(Randomiser, LockedParametersDoNotChangeTheValuesDrawnForTheOthers)
{
    juce::ScopedJuceInitialiser_GUI gui;
    QuarrionAudioProcessor free, locked;
    locked.lockFlags[gainIndex] = 1;
    locked.lockFlags[contourIndex] = 1;
    const float lockedGain = locked.parameter(gainIndex).getValue();
    const float lockedContour = locked.parameter(contourIndex).getValue();

    juce::Random a(1234), b(1234);
    randomiseParameters(free, a);
    randomiseParameters(locked, b);

    EXPECT_EQ(locked.parameter(gainIndex).getValue(), lockedGain);
    EXPECT_EQ(locked.parameter(contourIndex).getValue(), lockedContour);
    EXPECT_NE(free.parameter(gainIndex).getValue(), lockedGain);
    for (int i = 0; i < numParameters; ++i)
    {
        if (i != gainIndex && i != contourIndex)
        {
            EXPECT_EQ(locked.parameter(i).getValue(), free.parameter(i).getValue()) << i;
        }
    }
}

TEST_F(EditorWindow, RandomButtonKeepsHqAndLockedKnobsAndStaysInRange)
{
    processor->lockFlags[bassIndex] = 1;
    parameter(hqIndex).setValue(0.0f);
    const float bass = parameter(bassIndex).getValue();
    open();
    test::HostGestureListener host;
    processor->addListener(&host);

    auto& button = child<juce::Button>("randButton");
    std::set<float> circuits, gains;
    for (int click = 0; click < 40; ++click)
    {
        button.triggerClick();
        pumpMessages(5);
        EXPECT_EQ(parameter(hqIndex).getValue(), 0.0f);
        EXPECT_EQ(parameter(bassIndex).getValue(), bass);
        const float power = parameter(powerIndex).getValue();
        EXPECT_TRUE(power == 0.0f || power == 1.0f) << power;
        const float circuit = parameter(circuitTypeIndex).getRealValue();
        EXPECT_TRUE(circuit == 0.0f || circuit == 1.0f || circuit == 2.0f) << circuit;
        circuits.insert(circuit);
        for (int i : {gainIndex, volumeIndex, inputGainIndex, mixIndex, gateIndex})
        {
            EXPECT_GE(parameter(i).getValue(), 0.0f);
            EXPECT_LE(parameter(i).getValue(), 1.0f);
        }
        gains.insert(parameter(gainIndex).getValue());
    }
    EXPECT_EQ(circuits.size(), 3u);
    EXPECT_GT(gains.size(), 30u);
    EXPECT_TRUE(processor->presetModified.load());
    EXPECT_EQ(host.begins[gainIndex], 40);
    EXPECT_EQ(host.ends[gainIndex], 40);
    EXPECT_EQ(host.begins.count(hqIndex), 0u);
    EXPECT_EQ(host.begins.count(bassIndex), 0u);
    processor->removeListener(&host);
}

TEST_F(EditorWindow, LocksTravelBetweenTheKnobsAndTheInstance)
{
    processor->lockFlags[trebleIndex] = 1;
    processor->lockFlags[powerIndex] = 1;
    open();
    auto& treble = child<FilmStripKnob>("trebleSlider");
    auto& gain = child<FilmStripKnob>("gainSlider");
    auto& footswitch = child<RK_ImageButton>("powerSwitch");
    EXPECT_TRUE(treble.lock.locked);
    EXPECT_TRUE(footswitch.lock.locked);
    EXPECT_FALSE(gain.lock.locked);

    // A knob's own lock (its menu's "Lock parameter") reaches the instance at once.
    gain.lock.toggle();
    EXPECT_EQ(processor->lockFlags[gainIndex].load(), 1);

    // "Unlock All" from any knob clears every knob and the footswitch.
    treble.lock.unlockAll();
    for (int index : {powerIndex, gainIndex, trebleIndex})
        EXPECT_EQ(processor->lockFlags[(size_t)index].load(), 0) << index;
    EXPECT_FALSE(gain.lock.locked || treble.lock.locked || footswitch.lock.locked);
}

// The lock menu is on for the five knobs and the footswitch; every control and preset-bar
// button explains itself when the pointer rests on it.
TEST_F(EditorWindow, LocksAndHoverHelpAreOnForTheirControls)
{
    open();
    for (const char* name :
         {"gainSlider", "bassSlider", "midSlider", "trebleSlider", "volumeSlider"})
        EXPECT_TRUE(child<FilmStripKnob>(name).lockable) << name;
    EXPECT_TRUE(child<RK_ImageButton>("powerSwitch").lockable);

    auto helpOf = [this](const juce::String& name) -> std::pair<bool, juce::String>
    {
        auto& c = test::childNamed<juce::Component>(*editor, name.toRawUTF8());
        if (auto* k = dynamic_cast<FilmStripKnob*>(&c))
            return {k->helpEnabled, k->helpText};
        if (auto* k = dynamic_cast<RK_ColorKnob*>(&c))
            return {k->helpEnabled, k->helpText};
        if (auto* b = dynamic_cast<RK_TextButton*>(&c))
            return {b->helpEnabled, b->helpText};
        if (auto* b = dynamic_cast<RK_ImageButton*>(&c))
            return {b->helpEnabled, b->helpText};
        if (auto* m = dynamic_cast<RK_ComboBox*>(&c))
            return {m->helpEnabled, m->helpText};
        return {false, {}};
    };
    for (const char* name :
         {"gainSlider", "bassSlider", "midSlider", "trebleSlider", "volumeSlider", "powerSwitch",
          "inKnob", "outKnob", "mixKnob", "gateKnob", "circuitMenu", "presetMenu", "prevButton",
          "nextButton", "saveButton", "delButton", "randButton", "resetButton", "hqButton"})
    {
        const auto [enabled, text] = helpOf(name);
        EXPECT_TRUE(enabled && text.isNotEmpty()) << name;
    }
    EXPECT_TRUE(helpOf("randButton").second.contains("locked"));

    // A real pointer resting on the random button brings its bubble, below it.
    auto& random = child<RK_TextButton>("randButton");
    const auto centre = random.getScreenBounds().getCentre();
    test::X11::get().parkPointer(centre.x, centre.y);
    ASSERT_TRUE(test::pumpUntil([&] { return random.getHelpBubble() != nullptr; }, 3000));
    EXPECT_GT(random.getHelpBubble()->getBounds().getCentreY(), random.getBottom());
    test::X11::get().parkPointer(1279, 1023);
    EXPECT_TRUE(test::pumpUntil([&] { return random.getHelpBubble() == nullptr; }, 3000));

    // A session restored while the editor is open brings its locks to the controls.
    QuarrionAudioProcessor source;
    source.lockFlags[volumeIndex] = 1;
    juce::MemoryBlock state;
    source.getStateInformation(state);
    processor->setStateInformation(state.getData(), (int)state.getSize());
    pumpMessages(2 * QuarrionAudioProcessorEditor::timerIntervalMs + 40);
    EXPECT_TRUE(child<FilmStripKnob>("volumeSlider").lock.locked);
    EXPECT_FALSE(child<FilmStripKnob>("gainSlider").lock.locked);
}

//==============================================================================
// Size: the menu's exact sizes, the constrainer, and the size kept in the host state.

TEST_F(EditorWindow, SizeMenuSetsExactSizesAndTheCornerKeepsSevenBySix)
{
    open();
    auto& logo = child<juce::ComboBox>("logoMenu");

    logo.setSelectedId(QuarrionAudioProcessorEditor::bigSizeId, juce::sendNotificationSync);
    EXPECT_EQ(editor->getBounds().getWidth(), 1050);
    EXPECT_EQ(editor->getBounds().getHeight(), 900);

    logo.setSelectedId(QuarrionAudioProcessorEditor::smallSizeId, juce::sendNotificationSync);
    EXPECT_EQ(editor->getWidth(), 466);
    EXPECT_EQ(editor->getHeight(), 400);
    EXPECT_EQ(processor->savedEditorWidth.load(), 466);
    EXPECT_EQ(processor->savedEditorHeight.load(), 400);
    pumpMessages(20);
    EXPECT_EQ(logo.getSelectedId(), 0) << "the menu shows no selection after a choice";

    // A corner drag goes through the constrainer: 466 x 400 up to the display, 7:6.
    const auto& constrainer = editor->getSizeConstrainer();
    EXPECT_EQ(editor->getConstrainer(), &constrainer);
    EXPECT_EQ(constrainer.getMinimumWidth(), 466);
    EXPECT_EQ(constrainer.getMinimumHeight(), 400);
    EXPECT_NEAR(constrainer.getFixedAspectRatio(), 700.0 / 600.0, 1e-6);
    auto dragged = editor->getBounds().withSize(600, 600);
    const_cast<juce::ComponentBoundsConstrainer&>(constrainer)
        .checkBounds(dragged, editor->getBounds(), {0, 0, 1280, 1024}, false, false, true, true);
    EXPECT_NEAR((double)dragged.getWidth() / dragged.getHeight(), 7.0 / 6.0, 0.01);
    dragged = editor->getBounds().withSize(100, 80);
    const_cast<juce::ComponentBoundsConstrainer&>(constrainer)
        .checkBounds(dragged, editor->getBounds(), {0, 0, 1280, 1024}, false, false, true, true);
    EXPECT_GE(dragged.getWidth(), 466);
    EXPECT_GE(dragged.getHeight(), 400);
}

// Hosts may give the editor any shape without asking its constrainer (as JUCE's VST3 wrapper
// passes on a host's onSize): the design then keeps one scale, centred, every control inside.
TEST_F(EditorWindow, AnyShapeAHostImposesKeepsOneScaleCentred)
{
    open(700, 600, false);
    std::map<juce::String, juce::Rectangle<int>> design;
    for (auto* c : editor->getChildren())
        if (c->isVisible() && c->getName().isNotEmpty())
            design[c->getName()] = c->getBounds();
    // The full-window about panel follows the window, not the design.
    design.erase("aboutPanel");
    ASSERT_GE(design.size(), 20u);

    const std::pair<int, int> shapes[] = {{1000, 650}, {600, 900}, {1400, 600}, {466, 1000}};
    for (const auto& [width, height] : shapes)
    {
        SCOPED_TRACE(juce::String(width) + " x " + juce::String(height));
        editor->setBounds(0, 0, width, height);
        const float scale = std::min(width / 700.0f, height / 600.0f);
        const float left = (width - 700 * scale) / 2, top = (height - 600 * scale) / 2;
        for (const auto& [name, rect] : design)
        {
            const auto bounds =
                test::childNamed<juce::Component>(*editor, name.toRawUTF8()).getBounds();
            EXPECT_TRUE(editor->getLocalBounds().contains(bounds)) << name;
            // Coordinates are truncated at both sizes and the preset bar and the bottom row
            // chain off each other's rounded edges: a few pixels of room. Two scales would be
            // tens of pixels out.
            EXPECT_NEAR(bounds.getX(), left + rect.getX() * scale, 5.0f) << name;
            EXPECT_NEAR(bounds.getY(), top + rect.getY() * scale, 5.0f) << name;
            EXPECT_NEAR(bounds.getWidth(), rect.getWidth() * scale, 5.0f) << name;
            EXPECT_NEAR(bounds.getHeight(), rect.getHeight() * scale, 5.0f) << name;
        }
    }
}

TEST_F(EditorWindow, SizeSurvivesTheHostStateIntoAFreshInstance)
{
    open();
    child<juce::ComboBox>("logoMenu")
        .setSelectedId(QuarrionAudioProcessorEditor::bigSizeId, juce::sendNotificationSync);
    juce::MemoryBlock saved;
    processor->getStateInformation(saved);
    close();

    processor = std::make_unique<QuarrionAudioProcessor>();
    processor->setStateInformation(saved.getData(), (int)saved.getSize());
    std::unique_ptr<juce::AudioProcessorEditor> reopened(processor->createEditor());
    EXPECT_EQ(reopened->getWidth(), 1050);
    EXPECT_EQ(reopened->getHeight(), 900);
}

TEST_F(EditorWindow, SavedSizesNoWindowCanShowOpenWithinTheLimits)
{
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const std::pair<int, int> sizes[] = {{1, 1}, {100000, 100000}, {100000, 500}, {466, 100000}};
    for (const auto& [width, height] : sizes)
    {
        processor->savedEditorWidth = width;
        processor->savedEditorHeight = height;
        std::unique_ptr<juce::AudioProcessorEditor> e(processor->createEditor());
        EXPECT_GE(e->getWidth(), 466) << width << " x " << height;
        EXPECT_GE(e->getHeight(), 400) << width << " x " << height;
        EXPECT_LE(e->getWidth(), display.getWidth()) << width << " x " << height;
        EXPECT_LE(e->getHeight(), display.getHeight()) << width << " x " << height;
    }
}

//==============================================================================
// Lifetime: editors opened and closed while audio runs, several at once; nothing of an editor
// may run after it is gone.

TEST(EditorLifetime, OpensAndClosesWhileAudioRuns)
{
    juce::ScopedJuceInitialiser_GUI gui;
    QuarrionAudioProcessor first, second;
    for (auto* p : {&first, &second})
        p->prepareToPlay(48000.0, 128);

    std::atomic<bool> running{true};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 128);
            juce::MidiBuffer midi;
            while (running)
                for (auto* p : {&first, &second})
                {
                    buffer.clear();
                    p->processBlock(buffer, midi);
                }
        });

    for (int round = 0; round < 15; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> a(first.createEditorIfNeeded());
        std::unique_ptr<juce::AudioProcessorEditor> b(second.createEditorIfNeeded());
        a->addToDesktop(0);
        a->setVisible(true);
        // Leaves work behind: a colour knob's timer, a queued menu update.
        if (auto* in = findChild<juce::Slider>(*a, "inKnob"))
            in->setValue(0.1 * (round % 10), juce::sendNotificationSync);
        if (auto* logo = findChild<juce::ComboBox>(*b, "logoMenu"))
            logo->setSelectedId(QuarrionAudioProcessorEditor::defaultSizeId,
                                juce::sendNotificationSync);
        pumpMessages(round % 3 == 0 ? 60 : 5);
        a->removeFromDesktop();
        // As a host's wrapper does before it deletes an editor.
        first.editorBeingDeleted(a.get());
        second.editorBeingDeleted(b.get());
    }
    EXPECT_EQ(first.getActiveEditor(), nullptr);
    EXPECT_EQ(second.getActiveEditor(), nullptr);

    // A timer of a closed editor would copy its knobs' (unlocked) state over the lock flags.
    for (auto* p : {&first, &second})
    {
        p->lockFlags[gainIndex] = 1;
        p->lockFlags[powerIndex] = 1;
    }
    running = false;
    audio.join();
    pumpMessages(300);
    for (auto* p : {&first, &second})
    {
        EXPECT_EQ(p->lockFlags[gainIndex].load(), 1);
        EXPECT_EQ(p->lockFlags[powerIndex].load(), 1);
    }
}

} // namespace
