/*
 * Helpers for picture tests. compareImages measures per-pixel differences between a drawn image
 * and a reference. expectMatchesReference loads the reference PNG, compares, and on failure saves
 * the drawn image to the temp folder and reports the figures; with QUARRION_RECORD_REFERENCE=1 it
 * writes the reference instead and skips. Window-manager atoms are interned once during static
 * initialisation.
 */
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace veltrano::test
{

namespace
{
// Before JUCE connects to the display and looks the atoms up.
[[maybe_unused]] const bool atomsInterned = (internWindowManagerAtoms(), true);

// The old file is deleted first because juce::FileOutputStream appends to an existing file.
bool writePng(const juce::Image& image, const juce::File& target)
{
    target.deleteFile();
    juce::FileOutputStream out(target);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}
} // namespace

ImageDifference compareImages(const juce::Image& drawn, const juce::Image& reference,
                              int channelTolerance)
{
    ImageDifference result;
    double total = 0.0;
    // Walks the drawn image's size, so the reference must be at least as large;
    // expectMatchesReference asserts equal sizes before calling.
    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
        {
            const auto a = drawn.getPixelAt(x, y), b = reference.getPixelAt(x, y);
            const int red = std::abs(a.getRed() - b.getRed()),
                      green = std::abs(a.getGreen() - b.getGreen()),
                      blue = std::abs(a.getBlue() - b.getBlue()),
                      alpha = std::abs(a.getAlpha() - b.getAlpha());
            // The mean uses colour only, while worst and the count also weigh alpha:
            // a=(10,20,30,255) and b=(13,20,24,250) add 3 to total and give d=6.
            total += (red + green + blue) / 3.0;
            const int d = juce::jmax(red, green, blue, alpha);
            result.worst = juce::jmax(result.worst, d);
            if (d > channelTolerance)
            {
                // The first differing pixel starts the area and later ones grow it to their
                // bounding box: (2,3) then (5,1) give x 2, y 1, width 4, height 3.
                result.area = result.differing == 0 ? juce::Rectangle<int>(x, y, 1, 1)
                                                    : result.area.getUnion({x, y, 1, 1});
                ++result.differing;
            }
        }
    const double pixels = (double)drawn.getWidth() * drawn.getHeight();
    // An empty image leaves share and mean at their defaults instead of dividing by zero.
    if (pixels > 0.0)
    {
        result.share = (double)result.differing / pixels;
        result.mean = total / pixels;
    }
    return result;
}

void expectMatchesReference(const juce::Image& image, const juce::File& folder,
                            const juce::String& name, const PictureTolerance& tolerance)
{
    const char* record = std::getenv("QUARRION_RECORD_REFERENCE");
    const bool recording = record != nullptr && juce::String(record) == "1";
    const auto file = referenceFile(folder, name + ".png", recording);
    // Recording writes the image as the new reference and skips, so no comparison runs against a
    // file just written.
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

    const auto difference = compareImages(image, reference, tolerance.channel);
    // The drawn image is saved to the temp folder under the reference's name, so it can be viewed
    // beside the reference or copied over it.
    if (!tolerance.accepts(difference))
    {
        const auto drawn =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name + ".png");
        writePng(image, drawn);
        ADD_FAILURE() << name << ": " << difference.differing << " pixels differ by more than "
                      << tolerance.channel << " (share " << difference.share << ", worst "
                      << difference.worst << ", mean difference " << difference.mean << ") within "
                      << difference.area.toString().toStdString()
                      << "; drawn image: " << drawn.getFullPathName();
    }
}

} // namespace veltrano::test
