/*
 * Paints small discs and radial glows by rounding their position and size to a grid and blitting a
 * cached image for that grid cell. The public calls build a key from the rounded numbers, sprite()
 * finds or paints the image, and blit() composites it. Images are painted opaque and take their
 * alpha at the blit, so a fading shape keeps using one image. The cache is one static object
 * shared by every caller. Shapes that cannot be placed on the grid or would be too large are
 * painted straight into the target context.
 */
#include "ui/pages/lab/LabSprites.h"

#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace LabSprites
{
namespace
{
// Longest side of a sprite in pixels. At 4 bytes a pixel the largest takes 4 MiB, so a single
// sprite fits in a generation of maxBytes.
constexpr int maxSide = 1024;
constexpr int discSteps = 4;  // centre positions per device pixel
constexpr int glowSteps = 2;
constexpr int discRadiusSteps = 8; // radius steps per device pixel
constexpr float glowRadiusSteps = 32.0f; // radius steps per factor e (about 3 % each)

// First entry of a key; it keeps a disc and a glow with otherwise equal numbers apart.
enum Kind : juce::int32
{
    disc = 1,
    glow,
    clippedGlow
};

// Everything that decides a sprite's pixels. Kinds that need fewer than ten entries leave the rest
// at zero, so comparing the whole array is valid.
struct Key
{
    std::array<juce::int32, 10> v {};
    bool operator== (const Key& other) const noexcept { return v == other.v; }
};

struct KeyHash
{
    size_t operator() (const Key& key) const noexcept
    {
        // Xor and multiply in the manner of FNV-1a, one 32-bit word at a time. The unsigned cast
        // keeps a negative entry from sign-extending into the upper half.
        juce::uint64 h = 1469598103934665603ull;
        for (const auto n : key.v)
            h = (h ^ (juce::uint32) n) * 1099511628211ull;
        return (size_t) h;
    }
};

// bytes must equal the sum of bytesOf over images, so change both together.
struct Generation
{
    std::unordered_map<Key, juce::Image, KeyHash> images;
    size_t bytes = 0;
};

struct Cache
{
    Generation current, previous;
};

Cache& theCache()
{
    static Cache cache;
    return cache;
}

size_t bytesOf (const juce::Image& image) noexcept { return (size_t) image.getWidth() * (size_t) image.getHeight() * 4; }

/** The cached sprite for key, painted into a fresh w x h image when it is in neither generation. */
template <typename Paint>
const juce::Image& sprite (const Key& key, int w, int h, Paint&& paint)
{
    // The reference returned points into the cache and holds until the sprite is dropped, which a
    // later call can do; blit before asking for another sprite.
    auto& cache = theCache();
    if (const auto found = cache.current.images.find (key); found != cache.current.images.end())
        return found->second;

    juce::Image image;
    if (const auto found = cache.previous.images.find (key); found != cache.previous.images.end())
    {
        // A sprite found in the older generation moves to the current one, so it outlives the next
        // rotation. Its bytes are measured on the image that now owns the pixels.
        image = std::move (found->second);
        cache.previous.bytes -= bytesOf (image);
        cache.previous.images.erase (found);
    }
    else
    {
        image = juce::Image (juce::Image::ARGB, w, h, true);
        juce::Graphics ig (image);
        paint (ig);
    }

    const auto bytes = bytesOf (image);
    // When the new image would overflow the current generation, that generation becomes the
    // previous one and the old previous is dropped. The explicit reset is needed because moving
    // from bytes leaves its number in place.
    if (cache.current.bytes + bytes > maxBytes)
    {
        cache.previous = std::move (cache.current);
        cache.current = {};
    }
    cache.current.bytes += bytes;
    return cache.current.images.emplace (key, std::move (image)).first->second;
}

/** A centre in device pixels: the whole pixel it lies in and its fraction in 1/steps. */
struct Placement
{
    int x = 0, y = 0, fx = 0, fy = 0;
    bool valid = false;
};

Placement place (juce::Point<float> centre, float scale, int steps) noexcept
{
    // With 4 steps, 10.6 rounds to 42 quarters: pixel 10, fraction 2. Floor keeps the fraction in
    // 0..steps - 1 for negative centres too: -0.3 rounds to -1 quarter, which is pixel -1,
    // fraction 3.
    const double x = std::round ((double) centre.x * (double) scale * steps), y = std::round ((double) centre.y * (double) scale * steps);
    // Written as a negated test so that NaN is rejected as well; the limit also keeps the casts to
    // int in range.
    if (! (std::abs (x) < 1.0e7 && std::abs (y) < 1.0e7))
        return {};
    Placement p;
    p.x = (int) std::floor (x / steps);
    p.y = (int) std::floor (y / steps);
    p.fx = (int) x - p.x * steps;
    p.fy = (int) y - p.y * steps;
    p.valid = true;
    return p;
}

juce::int32 scaleBits (float scale) noexcept
{
    juce::int32 bits;
    std::memcpy (&bits, &scale, sizeof (bits));
    return bits;
}

bool usableScale (float scale) noexcept { return scale > 0.0f && std::isfinite (scale); }

/** Composites a device-resolution sprite with its top left at device pixel (x, y). */
void blit (juce::Graphics& g, const juce::Image& image, int x, int y, float scale, juce::uint8 alpha)
{
    // Only the alpha of this colour matters, as the opacity of the image.
    g.setColour (juce::Colours::black.withAlpha (alpha));
    // The offset is in device pixels and is divided by scale along with the image, so the
    // context's own scale brings both back to whole pixels: 30 at scale 2 is 15 in user units.
    g.drawImageTransformed (image, juce::AffineTransform::translation ((float) x, (float) y).scaled (1.0f / scale));
}

void gradientFill (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, juce::Rectangle<float> ellipse)
{
    g.setGradientFill (juce::ColourGradient (colour, centre, colour.withAlpha ((juce::uint8) 0), centre.translated (radius, 0.0f), true));
    g.fillEllipse (ellipse + centre);
}
} // namespace

void fillDisc (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto p = usableScale (scale) ? place (centre, scale, discSteps) : Placement();
    const float deviceRadius = radius * scale;
    // A radius of 510 device pixels is the largest cached: its margin is 511 and its side 1023,
    // within maxSide.
    if (! p.valid || ! (deviceRadius > 0.0f) || deviceRadius > (float) (maxSide / 2 - 2))
    {
        g.setColour (colour);
        g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
        return;
    }
    if (colour.isTransparent())
        return;

    // A device radius of 3.3 gives 26 steps and r = 3.25. Below half a step the disc rounds to
    // nothing and is skipped.
    const int steps = juce::roundToInt (deviceRadius * (float) discRadiusSteps);
    if (steps <= 0)
        return;
    const float r = (float) steps / (float) discRadiusSteps;
    // The extra pixel leaves room for the antialiased edge and for the centre's shift of up to 3/4
    // pixel.
    const int margin = (int) std::ceil (r) + 1;
    const auto opaque = colour.withAlpha ((juce::uint8) 255);
    Key key;
    key.v = { disc, (juce::int32) opaque.getARGB(), steps, p.fx, p.fy, scaleBits (scale) };
    const auto& image = sprite (key, 2 * margin + 1, 2 * margin + 1, [&] (juce::Graphics& ig) {
        ig.setColour (opaque);
        const float cx = (float) margin + (float) p.fx / (float) discSteps, cy = (float) margin + (float) p.fy / (float) discSteps;
        ig.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    });
    blit (g, image, p.x - margin, p.y - margin, scale, colour.getAlpha());
}

namespace
{
void glowSprite (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, const juce::Rectangle<float>* ellipse)
{
    const auto circle = [radius] { return juce::Rectangle<float> (-radius, -radius, 2.0f * radius, 2.0f * radius); };
    if (! (radius > 0.0f))
        return;

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto p = usableScale (scale) ? place (centre, scale, glowSteps) : Placement();
    const float deviceRadius = radius * scale;
    const auto direct = [&] { gradientFill (g, centre, radius, colour, ellipse != nullptr ? *ellipse : circle()); };
    if (! p.valid || ! (deviceRadius >= 0.25f) || ! std::isfinite (deviceRadius))
        return direct();
    if (colour.isTransparent())
        return;

    // Radii are rounded on a logarithmic scale, so the relative error is alike at every size: 10
    // gives step 74 and r of about 10.1.
    const int radiusStep = juce::roundToInt (std::log (deviceRadius) * glowRadiusSteps);
    const float r = std::exp ((float) radiusStep / glowRadiusSteps);

    // The filled ellipse in device pixels relative to the centre, in quarters of a pixel.
    juce::Rectangle<int> quarters;
    if (ellipse != nullptr)
    {
        // The ellipse is keyed in quarter pixels: -3.1 at scale 2 becomes -24.8, rounded to -25,
        // or -6.25 pixels. The range test comes first so that the rounding to int cannot overflow,
        // and it sends NaN to the direct path.
        const auto e = *ellipse * scale * 4.0f;
        if (! (std::abs (e.getX()) < 4.0f * maxSide && std::abs (e.getY()) < 4.0f * maxSide && e.getWidth() > 0.0f && e.getHeight() > 0.0f
               && e.getRight() < 4.0f * maxSide && e.getBottom() < 4.0f * maxSide))
            return direct();
        quarters = { juce::roundToInt (e.getX()), juce::roundToInt (e.getY()), juce::roundToInt (e.getWidth()), juce::roundToInt (e.getHeight()) };
    }
    const auto deviceEllipse = ellipse != nullptr ? quarters.toFloat() / 4.0f : juce::Rectangle<float> (-r, -r, 2.0f * r, 2.0f * r);
    // Bounds relative to the centre's whole pixel, usually negative at left and top. Right and
    // bottom get one pixel more because the centre's fraction shifts the shape that way by up to
    // half a pixel.
    const int left = (int) std::floor (deviceEllipse.getX()) - 1, top = (int) std::floor (deviceEllipse.getY()) - 1;
    const int right = (int) std::ceil (deviceEllipse.getRight()) + 2, bottom = (int) std::ceil (deviceEllipse.getBottom()) + 2;
    if (right - left > maxSide || bottom - top > maxSide)
        return direct();

    const auto opaque = colour.withAlpha ((juce::uint8) 255);
    Key key;
    if (ellipse != nullptr)
        key.v = { clippedGlow, (juce::int32) opaque.getARGB(), radiusStep, p.fx, p.fy, scaleBits (scale),
                  quarters.getX(), quarters.getY(), quarters.getWidth(), quarters.getHeight() };
    else
        key.v = { glow, (juce::int32) opaque.getARGB(), radiusStep, p.fx, p.fy, scaleBits (scale) };
    const auto& image = sprite (key, right - left, bottom - top, [&] (juce::Graphics& ig) {
        const juce::Point<float> c ((float) -left + (float) p.fx / (float) glowSteps, (float) -top + (float) p.fy / (float) glowSteps);
        gradientFill (ig, c, r, opaque, deviceEllipse);
    });
    blit (g, image, p.x + left, p.y + top, scale, colour.getAlpha());
}
} // namespace

void fillGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour)
{
    glowSprite (g, centre, radius, colour, nullptr);
}

void fillGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, juce::Rectangle<float> ellipse)
{
    glowSprite (g, centre, radius, colour, &ellipse);
}

void clear()
{
    auto& cache = theCache();
    cache.current = {};
    cache.previous = {};
}

int size() noexcept
{
    // A sprite moves between generations and is not copied, so the sum counts none twice.
    const auto& cache = theCache();
    return (int) (cache.current.images.size() + cache.previous.images.size());
}

size_t bytesInUse() noexcept
{
    const auto& cache = theCache();
    return cache.current.bytes + cache.previous.bytes;
}
} // namespace LabSprites
