// The widgets driven by real pointer and key events in a window: the film-strip knob's value
// bubble (scaled with the editor) and lock menu, the colour knob's value display, the LED that
// cannot be changed, the resize corner, the buttons and the combo box.

#include "WidgetTestSupport.h"

#include "editor/widgets/FilmStripKnob.h"
#include "editor/widgets/RK_Animation.h"
#include "editor/widgets/RK_ColorKnob.h"
#include "editor/widgets/RK_ComboBox.h"
#include "editor/widgets/RK_ImageButton.h"
#include "editor/widgets/RK_ResizableCornerComponent.h"
#include "editor/widgets/RK_TextButton.h"
#include "processor/QuarrionAudioProcessor.h"
#include "resources/Resources.h"
#include "state/ParameterTable.h"

#include <gtest/gtest.h>

#include <vector>

using namespace veltrano;
using namespace veltrano::test;

namespace
{

// X key symbols.
constexpr unsigned long upKey = 0xff52, downKey = 0xff54, leftKey = 0xff51, returnKey = 0xff0d,
                        altKey = 0xffe9;

// Each test gets GUI initialisation, a processor whose parameters the widgets bind to, an editor
// window, and the X input driver that sends real pointer and key events to it.
class Interaction : public ::testing::Test
{
protected:
    // Without the X test extension no event can be sent, so each test stops before its body.
    void SetUp() override { ASSERT_TRUE(input.isAvailable()) << "no X test extension"; }

    // A knob set up as the editor sets up its film-strip knobs.
    std::unique_ptr<FilmStripKnob> makeKnob(int index, juce::Rectangle<int> bounds)
    {
        auto& p = processor.parameter(index);
        auto knob = std::make_unique<FilmStripKnob>(loadImage(resources::knobStrip()), &p);
        // With an editor set, the bubble is parented to the window; the drag test shows that
        // without one it becomes its own desktop window.
        knob->editor = &window;
        knob->ownedByEditor = true;
        knob->setSliderStyle(juce::Slider::RotaryVerticalDrag);
        knob->setRange(0.0, 1.0);
        // A double-click returns the knob to the parameter's default, 0.5 for volume as the
        // double-click test expects.
        knob->setDoubleClickReturnValue(true, p.getDefaultValue());
        knob->setBounds(bounds);
        window.addAndMakeVisible(*knob);
        return knob;
    }

    // A screen point at (690, 5) in the window, away from the widgets the tests place, used to
    // make the pointer leave them.
    juce::Point<int> outside() const { return window.getScreenPosition() + juce::Point(690, 5); }

    // Moves in steps so that a drag receives intermediate motion events: dy = -30 over 10 steps
    // moves 3 pixels at a time.
    void moveBy(juce::Component& c, int dx, int dy, int steps = 10)
    {
        const auto start = window.screenPointOf(c);
        for (int i = 1; i <= steps; ++i)
            input.moveTo(start + juce::Point(dx * i / steps, dy * i / steps));
    }

