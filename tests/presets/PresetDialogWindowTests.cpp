// The preset actions' questions and messages inside the real editor (under Xvfb): asked on the
// editor's own overlay rather than in desktop windows, answered with the buttons, Return and
// Escape, fitted and scaled at every editor size, dropped with the editor, and pictures at the
// smallest and the largest menu sizes.
//     QUARRION_RECORD_REFERENCE=1 xvfb-run -a ctest --test-dir <build> -R EditorDialogPicture
// re-records the pictures.

#include "PresetTestSupport.h"
#include "editor/EditorWindowSupport.h"
#include "editor/QuarrionAudioProcessorEditor.h"
#include "presets/PedalPresetDialogs.h"

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::testing;
using veltrano::test::pumpMessages;

namespace
{
// Runs letXErrorsPass once during static initialisation, before any test in this file.
[[maybe_unused]] const bool xErrorsPass = (test::letXErrorsPass(), true);

juce::String presetWithGain(const juce::String& name, float gain)
{
    return "<Quarrion_Preset presetName=\"" + name + "\" majorVersion=\"1\" Gain=\"" +
           juce::String(gain) + "\"/>";
}

// Room for a few pixels of rasterising difference; a line of text moved or cut is outside it.
const test::PictureTolerance dialogTolerance{24, 0.0002, 0.05};

// Fixture around the real PedalPresetDialogs, whose save panel returns the test's chosen file at
// once, so only the overlay's questions and messages are left to answer.
struct EditorDialogs : ::testing::Test
{
    EditorDialogs()
    {
        // List order: 00 - INIT, 2 Crunch, then User: Mine.
        preset("Factory/00 - INIT.vlp", presetWithGain("00 - INIT", 0.5f));
        preset("Factory/2 Crunch.vlp", presetWithGain("2 Crunch", 0.2f));
        preset("User/Mine.vlp", presetWithGain("Mine", 0.4f));
        processor = std::make_unique<QuarrionAudioProcessor>();

        // The save panel answers with `chosen`; questions asked with no editor are recorded.
        auto fallbackSurface = std::make_unique<RecordingSurface>();
        // Raw pointer taken before ownership moves into the dialogs; it stays usable while the
        // processor's store keeps them.
        fallback = fallbackSurface.get();
        // The panel ignores its title, folder, pattern and flags and calls onChosen synchronously
        // with chosen, an empty File until a test sets it.
        processor->presetStore.setDialogs(std::make_unique<PedalPresetDialogs>(
            [this](const juce::String&, const juce::File&, const juce::String&, int,
                   std::function<void(const juce::File&)> onChosen) { onChosen(chosen); },
            std::move(fallbackSurface)));
    }

    ~EditorDialogs() override { close(); }

    // Sizes are stored on the processor before createEditor; 700x600 is the size the box-scale
    // test treats as scale 1.
    void open(int width = 700, int height = 600)
    {
        processor->savedEditorWidth = width;
        processor->savedEditorHeight = height;
        test::X11::get().parkPointer(1279, 1023);
        editor.reset(dynamic_cast<QuarrionAudioProcessorEditor*>(processor->createEditor()));
        ASSERT_NE(editor, nullptr);
        test::showOnDesktop(*editor);
    }

    void close()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
        editor = nullptr;
    }

    template <typename T>
    T& child(const char* name)
    {
        return test::childNamed<T>(*editor, name);
    }

    // The overlay is a named child of the editor, not a desktop window, and each call looks it up
    // again.
    DialogOverlay& overlay() { return child<DialogOverlay>("dialogOverlay"); }

    void click(const char* button)
    {
        child<juce::Button>(button).triggerClick();
        pumpMessages(60);
    }

    // A key or a left click as the editor's window receives them from the system.
    void press(int keyCode)
    {
        // The key goes through the peer, as a system key event would, so it reaches whichever
        // component has keyboard focus.
        ASSERT_NE(editor->getPeer(), nullptr);
        editor->getPeer()->handleKeyPress(juce::KeyPress(keyCode));
        pumpMessages(30);
    }

