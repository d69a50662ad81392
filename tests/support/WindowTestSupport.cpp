#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace veltrano::test
{

namespace
{
// Before JUCE connects to the display and looks the atoms up.
[[maybe_unused]] const bool atomsInterned = (internWindowManagerAtoms(), true);

bool writePng(const juce::Image& image, const juce::File& target)
{
    target.deleteFile();
    juce::FileOutputStream out(target);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}
} // namespace

void expectMatchesReference(const juce::Image& image, const juce::File& folder,
                            const juce::String& name, int tolerance)
{
    const char* record = std::getenv("QUARRION_RECORD_REFERENCE");
    const bool recording = record != nullptr && juce::String(record) == "1";
    const auto file = referenceFile(folder, name + ".png", recording);
    if (recording)
    {
        ASSERT_TRUE(file.getParentDirectory().createDirectory()) << file.getFullPathName();
        ASSERT_TRUE(writePng(image, file)) << file.getFullPathName();
        GTEST_SKIP() << "recorded " << file.getFullPathName();
    }

    ASSERT_TRUE(file.existsAsFile()) << "missing reference image " << file.getFullPathName()
                                     << " (QUARRION_RECORD_REFERENCE=1 records it)";
    const auto reference = juce::PNGImageFormat::loadFrom(file);
    ASSERT_TRUE(reference.isValid()) << file.getFullPathName();
    ASSERT_EQ(reference.getWidth(), image.getWidth()) << name;
    ASSERT_EQ(reference.getHeight(), image.getHeight()) << name;

    int differing = 0, worst = 0;
    juce::Rectangle<int> area;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = image.getPixelAt(x, y), b = reference.getPixelAt(x, y);
            const int d = juce::jmax(
                std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                std::abs(a.getBlue() - b.getBlue()), std::abs(a.getAlpha() - b.getAlpha()));
            worst = juce::jmax(worst, d);
            if (d > tolerance)
            {
                area =
                    differing == 0 ? juce::Rectangle<int>(x, y, 1, 1) : area.getUnion({x, y, 1, 1});
                ++differing;
            }
        }

    if (differing > 0)
    {
        const auto drawn =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name + ".png");
        writePng(image, drawn);
        ADD_FAILURE() << name << ": " << differing << " pixels differ by more than " << tolerance
                      << " (worst " << worst << ") within " << area.toString().toStdString()
                      << "; drawn image: " << drawn.getFullPathName();
    }
}

} // namespace veltrano::test