    juce::ScopedJuceInitialiser_GUI gui;
    QuarrionAudioProcessor processor;
    EditorWindow window;
    XInput& input = XInput::get();
};

// The bubble shows what the parameter says for the knob's value.
std::string textOf(FilmStripKnob& knob)
{
    // The value is formatted through the knob's own conversion, so the bubble text can be compared
    // with it.
    return knob.getTextFromValue(knob.getValue()).toStdString();
}

TEST_F(Interaction, HoverShowsTheValueBubbleAfterHalfASecondUntilThePointerLeaves)
{
    auto knob = makeKnob(gainIndex, {100, 200, 61, 59});
    knob->setValue(0.5);

    // Leaving before half a second: no bubble, then or later.
    input.moveTo(window.screenPointOf(*knob));
    ASSERT_TRUE(knob->isMouseOver());
    // 250 ms is under the half-second hover delay.
    pumpMessages(250);
    EXPECT_EQ(knob->getValueBubble(), nullptr);
    input.moveTo(outside());
    pumpMessages(500);
    EXPECT_EQ(knob->getValueBubble(), nullptr);

    input.moveTo(window.screenPointOf(*knob));
    // 800 ms is well past the delay, so the bubble must exist.
    pumpMessages(800);
    auto* bubble = knob->getValueBubble();
    ASSERT_NE(bubble, nullptr);
    // The parameter formats 0.5 as "50.0 %".
    EXPECT_EQ(knob->getValueBubbleText(), "50.0 %");
    EXPECT_EQ(bubble->getParentComponent(), &window);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_LT(bubble->getBounds().getCentreY(), knob->getY()) << "the bubble sits above the knob";

    // It stays while the pointer is over the knob and goes at once when it leaves.
    pumpMessages(600);
    EXPECT_NE(knob->getValueBubble(), nullptr);
    input.moveTo(outside());
    // No messages are pumped, so the bubble must go synchronously with the leave event.
    EXPECT_EQ(knob->getValueBubble(), nullptr);
}

TEST_F(Interaction, DragShowsTheBubbleAtOnceAndItGoesAfterTheRelease)
{
    // A large knob, so that the drag stays on it.
    auto knob = makeKnob(bassIndex, {100, 200, 123, 118});
    knob->setValue(0.25);
    // The point (61, 104) is low on the 123 by 118 knob, so a 90-pixel rise ends at y 14, still
    // over it.
    const auto start = window.screenPointOf(*knob, {61, 104});

    // Pressed at once after entering: the bubble is there before the hover time.
    input.moveTo(start);
    // Pressed with no wait, so only the press can have made the bubble.
    input.button(1, true);
    ASSERT_NE(knob->getValueBubble(), nullptr);
    EXPECT_EQ(knob->getValueBubbleText(), "25.0 %");

    // 90 pixels up of 250 for the whole range; the bubble follows.
    for (int i = 1; i <= 9; ++i)
        input.moveTo(start - juce::Point(0, 10 * i));
    // The drag maps 250 pixels to the whole range: 0.25 + 90/250 = 0.61, shown as "61.0 %".
    EXPECT_NEAR(knob->getValue(), 0.25 + 90.0 / 250.0, 0.005);
    EXPECT_EQ(knob->getValueBubbleText(), "61.0 %");
    EXPECT_EQ(knob->getValueBubbleText().toStdString(), textOf(*knob));

    // Released over the knob, long after the hover time: still there, then gone 300 ms later.
    pumpMessages(600);
    input.button(1, false);
    EXPECT_NE(knob->getValueBubble(), nullptr);
    // 700 ms covers the 300 ms removal delay after the release.
    pumpMessages(700);
    EXPECT_EQ(knob->getValueBubble(), nullptr);

    // Released away from the knob: gone at once.
    input.moveTo(start);
    input.button(1, true);
    ASSERT_NE(knob->getValueBubble(), nullptr);
    input.moveTo(outside());
    input.button(1, false);
    EXPECT_EQ(knob->getValueBubble(), nullptr);

    // Without an editor to hold it the bubble is a window of its own.
    knob->editor = nullptr;
    input.moveTo(start);
    input.button(1, true);
    ASSERT_NE(knob->getValueBubble(), nullptr);
    EXPECT_TRUE(knob->getValueBubble()->isOnDesktop());
    input.button(1, false);
    // Releasing and leaving leave no bubble behind for the fixture to tear down.
    input.moveTo(outside());
}

TEST_F(Interaction, ValueBubbleFollowsTheEditorsUniformScale)
{
    auto knob = makeKnob(gainIndex, {100, 200, 61, 59});
    knob->setValue(0.5);
    // A press shows the bubble, made at the window's size of the moment.
    const auto bubbleAt = [&](int width, int height) -> juce::Component*
    {
        // The window is resized before the press because the bubble's size is fixed when it is
        // made.
        window.setSize(width, height);
        dragSlider(*knob, 0.5);
        return knob->getValueBubble();
    };

    auto* bubble = bubbleAt(700, 600);
    ASSERT_NE(bubble, nullptr);
    // The bubble size at 700 by 600 is the reference for the expected scale factors.
    const auto normal = bubble->getBounds();
    struct Size
    {
        int width, height;
        float scale;
    };
    // Off 7:6 the smaller factor rules.
    for (const auto size : {Size{1050, 900, 1.5f}, Size{875, 750, 1.25f}, Size{1050, 600, 1.0f}})
    {
        SCOPED_TRACE(juce::String(size.width) + "x" + juce::String(size.height));
        bubble = bubbleAt(size.width, size.height);
        ASSERT_NE(bubble, nullptr);
        EXPECT_NEAR(bubble->getWidth(), normal.getWidth() * size.scale, 2.0);
        EXPECT_NEAR(bubble->getHeight(), normal.getHeight() * size.scale, 2.0);
    }
    // Smaller at the smallest size, but not below a legible text.
    bubble = bubbleAt(466, 400);
    ASSERT_NE(bubble, nullptr);
    EXPECT_LT(bubble->getHeight(), normal.getHeight() * 0.9);
    EXPECT_GT(bubble->getHeight(), normal.getHeight() * 0.67);

    for (const auto& [width, height] : {std::pair{466, 400}, std::pair{1050, 900}})
    {
        bubble = bubbleAt(width, height);
        ASSERT_NE(bubble, nullptr);
        pumpMessages(30);
        expectMatchesReference(window.createComponentSnapshot(bubble->getBounds()),
                               juce::File(QUARRION_WIDGET_REFERENCE_DIR),
                               "value-bubble-" + juce::String(width) + "x" + juce::String(height),
                               3);
    }
}

TEST_F(Interaction, WheelStepsKeepOneBubbleUntil300MillisecondsAfterTheLast)
{
    auto knob = makeKnob(trebleIndex, {100, 200, 61, 59});
    knob->setValue(0.5);
    input.moveTo(window.screenPointOf(*knob));
    pumpMessages(700);
    // Steps that start from a hover bubble must keep a bubble the whole time.
    ASSERT_NE(knob->getValueBubble(), nullptr) << "hover bubble";

    double lastValue = knob->getValue();
    for (int step = 0; step < 3; ++step)
    {
        input.wheelUp();
        EXPECT_GT(knob->getValue(), lastValue);
        lastValue = knob->getValue();
        ASSERT_NE(knob->getValueBubble(), nullptr);
        EXPECT_EQ(knob->getValueBubbleText().toStdString(), textOf(*knob));
        // 100 ms between steps is under the 300 ms delay, so the bubble never expires between
        // steps.
        pumpMessages(100);
    }
    // Gone 300 ms after the last step, although the pointer is still over the knob.
    pumpMessages(700);
    EXPECT_EQ(knob->getValueBubble(), nullptr);
}

TEST_F(Interaction, DoubleClickAndAltClickReturnToTheDefault)
{
    auto knob = makeKnob(volumeIndex, {100, 200, 61, 59});

    knob->setValue(0.1);
    input.moveTo(window.screenPointOf(*knob));
    // The double-click sets the value from 0.1 to the default 0.5, and the bubble shows it.
    input.doubleClick();
    EXPECT_DOUBLE_EQ(knob->getValue(), 0.5);
    EXPECT_EQ(knob->getValueBubbleText(), "50.0 %");

    pumpMessages(600);
    knob->setValue(0.9);
    // A left press with Alt held resets the value to the default at the press.
    input.key(altKey, true);
    input.button(1, true);
    EXPECT_DOUBLE_EQ(knob->getValue(), 0.5);
    EXPECT_EQ(knob->getValueBubbleText(), "50.0 %") << "the bubble shows the value set";
    input.button(1, false);
    input.key(altKey, false);
}

TEST_F(Interaction, KnobLockMenuOnlyWhenLockable)
{
    auto knob = makeKnob(contourIndex, {100, 200, 61, 59});
    knob->setValue(0.3);
    input.moveTo(window.screenPointOf(*knob));

    // A right click on a knob that is not lockable opens no menu and leaves the value as it was.
    input.click(3);
    // dismissAllActiveMenus returns true only if some menu was open.
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "menu while not lockable";
    EXPECT_DOUBLE_EQ(knob->getValue(), 0.3);

    knob->lockable = true;
    std::vector<bool> told;
    int unlockAllRequests = 0;
    knob->lock.onLockChanged = [&](bool locked)
    {
        told.push_back(locked);
    };
    knob->lock.onUnlockAll = [&]
    {
        ++unlockAllRequests;
    };
    // Opens the menu over the knob and picks the item `downs` steps from the top.
    auto pick = [&](int downs)
    {
        input.click(3);
        const auto opened = newChildren(window, {knob.get()});
        ASSERT_EQ(opened.size(), 1) << "the menu opens inside the window";
        for (int i = 0; i < downs; ++i)
            opened[0]->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        opened[0]->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        // Lets the chosen item's callback run before the checks.
        pumpMessages(100);
    };

    pick(1);
    EXPECT_TRUE(knob->lock.locked);
    EXPECT_EQ(unlockAllRequests, 0);
    pick(1);
    EXPECT_FALSE(knob->lock.locked);
    EXPECT_EQ(told, (std::vector<bool>{true, false})) << "each change is told at once";
    pick(2);
    EXPECT_EQ(unlockAllRequests, 1);
    // Requesting unlock-all only calls onUnlockAll; it does not change this knob's lock or value.
    EXPECT_FALSE(knob->lock.locked);
    EXPECT_DOUBLE_EQ(knob->getValue(), 0.3);

    // A knob deleted while its menu is open: the item chosen afterwards goes nowhere.
    input.click(3);
    const auto opened = newChildren(window, {knob.get()});
    ASSERT_EQ(opened.size(), 1);
    // The knob is destroyed while its menu is still open; the SafePointer tracks whether the menu
    // itself is deleted.
    knob.reset();
    juce::Component::SafePointer<juce::Component> menu(opened[0]);
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    pumpMessages(100);
    // Choosing an item closes and deletes the menu even though its knob is gone.
    EXPECT_EQ(menu, nullptr);
}

TEST_F(Interaction, ImageButtonRightClickIsAPlainClickUnlessLockable)
{
    struct Case
    {
        const char* name;
        bool ownButton, lockable;
        int clicks;
        bool menu;
    };
    // A plain ImageButton and a non-lockable RK_ImageButton treat a right click as a click. A
    // lockable one opens a menu instead and does not click.
    const Case cases[] = {{"juce::ImageButton", false, false, 1, false},
                          {"not lockable", true, false, 1, false},
                          {"lockable", true, true, 0, true}};

    const auto up = loadImage(resources::footswitchUp());
    const auto down = loadImage(resources::footswitchDown());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<juce::ImageButton> button;
        if (c.ownButton)
        {
            auto own = std::make_unique<RK_ImageButton>();
            // All four flags start false in a new RK_ImageButton.
            EXPECT_FALSE(own->lockable || own->lock.locked || own->ignoreDrag || own->helpEnabled);
            own->lockable = c.lockable;
            button = std::move(own);
        }
        else
        {
            button = std::make_unique<juce::ImageButton>();
        }
        button->setImages(false, true, false, up, 1.0f, {}, {}, 1.0f, {}, down, 1.0f, {});
        button->setBounds(300, 300, 56, 50);
        window.addAndMakeVisible(*button);
        int clicks = 0;
        button->onClick = [&]
        {
            ++clicks;
        };

        input.moveTo(window.screenPointOf(*button));
        input.click(3);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(juce::PopupMenu::dismissAllActiveMenus(), c.menu);
        pumpMessages(50);

        // A left click is always a click.
        input.click(1);
        EXPECT_EQ(clicks, c.clicks + 1);
        input.moveTo(outside());
        pumpMessages(450);
    }
}

