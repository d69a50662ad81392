#include "newsfeed/NewsWindowSupport.h"

#include "editor/EditorWindowSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace veltrano::test
{

namespace
{
// The embedded typefaces are function-local statics. When their glyphs are the first glyphs the
// program makes, JUCE's leak counter for glyphs is made after them, destroyed before them, and
// reports the glyphs they still hold as leaked in a Debug build. One glyph made first orders the
// counter before them.
bool makeGlyphCounterFirst()
{
    juce::CustomTypeface typeface;
    typeface.addGlyph('x', juce::Path(), 1.0f);
    return true;
}
[[maybe_unused]] const bool glyphCounterFirst = makeGlyphCounterFirst();

// The window-manager atoms, interned before JUCE first looks them up (see X11 in
// EditorWindowSupport.h); made sure of here, not only through the header's inline variable.
[[maybe_unused]] const bool windowManagerAtoms = (X11::get(), true);
} // namespace

NewsTestWindow::NewsTestWindow(int width, int height)
{
    setOpaque(true);
    // The colours the editor gives its look-and-feel.
    const juce::Colour panel(0xd93f3f3f), text(0xfff0e9de);
    laf.setColour(juce::PopupMenu::backgroundColourId, panel);
    laf.setColour(juce::PopupMenu::textColourId, text);
    laf.setColour(juce::PopupMenu::highlightedBackgroundColourId, text);
    laf.setColour(juce::PopupMenu::highlightedTextColourId, panel);
    setLookAndFeel(&laf);
    setBounds(60, 60, width, height);
    addToDesktop(0);
    setVisible(true);
    pumpMessages(30);
}

NewsTestWindow::~NewsTestWindow()
{
    juce::PopupMenu::dismissAllActiveMenus();
    removeFromDesktop();
    setLookAndFeel(nullptr);
}

void NewsTestWindow::clickOn(juce::Component& child)
{
    clickAt(getLocalPoint(&child, child.getLocalBounds().getCentre()));
}

void NewsTestWindow::clickAt(juce::Point<int> point)
{
    auto* peer = getPeer();
    ASSERT_NE(peer, nullptr);
    const auto at = point.toFloat();
    auto time = juce::Time::currentTimeMillis();
    const auto send = [&](juce::ModifierKeys buttons)
    {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time += 20);
    };
    send({});
    send(juce::ModifierKeys::leftButtonModifier);
    send({});
}

void expectMatchesReference(const juce::Image& image, const juce::String& name, int tolerance)
{
    const auto file = juce::File(QUARRION_NEWSFEED_TEST_DIR)
                          .getChildFile("reference")
                          .getChildFile(name + ".png");

    const char* record = std::getenv("QUARRION_RECORD_REFERENCE");
    if (record != nullptr && juce::String(record) == "1")
    {
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
        GTEST_SKIP() << "recorded " << file.getFullPathName();
    }

    ASSERT_TRUE(file.existsAsFile()) << "missing reference image " << file.getFullPathName();
    const auto reference = juce::PNGImageFormat::loadFrom(file);
    ASSERT_TRUE(reference.isValid()) << file.getFullPathName();
    ASSERT_EQ(reference.getWidth(), image.getWidth()) << name;
    ASSERT_EQ(reference.getHeight(), image.getHeight()) << name;

    int differing = 0, worst = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = image.getPixelAt(x, y), b = reference.getPixelAt(x, y);
            const int d = juce::jmax(
                std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                std::abs(a.getBlue() - b.getBlue()), std::abs(a.getAlpha() - b.getAlpha()));
            worst = juce::jmax(worst, d);
            differing += d > tolerance ? 1 : 0;
        }
    if (differing > 0)
    {
        const auto drawn =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name + ".png");
        drawn.deleteFile();
        juce::FileOutputStream out(drawn);
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream(image, out);
        ADD_FAILURE() << name << ": " << differing << " pixels differ by more than " << tolerance
                      << " (worst " << worst << "); drawn image: " << drawn.getFullPathName();
    }
}

} // namespace veltrano::test
