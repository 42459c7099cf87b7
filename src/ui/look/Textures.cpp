/*
 * Builds three noise images from fixed seeds and draws small shapes for themed controls. Each
 * maker turns a stream of random numbers into values v, and textureTexelColour turns v into
 * translucent white or black, so a texture lightens or darkens what lies under it. The order of
 * the random draws is part of each picture: adding, dropping or moving one changes it. The getters
 * keep one image each for the process, while the makers return a new one per call.
 */
#include "ui/look/Textures.h"

#include "ui/look/UiColours.h"

#include <array>
#include <cmath>
#include <vector>

namespace
{
// Visits the texels row by row, left to right, so a texelAt that draws random numbers gives the
// same image for the same seed.
template <typename ValueAt>
void fillTexture (juce::Image& image, ValueAt&& texelAt)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            data.setPixelColour (x, y, texelAt (x, y));
}
} // namespace

// At v = 0.5 the black branch gives alpha 0, so the two halves meet without a step. For example, v
// = 0.9 with whiteFactor 0.1 gives white at alpha 0.04.
juce::Colour textureTexelColour (float v, float whiteFactor, float blackFactor) noexcept
{
    if (v > 0.5f)
        return juce::Colours::white.withAlpha ((v - 0.5f) * whiteFactor);
    return juce::Colours::black.withAlpha ((0.5f - v) * blackFactor);
}

juce::Image makeFineNoiseTexture()
{
    juce::Image image (juce::Image::ARGB, 256, 256, true);
    juce::Random random (99);
    fillTexture (image, [&] (int, int) { return textureTexelColour (random.nextFloat(), 0.05f, 0.05f); });
    return image;
}

juce::Image makeBrushedTexture()
{
    constexpr int width = 512, height = 256;
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Random random (1234);
    std::vector<float> row (width);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < height; ++y)
    {
        // Both draws happen before the row's walk, in this order.
        const auto base = random.nextFloat() * 0.55f;
        auto e = random.nextFloat();
        for (auto& v : row)
        {
            // Moves e 4 % of the way to a new draw (0.5 towards 1.0 gives 0.52), so neighbours
            // differ little and the row shows horizontal streaks.
            e = e + (random.nextFloat() - e) * 0.04f;
            // The weights 0.45 and 0.55 add up to 1, which keeps v within 0..1.
            v = e * 0.45f + base;
        }
        for (int x = 0; x < width; ++x)
            data.setPixelColour (x, y, textureTexelColour (row[(size_t) x], 0.1f, 0.16f));
    }
    return image;
}

juce::Image makeGrainTexture()
{
    constexpr int size = 256;
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Random random (4242);
    std::array<float, size> column;
    // 0.5 is the transparent midpoint, so the first row starts without a tint.
    column.fill (0.5f);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < size; ++y)
    {
        auto e = random.nextFloat();
        for (int x = 0; x < size; ++x)
        {
            e = e + (random.nextFloat() - e) * 0.5f;
            auto& c = column[(size_t) x];
            // Half of the value from the row above stays, which links texels vertically as e links
            // them horizontally. With c = 0.5 and e = 0.9 the texel gets 0.7.
            c = c * 0.5f + e * 0.5f;
            data.setPixelColour (x, y, textureTexelColour (c, 0.07f, 0.1f));
        }
    }
    return image;
}

const juce::Image& getFineNoiseTexture()
{
    static const juce::Image image = makeFineNoiseTexture();
    return image;
}

const juce::Image& getBrushedTexture()
{
    static const juce::Image image = makeBrushedTexture();
    return image;
}

const juce::Image& getGrainTexture()
{
    static const juce::Image image = makeGrainTexture();
    return image;
}

void drawDiscShadow (juce::Graphics& g, juce::Point<float> c, float radius, float yOffset)
{
    g.setColour (juce::Colour (UiColours::blackAt41));
    // For radius 10 the discs have radii 14.2, 12.8 and 11.4. Their overlap is darkest inside and
    // fades in steps towards the rim.
    for (int n = 3; n >= 1; --n)
    {
        const auto s = radius + 1.4f * (float) n;
        g.fillEllipse (c.x - s, c.y - s + yOffset, 2.0f * s, 2.0f * s);
    }
}

void drawSlotScrew (juce::Graphics& g, juce::Point<float> c, float r, float a)
{
    g.setColour (juce::Colour (UiColours::blackAt140));
    g.fillEllipse (c.x - r - 1.0f, c.y - r - 0.5f, 2.0f * r + 2.0f, 2.0f * r + 2.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (UiColours::screwLight), c.x - 0.6f * r, c.y - r,
                                             juce::Colour (UiColours::screwDark), c.x + 0.5f * r, c.y + r, false));
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);

    const auto dx = 0.75f * r * std::cos (a);
    const auto dy = 0.75f * r * std::sin (a);
    g.setColour (juce::Colour (UiColours::blackAt191));
    g.drawLine (c.x - dx, c.y - dy, c.x + dx, c.y + dy, 1.3f);
    // The light line lies 0.8 below the dark one, so the slot's lower edge looks lit.
    g.setColour (juce::Colour (UiColours::whiteAt38));
    g.drawLine (c.x - dx, c.y - dy + 0.8f, c.x + dx, c.y + dy + 0.8f, 0.6f);
}

juce::Path makeStepArrowPath (juce::Rectangle<float> r, float turns)
{
    juce::Path p;
    p.addTriangle (r.getX(), r.getY(), r.getRight(), r.getY() + r.getHeight() / 2.0f, r.getX(), r.getBottom());
    // The turn keeps the triangle's size, so in a non-square r a quarter turn reaches outside: 10
    // x 6 becomes 6 x 10.
    p.applyTransform (juce::AffineTransform::rotation (turns * juce::MathConstants<float>::twoPi,
                                                       r.getCentreX(), r.getCentreY()));
    return p;
}