    void clickAt(juce::Point<int> point)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE(peer, nullptr);
        auto time = juce::Time::currentTimeMillis();
        // Move, press and release at one point through the peer, 20 ms apart, so the editor sees a
        // full click.
        for (auto buttons :
             {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
              juce::ModifierKeys()})
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, point.toFloat(),
                                   buttons, juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation, time += 20);
        pumpMessages(30);
    }

    void clickOn(juce::Component& c)
    {
        // The centre of c is converted into editor coordinates, since the peer takes points
        // relative to the editor's window.
        clickAt(editor->getLocalPoint(&c, c.getLocalBounds().getCentre()));
    }

    juce::File preset(const juce::String& relative, const juce::String& text)
    {
        auto file = tree.presetsFolder.getChildFile(relative);
        EXPECT_TRUE(file.getParentDirectory().createDirectory());
        EXPECT_TRUE(file.replaceWithText(text));
        return file;
    }

    float gain() const { return processor->parameter(gainIndex).getValue(); }
    juce::String shown() { return child<RK_PresetMenu>("presetMenu").getText(); }
    // Counts top-level desktop components, so any extra window a dialog opened would show as a
    // change.
    static int desktopWindows() { return juce::Desktop::getInstance().getNumComponents(); }

    juce::ScopedJuceInitialiser_GUI gui;
    TemporaryTree tree;
    std::unique_ptr<QuarrionAudioProcessor> processor;
    RecordingSurface* fallback = nullptr;
    juce::File chosen;
    std::unique_ptr<QuarrionAudioProcessorEditor> editor;
};
} // namespace