TEST_F(Interaction, LockableImageButtonMenuTogglesTheLock)
{
    RK_ImageButton footswitch;
    footswitch.lockable = true;
    footswitch.setBounds(300, 300, 56, 50);
    window.addAndMakeVisible(footswitch);
    input.moveTo(window.screenPointOf(footswitch));

    input.click(3);
    // A busy machine may take a while to show the menu and to run its answer: waited for, not
    // assumed after a fixed time.
    juce::Array<juce::Component*> opened;
    // Polls until exactly one new child of the window is showing, instead of assuming a fixed
    // delay.
    ASSERT_TRUE(test::pumpUntil(
        [&]
        {
            opened = newChildren(window, {&footswitch});
            return opened.size() == 1 && opened[0]->isShowing();
        }));
    opened[0]->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    opened[0]->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // The lock is set once the menu's answer has run.
    EXPECT_TRUE(test::pumpUntil([&] { return footswitch.lock.locked; }));
}

// The inputs below change a plain slider; none of them changes the LED.
TEST_F(Interaction, LedIgnoresPointerWheelAndKeys)
{
    // Each input is first applied to a plain slider to show that it does change a slider, and then
    // to the LED.
    for (bool led : {false, true})
    {
        SCOPED_TRACE(led ? "LED" : "juce::Slider");
        std::unique_ptr<juce::Slider> slider;
        if (led)
            slider = std::make_unique<RK_Animation>(loadImage(resources::ledStrip()), 2);
        else
            slider = std::make_unique<juce::Slider>();
        slider->setSliderStyle(juce::Slider::RotaryVerticalDrag);
        slider->setRange(0.0, 1.0);
        // From 0.5 a double-click would return a plain slider to 1.0, so it counts as a change.
        slider->setDoubleClickReturnValue(true, 1.0);
        slider->setWantsKeyboardFocus(true);
        slider->setBounds(400, 100, 44, 44);
        window.addAndMakeVisible(*slider);
        int changes = 0;
        slider->onValueChange = [&]
        {
            ++changes;
        };

        // Checks the count for the current slider kind, then resets the count and silently resets
        // the value to 0.5, so each input starts from the same state.
        auto expectChanged = [&](const char* what)
        {
            if (led)
            {
                EXPECT_EQ(changes, 0) << what;
            }
            else
            {
                EXPECT_GT(changes, 0) << what;
            }
            changes = 0;
            slider->setValue(0.5, juce::dontSendNotification);
        };

        slider->setValue(0.5, juce::dontSendNotification);
        input.moveTo(window.screenPointOf(*slider));
        input.button(1, true);
        moveBy(*slider, 0, -30);
        input.button(1, false);
        expectChanged("drag");

        input.moveTo(window.screenPointOf(*slider));
        pumpMessages(450);
        input.doubleClick();
        expectChanged("double-click");

        input.wheelUp();
        expectChanged("wheel");

        slider->setScrollWheelEnabled(true);
        slider->grabKeyboardFocus();
        input.tapKey(upKey);
        expectChanged("up key");

        input.moveTo(outside());
        pumpMessages(450);
        window.removeChildComponent(slider.get());
    }
}

