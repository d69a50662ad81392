// Opens the built VST3's editor through JUCE's hosting, as a DAW does, and turns a knob with real
// X pointer events: the host must see the value change inside a begin/end gesture.

#include "editor/EditorWindowSupport.h"
#include "support/HostGestureListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{

// Pointer events through the XTest extension, which Xvfb carries; the library is looked up at
// run time so the test links no X library.
struct FakePointer
{
    FakePointer()
    {
        if (auto* lib = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL))
        {
            motion = reinterpret_cast<decltype(motion)>(dlsym(lib, "XTestFakeMotionEvent"));
            button = reinterpret_cast<decltype(button)>(dlsym(lib, "XTestFakeButtonEvent"));
        }
    }

    bool available() const
    {
        return motion != nullptr && button != nullptr && veltrano::test::X11::get().display;
    }

    void moveTo(juce::Point<int> p)
    {
        motion(display(), -1, p.x, p.y, 0);
        flush();
    }
    void press(bool down)
    {
        button(display(), 1, down ? 1 : 0, 0);
        flush();
    }

private:
    static void* display() { return veltrano::test::X11::get().display; }
    static void flush() { veltrano::test::X11::get().flush(display()); }

    int (*motion)(void*, int, int, int, unsigned long) = nullptr;
    int (*button)(void*, unsigned, int, unsigned long) = nullptr;
};

void runMessages(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// The built VST3, as a DAW creates it.
std::unique_ptr<juce::AudioPluginInstance> loadBuiltVst3(juce::VST3PluginFormat& format)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, QUARRION_VST3_PATH);
    if (found.size() != 1)
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription(*found[0], 44100.0, 256, error);
}

// The plug-in's editor inside a window of the host's, as a DAW shows it; closed as a host closes
// it.
struct HostWindow
{
    HostWindow(juce::AudioPluginInstance& plugin, juce::Rectangle<int> bounds,
               int settleMilliseconds)
        : editor(plugin.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;
        window.setBounds(bounds);
        window.addAndMakeVisible(*editor);
        window.addToDesktop(0);
        window.setVisible(true);
        runMessages(settleMilliseconds);
    }

    ~HostWindow()
    {
        window.removeChildComponent(editor.get());
        editor.reset();
        window.removeFromDesktop();
        runMessages(100);
    }

    juce::Component window;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

TEST(Vst3Editor, KnobDraggedWithTheMouseReachesTheHostInsideAGesture)
{
    juce::ScopedJuceInitialiser_GUI gui;
    FakePointer pointer;
    ASSERT_TRUE(pointer.available()) << "needs an X server with the XTest extension (Xvfb)";

    juce::VST3PluginFormat format;
    auto plugin = loadBuiltVst3(format);
    ASSERT_NE(plugin, nullptr);

    juce::AudioProcessorParameter* gain = nullptr;
    for (auto* p : plugin->getParameters())
        if (p->getName(64) == "Gain")
            gain = p;
    ASSERT_NE(gain, nullptr);
    const float before = gain->getValue();
    veltrano::test::HostGestureListener host;
    plugin->addListener(&host);

    pointer.moveTo({1270, 1010});
    HostWindow shown(*plugin, {40, 40, 900, 800}, 800);
    auto& editor = shown.editor;
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->getWidth(), 700);
    ASSERT_EQ(editor->getHeight(), 600);

    // The gain knob's centre in the pedal's design coordinates; drag it 60 pixels up.
    const auto knob = editor->getScreenPosition() + juce::Point<int>(180 + 30, 95 + 29);
    pointer.moveTo(knob);
    runMessages(100);
    pointer.press(true);
    runMessages(100);
    for (int step = 1; step <= 6; ++step)
    {
        pointer.moveTo(knob.translated(0, -10 * step));
        runMessages(40);
    }
    pointer.press(false);
    runMessages(300);

    const int index = gain->getParameterIndex();
    EXPECT_GT(gain->getValue(), before + 0.1f);
    EXPECT_EQ(host.begins[index], 1);
    EXPECT_EQ(host.ends[index], 1);
    EXPECT_GT(host.changes[index], 0);
    EXPECT_TRUE(host.outsideGesture.isEmpty());

    plugin->removeListener(&host);
}

} // namespace

// What the VST3 tells a host about its size: resizable, and a size it is asked for is
// constrained to 7:6 within the limits (hosts that ask checkSizeConstraint, as JUCE's does, get
// that shape; others may impose any shape, which the editor lays out at one scale).
TEST(Vst3Editor, ReportsAResizableViewConstrainedToSevenBySix)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    auto plugin = loadBuiltVst3(format);
    ASSERT_NE(plugin, nullptr);

    HostWindow shown(*plugin, {40, 40, 1200, 1000}, 500);
    auto& editor = shown.editor;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 700);
    EXPECT_EQ(editor->getHeight(), 600);

    // JUCE's host window consults checkSizeConstraint only when the view says canResize;
    // otherwise it keeps the size asked for around the view's own.
    const std::pair<int, int> asked[] = {{1000, 650}, {600, 900}, {200, 100}};
    for (const auto& [width, height] : asked)
    {
        editor->setSize(width, height);
        runMessages(200);
        SCOPED_TRACE(juce::String(width) + " x " + juce::String(height) + " became " +
                     editor->getBounds().toString());
        EXPECT_NEAR((double)editor->getWidth() / editor->getHeight(), 7.0 / 6.0, 0.01);
        EXPECT_GE(editor->getWidth(), 466);
        EXPECT_GE(editor->getHeight(), 399);
    }
}