TEST_F(EditorDialogs, DeleteAsksOnTheEditorsOverlayAndEscapeOrReturnAnswers)
{
    open();
    click("nextButton");
    ASSERT_EQ(shown(), "2 Crunch");
    const auto crunch = tree.presetsFolder.getChildFile("Factory/2 Crunch.vlp");
    const int windows = desktopWindows();

    click("delButton");
    auto& dialog = overlay();
    ASSERT_TRUE(dialog.isVisible());
    // As the editor's last child, the overlay is painted above every other control and receives
    // clicks before them.
    EXPECT_EQ(editor->getChildren().getLast(), &dialog) << "in front of every control";
    EXPECT_EQ(dialog.getBounds(), editor->getLocalBounds());
    EXPECT_EQ(dialog.getTitle(), "Delete preset");
    EXPECT_EQ(dialog.getMessage(), "Do you want to permanently delete 2 Crunch?");
    EXPECT_TRUE(dialog.okButton.isVisible());
    EXPECT_TRUE(dialog.cancelButton.isVisible());
    EXPECT_EQ(desktopWindows(), windows) << "no window of its own";
    EXPECT_TRUE(fallback->shown.empty());

    // The veil takes a click meant for the preset bar beneath and leaves the question open.
    clickOn(child<juce::Component>("nextButton"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(shown(), "2 Crunch");

    // Escape answers no and the file stays; Return below answers yes, deletes it and moves the bar
    // to the first entry.
    press(juce::KeyPress::escapeKey);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(crunch.existsAsFile());

    click("delButton");
    ASSERT_TRUE(dialog.isVisible());
    press(juce::KeyPress::returnKey);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(crunch.exists());
    EXPECT_EQ(shown(), "00 - INIT");
}

TEST_F(EditorDialogs, ButtonsAnswerTheResetAndAFailedSaveOnlyTells)
{
    open();
    // Dragging gain to 0.9 marks 00 - INIT as modified, which gives reset something to undo.
    test::dragSlider(child<juce::Slider>("gainSlider"), 0.9);
    pumpMessages(60);
    ASSERT_EQ(shown(), "00 - INIT*");

    click("resetButton");
    auto& dialog = overlay();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.getTitle(), "Reset preset");
    // Cancel leaves gain at 0.9; OK below restores the preset's 0.5 and clears the mark.
    clickOn(dialog.cancelButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_NEAR(gain(), 0.9f, 1e-6);

    click("resetButton");
    clickOn(dialog.okButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_NEAR(gain(), 0.5f, 1e-6);
    EXPECT_EQ(shown(), "00 - INIT");

    // A folder where the file would go: the write fails and the overlay says so, OK alone.
    chosen = tree.presetsFolder.getChildFile("User/Taken.vlp");
    // A directory at the chosen path makes the write fail, and the overlay then only tells, with
    // no Cancel button.
    ASSERT_TRUE(chosen.createDirectory());
    click("saveButton");
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.getTitle(), "Save Preset");
    EXPECT_EQ(dialog.getMessage(),
              "The preset could not be saved to " + chosen.getFullPathName() + ".");
    EXPECT_TRUE(dialog.okButton.isVisible());
    EXPECT_FALSE(dialog.cancelButton.isVisible());
    clickOn(dialog.okButton);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(EditorDialogs, ReplacingAPresetIsAskedOnceOnTheOverlay)
{
    open();
    chosen = tree.presetsFolder.getChildFile("User/Mine.vlp");
    // Reads Gain straight from the file on disk, or -1 when the document cannot be read, so the
    // test sees what was saved rather than the processor's value.
    const auto savedGain = [this]
    {
        const auto document = PresetStore::readPresetDocument(chosen);
        return document != nullptr ? (float)document->getDoubleAttribute("Gain") : -1.0f;
    };
    // 0.75 differs from Mine's stored 0.4, so a replaced file is told apart from a kept one.
    processor->parameter(gainIndex).setValueNotifyingHost(0.75f);
    const int windows = desktopWindows();

    click("saveButton");
    auto& dialog = overlay();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.getTitle(), "File already exists");
    EXPECT_EQ(desktopWindows(), windows);
    press(juce::KeyPress::escapeKey);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_NEAR(savedGain(), 0.4f, 1e-6) << "kept";

    click("saveButton");
    ASSERT_TRUE(dialog.isVisible());
    press(juce::KeyPress::returnKey);
    // Hidden after one Return: the save went through without a second question.
    EXPECT_FALSE(dialog.isVisible()) << "asked once";
    EXPECT_NEAR(savedGain(), 0.75f, 1e-6) << "replaced";
    EXPECT_EQ(shown(), "Mine");
}

TEST_F(EditorDialogs, AQuestionOpenWhenTheEditorClosesIsDroppedAndLaterOnesAskElsewhere)
{
    open();
    click("nextButton");
    click("delButton");
    ASSERT_TRUE(overlay().isVisible());

    // Closing with a question open drops it; pumping afterwards leaves 2 Crunch on disk.
    close();
    pumpMessages(60);
    EXPECT_TRUE(tree.presetsFolder.getChildFile("Factory/2 Crunch.vlp").existsAsFile());

    // A save panel that answers after the editor closed asks through the fallback.
    chosen = tree.presetsFolder.getChildFile("User/Mine.vlp");
    // Called on the store directly because no editor is open, so the file-exists question reaches
    // the fallback surface.
    processor->presetStore.savePresetAs();
    ASSERT_EQ(fallback->shown.size(), 1u);
    EXPECT_EQ(fallback->shown[0].title, "File already exists");
}

TEST_F(EditorDialogs, SettingsSavedMessageShowsOnTheOverlay)
{
    open();
    auto& logo = child<juce::ComboBox>("logoMenu");
    logo.setSelectedId(QuarrionAudioProcessorEditor::settingsMenuId, juce::sendNotificationSync);
    pumpMessages(60);
    // The settings window is a separate desktop window; the last matching component found is the
    // one used.
    RK_SettingsDocumentWindow* window = nullptr;
    for (int i = 0; i < desktopWindows(); ++i)
        if (auto* w = dynamic_cast<RK_SettingsDocumentWindow*>(
                juce::Desktop::getInstance().getComponent(i)))
            window = w;
    ASSERT_NE(window, nullptr);
    auto* settings = dynamic_cast<SettingsGUI*>(window->getContentComponent());
    ASSERT_NE(settings, nullptr);

    settings->saveButton.triggerClick();
    pumpMessages(60);
    // Saving hides the settings window, and its message appears on the editor's overlay instead.
    EXPECT_FALSE(window->isVisible());
    auto& dialog = overlay();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.getTitle(), "Quarrion");
    EXPECT_EQ(dialog.getMessage(), "Please, restart your DAW to apply the new saved settings.");
    EXPECT_FALSE(dialog.cancelButton.isVisible());
}

TEST_F(EditorDialogs, BoxFitsTheEditorAndFollowsItsUniformScale)
{
    open();
    click("nextButton");
    click("delButton");
    auto& dialog = overlay();
    ASSERT_TRUE(dialog.isVisible());
    // Box size at the default 700x600, taken as scale 1 for the sizes below.
    const auto defaultBox = dialog.getBoxBounds();

    struct Size
    {
        int width, height;
        float scale;
    };
    // The menu sizes, one between, and sizes off 7:6, where the smaller factor rules.
    for (const auto size : {Size{466, 400, 466.0f / 700.0f}, Size{583, 500, 500.0f / 600.0f},
                            Size{1050, 900, 1.5f}, Size{1050, 600, 1.0f}, Size{700, 900, 1.0f}})
    {
        SCOPED_TRACE(juce::String(size.width) + "x" + juce::String(size.height));
        editor->setSize(size.width, size.height);
        pumpMessages(30);
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.getBounds(), editor->getLocalBounds());

        const auto box = dialog.getBoxBounds();
        EXPECT_TRUE(editor->getLocalBounds().contains(box)) << box.toString();
        EXPECT_EQ(box.getCentre(), editor->getLocalBounds().getCentre());
        // The scale is the smaller of width/700 and height/600: 466x400 gives 0.666 both ways,
        // 1050x600 gives min(1.5, 1.0) = 1, and 700x900 gives min(1.0, 1.5) = 1.
        EXPECT_NEAR(box.getWidth(), defaultBox.getWidth() * size.scale, 1.0);
        // Below scale 1 the height may stay up to 20% of the default above the scaled value while
        // fonts keep a minimum size; at scale 1 or more only 2 px of rounding is allowed.
        EXPECT_NEAR(box.getHeight(), defaultBox.getHeight() * size.scale,
                    size.scale < 1.0f ? defaultBox.getHeight() * 0.2 : 2.0)
            << "the fonts stop shrinking at a legible size";

        // The text, then the buttons side by side, all inside the box.
        const auto text = dialog.getTextBounds();
        const auto ok = dialog.okButton.getBounds(), cancel = dialog.cancelButton.getBounds();
        EXPECT_TRUE(box.toFloat().contains(text)) << text.toString();
        EXPECT_TRUE(box.contains(ok.getUnion(cancel))) << ok.toString() << cancel.toString();
        // The text ends above the top of the OK button, and OK lies to the left of Cancel.
        EXPECT_LE(text.getBottom(), (float)ok.getY());
        EXPECT_LE(ok.getRight(), cancel.getX());
    }
}