TEST_F(Interaction, ColourKnobKeepsShowingItsValueWhileHeld)
{
    RK_ColorKnob knob(juce::Colour(0xccaba69e), juce::Colour(0xfff0e9de),
                      &processor.parameter(mixIndex));
    knob.setRange(0.0, 1.0);
    knob.setValue(0.5);
    knob.setBounds(200, 100, 34, 34);
    window.addAndMakeVisible(knob);
    input.moveTo(window.screenPointOf(knob));

    // What the editor does on a change.
    auto changed = [&]
    {
        // Shows the value and starts a 300 ms timer, after which the knob clears showValue unless
        // it is held, as the checks below show.
        knob.showValue = true;
        knob.startTimer(300);
    };

    changed();
    pumpMessages(500);
    EXPECT_FALSE(knob.showValue);

    // While the button is held, the value stays shown beyond the timer; after the release the
    // timer clears it.
    input.button(1, true);
    changed();
    pumpMessages(700);
    EXPECT_TRUE(knob.showValue) << "held";
    input.button(1, false);
    pumpMessages(500);
    EXPECT_FALSE(knob.showValue);

    // The right button is a slider press too: it drags and opens no menu.
    pumpMessages(450);
    input.button(3, true);
    moveBy(knob, 0, -40);
    input.button(3, false);
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus());
    // The 40-pixel rise with the right button drags the value from 0.5 to above 0.6.
    EXPECT_GT(knob.getValue(), 0.6);
}

