#include "ui/look/LayerCache.h"

#include "ui/look/FontShim.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

namespace LayerCache
{
namespace
{
struct Entry
{
    Key key {};
    juce::Rectangle<int> box;
    float scale = 1.0f;
    juce::Image image;
    juce::uint64 hash = 0;
};

/** The entries from the most to the least recently used, and an index by hash into them, so
    that a look-up, a store and dropping the least recently used cost the same with thousands
    of layers as with a few (a frame of a textured theme holds several hundred). */
struct Store
{
    std::list<Entry> entries;
    std::unordered_multimap<juce::uint64, std::list<Entry>::iterator> index;
    size_t bytes = 0;
};

Store& theStore()
{
    static Store store;
    return store;
}

juce::uint64 hashOf (const Key& key, juce::Rectangle<int> box, float scale) noexcept
{
    juce::uint64 h = 1469598103934665603ull;
    const auto mix = [&h] (const void* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            h = (h ^ static_cast<const juce::uint8*> (data)[i]) * 1099511628211ull;
    };
    mix (key.data(), sizeof (key));
    const int numbers[] { box.getX(), box.getY(), box.getWidth(), box.getHeight() };
    mix (numbers, sizeof (numbers));
    mix (&scale, sizeof (scale));
    return h;
}

size_t bytesOf (const juce::Image& image) noexcept
{
    return (size_t) image.getWidth() * (size_t) image.getHeight() * (image.getFormat() == juce::Image::RGB ? 3 : 4);
}
} // namespace

Key makeKey (std::initializer_list<double> values) noexcept
{
    Key key {};
    size_t i = 0;
    for (const auto v : values)
        if (i < key.size())
            key[i++] = v;
    jassert (values.size() <= key.size());
    return key;
}

bool isFinite (const Key& key) noexcept
{
    return std::all_of (key.begin(), key.end(), [] (double v) { return std::isfinite (v); });
}

juce::Rectangle<int> deviceBoxFor (juce::Rectangle<float> bounds, float scale) noexcept
{
    if (! (scale > 0.0f) || ! std::isfinite (scale) || bounds.isEmpty())
        return {};
    const auto left = std::floor (bounds.getX() * scale), top = std::floor (bounds.getY() * scale);
    const auto right = std::ceil (bounds.getRight() * scale), bottom = std::ceil (bounds.getBottom() * scale);
    if (! (std::abs (left) < 1.0e6f && std::abs (top) < 1.0e6f && right - left < 8192.0f && bottom - top < 8192.0f))
        return {};
    const auto box = juce::Rectangle<int>::leftTopRightBottom ((int) left, (int) top, (int) right, (int) bottom);
    if (box.isEmpty() || (size_t) box.getWidth() * (size_t) box.getHeight() * 4 > maxBytes / 2)
        return {};
    return box;
}

Placement placementFor (juce::Point<float> anchor, float scale) noexcept
{
    if (! (scale > 0.0f) || ! std::isfinite (scale))
        return {};
    const auto x = (double) anchor.x * (double) scale, y = (double) anchor.y * (double) scale;
    if (! (std::abs (x) < 1.0e6 && std::abs (y) < 1.0e6))
        return {};
    const auto wholeX = std::floor (x), wholeY = std::floor (y);
    // The fraction in 64ths: a 64th of a pixel moves no edge visibly, and the layers of one
    // painter then come in a bounded number of phases.
    const auto fx = std::round ((x - wholeX) * 64.0) / 64.0, fy = std::round ((y - wholeY) * 64.0) / 64.0;
    Placement p;
    p.offset = { (int) wholeX, (int) wholeY };
    p.anchor = { (float) (fx / (double) scale), (float) (fy / (double) scale) };
    p.valid = true;
    return p;
}

bool coversWholePixels (juce::Rectangle<float> bounds, float scale) noexcept
{
    const auto whole = [scale] (float v) { return std::abs (v * scale - std::round (v * scale)) < 1.0e-3f; };
    return whole (bounds.getX()) && whole (bounds.getY()) && whole (bounds.getRight()) && whole (bounds.getBottom());
}

juce::Rectangle<int> opaqueCoreFor (juce::Rectangle<float> core, float scale) noexcept
{
    if (! (scale > 0.0f) || ! std::isfinite (scale) || core.isEmpty() || ! std::isfinite (core.getX() + core.getY() + core.getRight() + core.getBottom()))
        return {};
    const auto margin = std::ceil (2.0f / scale);
    const auto left = std::ceil (core.getX() + margin), top = std::ceil (core.getY() + margin);
    const auto right = std::floor (core.getRight() - margin), bottom = std::floor (core.getBottom() - margin);
    if (! (right > left && bottom > top) || std::abs (left) > 1.0e6f || std::abs (top) > 1.0e6f || right - left > 1.0e6f || bottom - top > 1.0e6f)
        return {};
    return juce::Rectangle<int>::leftTopRightBottom ((int) left, (int) top, (int) right, (int) bottom);
}

int stripCount (juce::Rectangle<int> box) noexcept
{
    const auto area = (juce::int64) box.getWidth() * (juce::int64) box.getHeight();
    if (area <= 2 * (juce::int64) tileArea)
        return 1;
    return (int) juce::jmin ((juce::int64) box.getHeight(), (area + tileArea - 1) / tileArea);
}

juce::Rectangle<int> stripOf (juce::Rectangle<int> box, int index, int count) noexcept
{
    if (count <= 1)
        return box;
    // Of even height, so that the last is not a sliver.
    const auto rowAt = [&] (int i) { return box.getY() + (int) ((juce::int64) box.getHeight() * i / count); };
    return box.withTop (rowAt (index)).withBottom (rowAt (index + 1));
}

juce::Rectangle<int> wantedBox (const juce::Graphics& g, float scale, juce::Rectangle<int> box) noexcept
{
    const auto clip = g.getClipBounds();
    if (clip.isEmpty())
        return {};
    const auto wanted = deviceBoxFor (clip.toFloat(), scale);
    return wanted.isEmpty() ? box : wanted;
}

std::array<juce::Rectangle<int>, 4> bandsAround (juce::Rectangle<int> box, juce::Rectangle<int> inner) noexcept
{
    inner = inner.getIntersection (box);
    if (inner.isEmpty())
        return { box, {}, {}, {} };
    return { box.withBottom (inner.getY()), box.withTop (inner.getBottom()),
             juce::Rectangle<int>::leftTopRightBottom (box.getX(), inner.getY(), inner.getX(), inner.getBottom()),
             juce::Rectangle<int>::leftTopRightBottom (inner.getRight(), inner.getY(), box.getRight(), inner.getBottom()) };
}

const juce::Image* find (const Key& key, juce::Rectangle<int> box, float scale) noexcept
{
    auto& store = theStore();
    const auto [first, last] = store.index.equal_range (hashOf (key, box, scale));
    for (auto it = first; it != last; ++it)
        if (auto& e = *it->second; e.box == box && e.scale == scale && e.key == key)
        {
            store.entries.splice (store.entries.begin(), store.entries, it->second);
            return &e.image;
        }
    return nullptr;
}

namespace
{
void dropLeastRecentlyUsed (Store& store)
{
    const auto oldest = std::prev (store.entries.end());
    const auto [first, last] = store.index.equal_range (oldest->hash);
    for (auto it = first; it != last; ++it)
        if (it->second == oldest)
        {
            store.index.erase (it);
            break;
        }
    store.bytes -= bytesOf (oldest->image);
    store.entries.erase (oldest);
}
} // namespace

const juce::Image& store (const Key& key, juce::Rectangle<int> box, float scale, juce::Image image)
{
    auto& store = theStore();
    const auto incoming = bytesOf (image);
    while (! store.entries.empty() && ((int) store.entries.size() >= maxEntries || store.bytes + incoming > maxBytes))
        dropLeastRecentlyUsed (store);
    store.bytes += incoming;
    const auto hash = hashOf (key, box, scale);
    store.entries.push_front ({ key, box, scale, std::move (image), hash });
    store.index.emplace (hash, store.entries.begin());
    return store.entries.front().image;
}

void clear()
{
    auto& store = theStore();
    store.entries.clear();
    store.index.clear();
    store.bytes = 0;
}

size_t bytesInUse() noexcept
{
    return theStore().bytes;
}

int size() noexcept
{
    return (int) theStore().entries.size();
}

namespace
{
/** The width of a title in a font, remembered: laying out a title costs more than blitting
    a cached panel, and every repaint of a panel asks again. */
float titleWidth (const juce::Font& font, const juce::String& title)
{
    static std::map<juce::String, float> widths;
    const auto name = font.getTypefaceName() + "|" + font.getTypefaceStyle() + "|" + juce::String (font.getHeight(), 4) + "|"
                    + juce::String (font.getExtraKerningFactor(), 4) + "|" + juce::String (font.getHorizontalScale(), 4) + "|" + title;
    if (const auto found = widths.find (name); found != widths.end())
        return found->second;
    if (widths.size() >= 512)
        widths.clear();
    return widths.emplace (name, fontStringWidth (font, title)).first->second;
}
} // namespace

juce::Rectangle<float> titledSurfaceBounds (juce::Rectangle<float> area, const juce::Font& font, const juce::String& title, int titleX)
{
    // The drop shadows of both looks reach under 3 units beside a panel and under 6 below
    // it; every pixel of margin is blended again on each repaint.
    auto bounds = juce::Rectangle<float>::leftTopRightBottom (area.getX() - 4.0f, area.getY() - 2.0f, area.getRight() + 4.0f, area.getBottom() + 8.0f);
    if (title.isNotEmpty())
        bounds = bounds.getUnion ({ area.getX() + (float) titleX - 12.0f, area.getY(), titleWidth (font, title) + 60.0f, 40.0f });
    return bounds;
}

Key titledSurfaceKey (double painter, juce::Rectangle<float> area, juce::Colour accent, const juce::String& title, int titleX)
{
    const auto hash = (juce::uint64) title.hashCode64();
    return makeKey ({ painter, area.getX(), area.getY(), area.getWidth(), area.getHeight(), (double) accent.getARGB(),
                      (double) (hash >> 32), (double) (hash & 0xffffffffu), (double) title.length(), (double) titleX });
}

namespace
{
    void copyWhole (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> box, float scale)
    {
        juce::Graphics::ScopedSaveState save (g);
        // The layer is already at device resolution: a plain copy, never resampled.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImageTransformed (image, juce::AffineTransform::translation ((float) box.getX(), (float) box.getY())
                                           .scaled (1.0f / scale));
    }
}

void blit (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> box, float scale)
{
    // The software renderer builds an edge table over all of the image it draws and cuts the
    // clip out of it, however little of the image the clip keeps: the part outside the clip's
    // bounds is left out first (a sub-image shares the layer's pixels).
    const auto clip = g.getClipBounds();
    if (clip.isEmpty())
        return;
    const auto wanted = deviceBoxFor (clip.toFloat(), scale);
    if (wanted.isEmpty() || wanted.contains (box))
        return copyWhole (g, image, box, scale);

    const auto part = wanted.getIntersection (box);
    if (! part.isEmpty())
        copyWhole (g, image.getClippedImage (part - box.getPosition()), part, scale);
}
} // namespace LayerCache
