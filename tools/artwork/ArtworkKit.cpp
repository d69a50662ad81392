/*
 * Shared building blocks for drawing artwork procedurally: colour blending, a fixed key light,
 * clamping and easing, hashed value noise, a rounded-box distance, a repeated box blur, blurred
 * shadows, text turned into outline paths, chrome shading, font loading and PNG writing. The
 * shading helpers return Rgba floats for per-pixel shaders, while blur, softShadow and composite
 * work on juce::Image. softShadow fills a path and then blurs it, and centredText builds on
 * textOutline.
 */
#include "ArtworkKit.h"

#include "state/JuceCompat.h"

#include <vector>

namespace artwork
{

// Linear blend per channel, alpha included: t = 0 gives a and t = 1 gives b; t is not clamped, so
// values outside 0..1 extrapolate.
Rgba mix(Rgba a, Rgba b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Normalised direction towards the light, pointing to negative x and y in pixel coordinates and
// towards the viewer in z.
Vec3 keyLight()
{
    return Vec3{-0.35f, -0.62f, 0.70f}.normalised();
}

float clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Hermite ease from 0 at edge0 to 1 at edge1. edge0 may exceed edge1 for a falling ramp, as chrome
// does with -0.6 and -1.0. The two edges must differ.
float smoothstep(float edge0, float edge1, float v)
{
    const auto t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Mixes the three integers with unsigned 32-bit multiplications that wrap, then scales the low 24
// bits into 0..1, so the same x, y and seed always give the same value.
float hashNoise(int x, int y, int seed)
{
    auto h = (juce::uint32)x * 374761393u + (juce::uint32)y * 668265263u +
             (juce::uint32)seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (float)(h & 0xffffffu) / (float)0xffffffu;
}

// Hashes the four grid corners around the point and blends them with smoothstep weights, first in
// x and then in y, so the result is continuous and stays within 0..1. For example, x = 15 with
// cell 10 falls in column 1 at fraction 0.5, which gives a weight of 0.5.
float valueNoise(float x, float y, float cell, int seed)
{
    const auto fx = x / cell, fy = y / cell;
    const auto ix = (int)std::floor(fx), iy = (int)std::floor(fy);
    const auto tx = smoothstep(0.0f, 1.0f, fx - (float)ix);
    const auto ty = smoothstep(0.0f, 1.0f, fy - (float)iy);
    const auto a = hashNoise(ix, iy, seed), b = hashNoise(ix + 1, iy, seed);
    const auto c = hashNoise(ix, iy + 1, seed), d = hashNoise(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Signed distance to a box centred on the origin with rounded corners: negative inside, zero on
// the edge and positive outside. For half sizes 10 and 6 with radius 2, the point (12, 0) gives qx
// 4 and qy -4, so the result is 4 + 0 - 2 = 2.
float roundedBoxDistance(float px, float py, float halfWidth, float halfHeight, float radius)
{
    const auto qx = std::abs(px) - halfWidth + radius;
    const auto qy = std::abs(py) - halfHeight + radius;
    const auto outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Blurs in place with repeated box blurs, each pass running along every row and then every column.
// Every byte of a pixel, alpha too, is averaged over 2 * radius + 1 pixels, with the edge pixels
// repeated past the ends.
void blur(juce::Image& image, int radius, int passes)
{
    if (radius < 1)
        return;

    const auto w = image.getWidth(), h = image.getHeight();
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    const auto channels = data.pixelStride;
    // Holds one row or column copied out before writing, because the running sum still needs
    // source values that the pass has already overwritten in the image.
    std::vector<int> line((size_t)std::max(w, h) * (size_t)channels);
    std::vector<int> sums((size_t)channels);

    auto pass = [&](int count, int lines, bool horizontal)
    {
        for (int l = 0; l < lines; ++l)
        {
            auto at = [&](int i)
            {
                return horizontal ? data.getPixelPointer(i, l) : data.getPixelPointer(l, i);
            };

            for (int i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    line[(size_t)(i * channels + c)] = at(i)[c];

            const auto window = 2 * radius + 1;

            for (int c = 0; c < channels; ++c)
            {
                int sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += line[(size_t)(juce::jlimit(0, count - 1, k) * channels + c)];

                for (int i = 0; i < count; ++i)
                {
                    // Writes the rounded mean, so 40 over a window of 3 gives 13. The sum then
                    // slides one step by adding the pixel that enters on the right and dropping
                    // the one that leaves on the left.
                    at(i)[c] = (juce::uint8)((sum + window / 2) / window);
                    const auto out = juce::jlimit(0, count - 1, i - radius);
                    const auto in = juce::jlimit(0, count - 1, i + radius + 1);
                    sum += line[(size_t)(in * channels + c)] - line[(size_t)(out * channels + c)];
                }
            }
        }
    };

    for (int p = 0; p < passes; ++p)
    {
        pass(w, h, true);
        pass(h, w, false);
    }
}

// Fills the path, which must already be in image coordinates, on a transparent image and then
// blurs it with the default pass count.
juce::Image softShadow(const juce::Path& shape, int width, int height, int radius,
                       juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        g.setColour(colour);
        g.fillPath(shape);
    }
    blur(image, radius);
    return image;
}

// Lays the text out on one line with its baseline at y = 0 and returns all the glyph outlines as
// one path.
juce::Path textOutline(const juce::Typeface::Ptr& face, const juce::String& text, float height,
                       float extraKerning)
{
    auto font = veltrano::fontOf(face, height);
    font.setExtraKerningFactor(extraKerning);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath(path);
    return path;
}

// Moves the outline so that the centre of its ink bounds, not its baseline, lands on cx, cy.
juce::Path centredText(const juce::Typeface::Ptr& face, const juce::String& text, float height,
                       float extraKerning, float cx, float cy)
{
    auto path = textOutline(face, text, height, extraKerning);
    const auto bounds = path.getBounds();
    path.applyTransform(
        juce::AffineTransform::translation(cx - bounds.getCentreX(), cy - bounds.getCentreY()));
    return path;
}

// Reflects the view direction (0, 0, 1) about the normal and shades from how far the reflection
// points up. On top of that come a dark horizon band, a faint bounce from below and a tight
// highlight towards the key light, and the result is tinted slightly blue.
Rgba chrome(Vec3 normal, float horizon)
{
    const auto n = normal.normalised();
    const Vec3 reflected{2.0f * n.z * n.x, 2.0f * n.z * n.y, 2.0f * n.z * n.z - 1.0f};
    const auto up = -reflected.y * 0.85f - reflected.x * 0.35f;

    auto v = 0.50f + 0.50f * smoothstep(-0.05f, 0.85f, up);
    // Gaussian dip centred at up = -0.30: the whole horizon amount is subtracted there, and about
    // 37% of it at -0.16.
    v -= horizon * std::exp(-std::pow((up + 0.30f) / 0.14f, 2.0f));
    v += 0.10f * smoothstep(-0.6f, -1.0f, up); // floor bounce at the far edge
    const auto highlight = std::pow(std::max(0.0f, reflected.dot(keyLight())), 90.0f);
    v += 1.1f * highlight;
    return {v * 0.97f, v * 0.985f, v * 1.02f, 1.0f};
}

void composite(juce::Image& target, const juce::Image& sprite, int x, int y)
{
    juce::Graphics g(target);
    g.drawImageAt(sprite, x, y);
}

// Returns nullptr when the file cannot be read, which leaves that member of Typefaces null.
static juce::Typeface::Ptr loadFace(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor(bytes.getData(), bytes.getSize());
}

Typefaces loadTypefaces(const juce::File& root)
{
    Typefaces faces;
    faces.regular = loadFace(root.getChildFile("source/resources/fonts/OpenSans-Regular.ttf"));
    faces.bold = loadFace(root.getChildFile("source/resources/fonts/OpenSans-Bold.ttf"));
    faces.condensed = loadFace(root.getChildFile("tools/artwork/fonts/BebasNeue-Bold.otf"));
    faces.display = loadFace(root.getChildFile("tools/artwork/fonts/LeagueSpartan-Bold.otf"));
    return faces;
}

// Removes any old file first, because FileOutputStream appends to an existing file instead of
// replacing it. Returns false when the file cannot be opened or the PNG cannot be written.
bool writePng(const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream(image, out);
}

} // namespace artwork