TEST_F(Interaction, ResizeCornerShowsOnHoverAndDoubleClickRestoresTheDesignSize)
{
    RK_ResizableCornerComponent corner(&window, nullptr);
    // The design size that a double-click restores.
    corner.designWidth = 700;
    corner.designHeight = 600;
    // The corner starts hidden.
    corner.setAlpha(0.0f);
    window.addAndMakeVisible(corner);

    for (auto size : {juce::Point(933, 800), juce::Point(466, 400)})
    {
        SCOPED_TRACE(size.toString());
        window.setSize(size.x, size.y);
        // The corner is the 16 by 16 square at the window's bottom-right.
        corner.setBounds(size.x - 16, size.y - 16, 16, 16);
        pumpMessages(100);
        const auto position = window.getPosition();

        EXPECT_EQ(corner.getAlpha(), 0.0f);
        input.moveTo(window.screenPointOf(corner, {10, 10}));
        // Hovering shows the corner at once, with no messages pumped.
        EXPECT_EQ(corner.getAlpha(), 1.0f);

        input.doubleClick();
        EXPECT_EQ(window.getWidth(), 700);
        EXPECT_EQ(window.getHeight(), 600);
        // The design size is restored at any starting size, and the window's position is
        // unchanged.
        EXPECT_EQ(window.getPosition(), position);

        // Far from the corner, which hides it again.
        input.moveTo(outside() + juce::Point(300, 300));
        EXPECT_EQ(corner.getAlpha(), 0.0f);
        pumpMessages(450);
    }
}

