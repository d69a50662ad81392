#pragma once

// The differences between the JUCE versions the program builds with (7.0.5 and 8.0.12), in one
// place; the build's side of them is cmake/QuarrionJuceVersion.cmake.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>

// JUCE's own step of its message loop: programs built without modal loops (the tests, a
// benchmark) pump messages with it, as MessageManager::runDispatchLoopUntil is compiled out.
namespace juce
{
#if JUCE_MAJOR_VERSION < 8
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
#else
namespace detail
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace detail
#endif
} // namespace juce

namespace veltrano
{

// Dispatches one message waiting on the system queue; false when there was none.
inline bool dispatchNextSystemMessage()
{
#if JUCE_MAJOR_VERSION < 8
    return juce::dispatchNextMessageOnSystemQueue(true);
#else
    return juce::detail::dispatchNextMessageOnSystemQueue(true);
#endif
}

// Makes JUCE's leak counter for typeface glyphs before a caller's function-local static
// typeface, so that the counter outlives the glyphs the typeface caches and a Debug build does
// not report them at exit. JUCE 7 only: JUCE 8's typefaces cache no counted glyphs.
inline void primeGlyphLeakCounters()
{
#if JUCE_MAJOR_VERSION < 8
    juce::CustomTypeface counterFirst;
    counterFirst.addGlyph('x', juce::Path(), 1.0f);
#endif
}

// A font of one of the program's typefaces at a height, measured as JUCE 7 measures it (JUCE 8's
// own default would size the same height differently).
inline juce::Font fontOf(const juce::Typeface::Ptr& face, float height)
{
#if JUCE_MAJOR_VERSION < 8
    return juce::Font(face).withHeight(height);
#else
    return juce::Font(juce::FontOptions(face)
                          .withMetricsKind(juce::TypefaceMetricsKind::legacy)
                          .withHeight(height));
#endif
}

// JUCE's default sans-serif face at a height and style (juce::Font::bold, ::italic).
inline juce::Font defaultFont(float height, int styleFlags = juce::Font::plain)
{
#if JUCE_MAJOR_VERSION < 8
    return juce::Font(height, styleFlags);
#else
    return juce::Font(
        juce::FontOptions(height, styleFlags).withMetricsKind(juce::TypefaceMetricsKind::legacy));
#endif
}

// The width of a line of text in a font.
inline float textWidth(const juce::Font& font, const juce::String& text)
{
#if JUCE_MAJOR_VERSION < 8
    return font.getStringWidthFloat(text);
#else
    return juce::GlyphArrangement::getStringWidth(font, text);
#endif
}

// The outline of the glyph a typeface draws for a character; false when it has none.
inline bool outlineOfCharacter(const juce::Typeface& face, juce::juce_wchar character,
                               juce::Path& outline)
{
#if JUCE_MAJOR_VERSION < 8
    return const_cast<juce::Typeface&>(face).getOutlineForGlyph((int)character, outline);
#else
    const auto glyph = face.getNominalGlyphForCodepoint(character);
    if (!glyph.has_value())
        return false;
    face.getOutlineForGlyph(juce::TypefaceMetricsKind::legacy, (int)*glyph, outline);
    return true;
#endif
}

// A writer of `format` onto `stream` with no metadata. Once the writer is made it owns the
// stream (`stream` is then empty); otherwise the stream stays with the caller.
inline std::unique_ptr<juce::AudioFormatWriter>
createAudioWriter(juce::AudioFormat& format, std::unique_ptr<juce::OutputStream>& stream,
                  double sampleRate, int channels, int bitsPerSample)
{
#if JUCE_MAJOR_VERSION < 8
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(
        stream.get(), sampleRate, (unsigned int)channels, bitsPerSample, {}, 0));
    if (writer != nullptr)
        stream.release();
    return writer;
#else
    return format.createWriterFor(stream, juce::AudioFormatWriterOptions{}
                                              .withSampleRate(sampleRate)
                                              .withNumChannels(channels)
                                              .withBitsPerSample(bitsPerSample));
#endif
}

} // namespace veltrano