// One picture case: the reference image name, the editor size, and whether a question (delete) or
// a message (tell) is shown.
struct DialogPicture
{
    const char* name;
    int width, height;
    bool isQuestion;
};

void PrintTo(const DialogPicture& picture, std::ostream* out)
{
    *out << picture.name;
}

// Reuses the EditorDialogs fixture with a picture parameter added.
class EditorDialogPicture : public EditorDialogs,
                            public ::testing::WithParamInterface<DialogPicture>
{
};

TEST_P(EditorDialogPicture, MatchesItsReference)
{
    const auto picture = GetParam();
    open(picture.width, picture.height);
    auto& dialog = overlay();
    if (picture.isQuestion)
    {
        click("nextButton");
        click("delButton");
    }
    else
    {
        // A message with no Cancel button, shown straight on the overlay and carrying a long file
        // path.
        dialog.tell("Save Preset", "The preset could not be saved to /home/guitarist/Music/"
                                   "Veltrano/Presets/Quarrion/User/A rather long name for a "
                                   "preset.vlp.");
        pumpMessages(30);
    }
    ASSERT_TRUE(dialog.isVisible());

    // The box and a margin of the veiled pedal around it.
    const auto area = dialog.getBoxBounds()
                          .expanded(picture.width / 40)
                          .getIntersection(editor->getLocalBounds());
    // Snapshot of the box with a margin of width/40 on each side, clipped to the editor: 11 px at
    // 466 wide, 26 px at 1050; converting to RGB drops alpha before the comparison.
    const auto image =
        editor->createComponentSnapshot(area, true, 1.0f).convertedToFormat(juce::Image::RGB);
    // Compared with the reference named after the case in the reference folder, within
    // dialogTolerance.
    test::expectMatchesReference(image, juce::File(QUARRION_PRESET_REFERENCE_DIR), picture.name,
                                 dialogTolerance);
}

// Question pictures at the smallest and the largest menu size, and the message picture only at the
// smallest.
INSTANTIATE_TEST_SUITE_P(
    Sizes, EditorDialogPicture,
    ::testing::Values(DialogPicture{"dialog-question-466x400", 466, 400, true},
                      DialogPicture{"dialog-question-1050x900", 1050, 900, true},
                      DialogPicture{"dialog-message-466x400", 466, 400, false}));