TEST_F(Interaction, TextButtonTintsOnlyWhenPressedOrAfterAClick)
{
    const juce::Colour text(0xfff0e9de);
    RK_TextButton hq(text.withMultipliedAlpha(0.5f), text);
    hq.setClickingTogglesState(true);
    hq.setBounds(500, 400, 40, 20);
    window.addAndMakeVisible(hq);
    int clicks = 0;
    hq.onClick = [&]
    {
        ++clicks;
    };

    // The tint's alpha in the middle of the button (it has no text).
    auto tint = [&]
    {
        return hq.createComponentSnapshot(hq.getLocalBounds(), false).getPixelAt(20, 10).getAlpha();
    };

    input.moveTo(window.screenPointOf(hq));
    ASSERT_TRUE(hq.isMouseOver());
    pumpMessages(600);
    EXPECT_EQ(tint(), 0) << "entering alone";
    input.button(1, true);
    // Pressed, the tint alpha is about 51 of 255 (0.2); over the button after a click it is about
    // 26, roughly half of that.
    EXPECT_NEAR(tint(), 51, 2) << "pressed";
    input.button(1, false);
    EXPECT_NEAR(tint(), 26, 2) << "over after the click";
    EXPECT_TRUE(hq.getToggleState());
    EXPECT_EQ(clicks, 1);
    pumpMessages(600);
    EXPECT_NEAR(tint(), 26, 2);
    input.moveTo(outside());
    EXPECT_EQ(tint(), 0) << "after leaving";

    pumpMessages(450);
    input.moveTo(window.screenPointOf(hq));
    // A second click toggles the state back off and counts as a second click.
    input.click();
    EXPECT_FALSE(hq.getToggleState());
    EXPECT_EQ(clicks, 2);
}

// The same keys move a plain combo box's selection.
TEST_F(Interaction, KeysDoNotChangeTheComboBoxSelection)
{
    for (bool own : {false, true})
    {
        SCOPED_TRACE(own ? "RK_ComboBox" : "juce::ComboBox");
        std::unique_ptr<juce::ComboBox> box;
        if (own)
            box = std::make_unique<RK_ComboBox>("circuitMenu");
        else
            box = std::make_unique<juce::ComboBox>("circuitMenu");
        for (int id = 1; id <= 3; ++id)
            box->addItem("Item " + juce::String(id), id);
        box->setSelectedId(2, juce::dontSendNotification);
        box->setBounds(100, 400, 80, 17);
        window.addAndMakeVisible(*box);
        box->grabKeyboardFocus();
        ASSERT_TRUE(box->hasKeyboardFocus(true));

        // On a plain box the selection goes 2 → 3 → 2 → 1, and left stays at 1; on the RK_ComboBox
        // it stays at 2 after each key.
        for (auto key : {downKey, upKey, upKey, leftKey})
        {
            input.tapKey(key);
            if (own)
            {
                EXPECT_EQ(box->getSelectedId(), 2);
            }
        }
        if (!own)
        {
            EXPECT_EQ(box->getSelectedId(), 1);
        }
        // Return may open the box's popup, which is dismissed; the RK_ComboBox's selection is
        // still 2 afterwards.
        input.tapKey(returnKey);
        pumpMessages(50);
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_EQ(box->getSelectedId(), own ? 2 : 1);
        window.removeChildComponent(box.get());
    }
}

// Any of the widgets, counting its paints.
template <typename Widget>
struct Counting : Widget
{
    using Widget::Widget;
    // Counts calls to paint, then draws as the widget would.
    void paint(juce::Graphics& g) override
    {
        ++paints;
        Widget::paint(g);
    }
    int paints = 0;
};

