// The LV2 bundle's plug-in class, as a host reads it: hosts sort and filter plug-ins by it, and
// JUCE alone would declare Quarrion as the bare lv2:Plugin.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
juce::File lv2Bundle()
{
    return juce::File(QUARRION_LV2_PATH);
}

struct Lv2ManifestFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
};
} // namespace

TEST_F(Lv2ManifestFixture, HostsSeeTheDistortionClass)
{
    ASSERT_TRUE(lv2Bundle().isDirectory()) << lv2Bundle().getFullPathName();
    juce::LV2PluginFormat format;
    const juce::String uri = "https://www.veltrano.example/plugins/quarrion";
    // lilv also reads the system's LV2 folders (where lv2core's classes come from), so other
    // plug-ins may be listed beside this one.
    const auto uris = format.searchPathsForPlugins(
        juce::FileSearchPath(lv2Bundle().getParentDirectory().getFullPathName()), false);
    ASSERT_TRUE(uris.contains(uri)) << uris.joinIntoString(" ");

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, uri);
    ASSERT_EQ(found.size(), 1);
    // lilv picks the most specific class it knows; this is lv2core's label for the class.
    EXPECT_EQ(found[0]->category, "Distortion Plugin");
    EXPECT_FALSE(found[0]->isInstrument);
}

TEST_F(Lv2ManifestFixture, TheClassIsDeclaredOnceAfterRebuilds)
{
    // The post-build step appends to the manifest JUCE has just written; it must not stack up
    // when the step runs again over the same file.
    const auto manifest = lv2Bundle().getChildFile("manifest.ttl").loadFileAsString();
    ASSERT_TRUE(manifest.contains("<https://www.veltrano.example/plugins/quarrion>"));
    const juce::String statement = "<https://www.veltrano.example/plugins/quarrion> a "
                                   "<http://lv2plug.in/ns/lv2core#DistortionPlugin> .";
    const int first = manifest.indexOf(statement);
    ASSERT_GE(first, 0) << manifest;
    EXPECT_EQ(manifest.indexOf(first + 1, statement), -1) << manifest;
}