// Only a change of value repaints the knobs and the LED; pointer activity does not.
TEST_F(Interaction, PointerActivityDoesNotRepaint)
{
    Counting<FilmStripKnob> knob(loadImage(resources::knobStrip()),
                                 &processor.parameter(gainIndex));
    knob.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    Counting<RK_ColorKnob> small(juce::Colour(0xccaba69e), juce::Colour(0xfff0e9de),
                                 &processor.parameter(gateIndex));
    Counting<RK_Animation> led(loadImage(resources::ledStrip()), 2);
    knob.setBounds(100, 100, 61, 59);
    small.setBounds(200, 100, 17, 17);
    led.setBounds(300, 100, 22, 22);

    for (auto* s : std::initializer_list<juce::Slider*>{&knob, &small, &led})
    {
        s->setRange(0.0, 1.0);
        s->setValue(0.5);
        window.addAndMakeVisible(s);
    }
    // A first click gives the window the keyboard focus, which repaints it whole.
    input.moveTo(window.screenPointOf(window, {600, 500}));
    input.click();
    pumpMessages(200);
    // Counts are reset after the window's focus repaint, so only what follows is measured.
    knob.paints = small.paints = led.paints = 0;

    for (auto* s : std::initializer_list<juce::Slider*>{&knob, &small, &led})
    {
        input.moveTo(window.screenPointOf(*s));
        // Each widget is clicked and left, with pauses for any hover timers to run.
        input.click();
        input.moveTo(outside());
        pumpMessages(450);
    }
    pumpMessages(100);
    EXPECT_EQ(knob.paints, 0);
    EXPECT_EQ(small.paints, 0);
    EXPECT_EQ(led.paints, 0);

    // A value change must repaint each widget at least once.
    knob.setValue(0.7);
    small.setValue(0.7);
    led.setValue(1.0);
    pumpMessages(100);
    EXPECT_GE(knob.paints, 1);
    EXPECT_GE(small.paints, 1);
    EXPECT_GE(led.paints, 1);
}

} // namespace

namespace
{

// The help bubbles are switched off in this program; switched on, they show after half a second
// of hovering, above the image button and below the others, until the pointer leaves.
TEST_F(Interaction, HelpBubblesShowOnlyWhenEnabled)
{
    // The help bubble is read through a function because each widget type has its own
    // getHelpBubble.
    struct Widget
    {
        const char* name;
        std::unique_ptr<juce::Component> component;
        std::function<juce::Component*()> bubble;
        bool above;
    };
    auto image = std::make_unique<RK_ImageButton>();
    auto text = std::make_unique<RK_TextButton>(juce::Colours::white, juce::Colours::white);
    auto box = std::make_unique<RK_ComboBox>("circuitMenu");
    // Raw pointers are taken before the unique pointers are moved into the vector, so the lambdas
    // and flag settings can still reach the widgets.
    auto* imagePtr = image.get();
    auto* textPtr = text.get();
    auto* boxPtr = box.get();
    std::vector<Widget> widgets;
    widgets.push_back(
        {"image button", std::move(image), [=] { return imagePtr->getHelpBubble(); }, true});
    widgets.push_back(
        {"text button", std::move(text), [=] { return textPtr->getHelpBubble(); }, false});
    widgets.push_back(
        {"combo box", std::move(box), [=] { return boxPtr->getHelpBubble(); }, false});

    for (auto& w : widgets)
    {
        SCOPED_TRACE(w.name);
        w.component->setBounds(300, 300, 60, 30);
        window.addAndMakeVisible(*w.component);

        input.moveTo(window.screenPointOf(*w.component));
        // Includes children, since a widget's own children may be the ones under the pointer.
        ASSERT_TRUE(w.component->isMouseOver(true));
        pumpMessages(700);
        EXPECT_EQ(w.bubble(), nullptr) << "off by default";
        input.moveTo(outside());

        // All three are switched on together, then off again after each widget, so every widget
        // starts with help disabled.
        imagePtr->helpEnabled = textPtr->helpEnabled = boxPtr->helpEnabled = true;
        imagePtr->helpText = textPtr->helpText = boxPtr->helpText = "Help";
        input.moveTo(window.screenPointOf(*w.component));
        // 250 ms is under the delay; the extra 550 ms brings the total to 800 ms, past it.
        pumpMessages(250);
        EXPECT_EQ(w.bubble(), nullptr);
        pumpMessages(550);
        auto* bubble = w.bubble();
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->getParentComponent(), &window);
        if (w.above)
        {
            EXPECT_LT(bubble->getBounds().getCentreY(), w.component->getY());
        }
        else
        {
            EXPECT_GT(bubble->getBounds().getCentreY(), w.component->getBottom());
        }
        input.moveTo(outside());
        // The bubble goes as soon as the pointer leaves, with no messages pumped.
        EXPECT_EQ(w.bubble(), nullptr);

        imagePtr->helpEnabled = textPtr->helpEnabled = boxPtr->helpEnabled = false;
        window.removeChildComponent(w.component.get());
        pumpMessages(450);
    }
}

} // namespace
