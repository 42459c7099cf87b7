#include "ui/look/KeptComponentImage.h"

#include "ui/look/ThemeState.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

namespace
{
bool isWhole (float v) noexcept
{
    return std::isfinite (v) && std::abs (v - std::round (v)) < 1.0e-3f;
}

/** True when c's bounds land on whole device pixels at scale: only then is copying an image
    of it the same as painting it. Elsewhere the copy would be resampled, and blur. */
bool liesOnWholePixels (const juce::Component& c, float scale)
{
    const auto* top = c.getTopLevelComponent();
    const auto origin = top->getLocalPoint (&c, juce::Point<float>());
    const auto across = top->getLocalPoint (&c, juce::Point<float> (1.0f, 0.0f)) - origin;
    const auto down = top->getLocalPoint (&c, juce::Point<float> (0.0f, 1.0f)) - origin;
    if (! (across.x > 0.0f) || std::abs (across.y) > 1.0e-4f || std::abs (down.x) > 1.0e-4f
        || std::abs (down.y - across.x) > 1.0e-4f)
        return false;

    // The top-level component sits on the device's origin; scale includes its own scaling.
    const auto toDevice = scale / across.x;
    return isWhole (origin.x * toDevice) && isWhole (origin.y * toDevice)
        && isWhole ((float) c.getWidth() * scale) && isWhole ((float) c.getHeight() * scale);
}
size_t bytesOf (const juce::Image& image)
{
    if (! image.isValid())
        return 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    return (size_t) pixels.lineStride * (size_t) pixels.height;
}
} // namespace

int KeptComponentImage::themeChanges = 0;
size_t KeptComponentImage::otherThemesBytes = 0;

KeptComponentImage::ThemeChange::ThemeChange() noexcept
{
    ++themeChanges;
}

KeptComponentImage::ThemeChange::~ThemeChange()
{
    --themeChanges;
}

KeptComponentImage::KeptComponentImage (juce::Component& c) noexcept : owner (c) {}

KeptComponentImage::~KeptComponentImage()
{
    otherThemes.clear();
    recountOtherThemes();
}

void KeptComponentImage::recountOtherThemes() noexcept
{
    size_t bytes = 0;
    for (const auto& other : otherThemes)
        bytes += bytesOf (other.image);
    otherThemesBytes = otherThemesBytes - ownOtherThemesBytes + bytes;
    ownOtherThemesBytes = bytes;
}

void KeptComponentImage::keep (juce::Component& c)
{
    c.setCachedComponentImage (new KeptComponentImage (c));
}

void KeptComponentImage::paint (juce::Graphics& g)
{
    const auto bounds = owner.getLocalBounds();
    const auto clip = g.getClipBounds().getIntersection (bounds);
    if (clip.isEmpty())
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! (scale > 0.0f && std::isfinite (scale)) || ! liesOnWholePixels (owner, scale))
    {
        releaseResources();
        return owner.paintEntireComponent (g, false);
    }
    const auto imageBounds = (bounds.toFloat() * scale).toNearestInt();
    if (imageBounds.isEmpty())
        return owner.paintEntireComponent (g, false);

    if (kept.theme != currentTheme)
    {
        auto other = std::find_if (otherThemes.begin(), otherThemes.end(), [] (const Picture& p) { return p.theme == currentTheme; });
        if (other != otherThemes.end())
        {
            // The slot now holds the picture shown until now: kept if there is one and it fits.
            std::swap (kept, *other);
            recountOtherThemes();
            if (! other->image.isValid() || otherThemesBytes > otherThemesBudget)
                otherThemes.erase (other);
        }
        else
        {
            if (kept.image.isValid() && otherThemesBytes + bytesOf (kept.image) <= otherThemesBudget)
                otherThemes.push_back (std::move (kept));
            kept = { {}, {}, 0.0f, currentTheme };
        }
        recountOtherThemes();
    }

    auto& image = kept.image;
    auto& valid = kept.valid;
    if (image.isNull() || image.getBounds() != imageBounds || scale != kept.scale)
    {
        if (image.isValid())
        {
            // A new scale: the other themes' pictures are of the old one. A new size alone
            // may be this theme's own layout (a bar wider in one theme than in another): the
            // other themes' pictures stay, and one of another size is dropped when its theme
            // comes back.
            keepNextPaint = false;
            otherThemes.erase (std::remove_if (otherThemes.begin(), otherThemes.end(), [scale] (const Picture& p) { return p.scale != scale; }),
                               otherThemes.end());
            recountOtherThemes();
        }
        image = {};
        valid.clear();
        kept.scale = scale;
    }

    juce::RectangleList<int> missing (clip);
    missing.subtract (valid);
    if (! missing.isEmpty())
    {
        const auto clipArea = (double) clip.getWidth() * (double) clip.getHeight();
        const auto area = (double) bounds.getWidth() * (double) bounds.getHeight();
        if (clipArea < (double) directShare * area)
            return owner.paintEntireComponent (g, false);

        // The first full paint at a size and scale (the window's first frame, the first after a
        // scale change) draws straight through, and the next one keeps the picture: a first
        // frame does not wait for an image per page to be made, filled and copied.
        if (image.isNull() && ! keepNextPaint)
        {
            keepNextPaint = true;
            keepSoon();
            return owner.paintEntireComponent (g, false);
        }

        if (image.isNull())
            image = juce::Image (owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
                                 imageBounds.getWidth(), imageBounds.getHeight(), ! owner.isOpaque());

        juce::Graphics ig (image);
        auto& context = ig.getInternalContext();
        context.addTransform (juce::AffineTransform::scale (scale));
        for (const auto& r : valid)
            context.excludeClipRectangle (r);
        if (! owner.isOpaque())
        {
            context.setFill (juce::Colours::transparentBlack);
            context.fillRect (bounds, true);
            context.setFill (juce::Colours::black);
        }
        owner.paintEntireComponent (ig, true);
        valid = bounds;
        ++refreshes;
    }

    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) bounds.getWidth() / (float) imageBounds.getWidth(),
                                                                 (float) bounds.getHeight() / (float) imageBounds.getHeight()),
                            false);
}

bool KeptComponentImage::invalidateAll()
{
    if (themeChanges == 0)
    {
        kept.valid.clear();
        for (auto& other : otherThemes)
            other.valid.clear();
    }
    return true;
}

bool KeptComponentImage::invalidate (const juce::Rectangle<int>& area)
{
    if (themeChanges == 0)
    {
        kept.valid.subtract (area);
        for (auto& other : otherThemes)
            other.valid.subtract (area);
    }
    return true;
}

/** The components waiting for the repaint that keeps their picture, asked for one at a
    time: the first firstKeepDelayMs after the queue starts, each next keepSpacingMs after the
    one before. A component gone, or no longer wanting it, is passed over at once, so that it
    takes no one's turn. Made when the first component joins and deleted when the last has
    had its turn. */
class KeptComponentImage::KeepQueue final : private juce::Timer
{
public:
    static void add (juce::Component& c)
    {
        if (instance == nullptr)
            instance = new KeepQueue();
        instance->waiting.emplace_back (&c);
        if (! instance->isTimerRunning())
            instance->startTimer (firstKeepDelayMs);
    }

private:
    void timerCallback() override
    {
        while (! waiting.empty())
        {
            const auto next = waiting.front();
            waiting.pop_front();
            auto* kept = next != nullptr ? dynamic_cast<KeptComponentImage*> (next->getCachedComponentImage()) : nullptr;
            if (kept == nullptr)
                continue;
            kept->keepAsked = false;
            if (kept->keepNextPaint && kept->kept.image.isNull())
            {
                // Nothing changed: this only asks for a paint, and the pictures held in the
                // other themes stay as valid as they were.
                const ThemeChange unchanged;
                next->repaint();
                startTimer (keepSpacingMs);
                return;
            }
        }
        stopTimer();
        instance = nullptr;
        delete this;
    }

    std::deque<juce::Component::SafePointer<juce::Component>> waiting;
    static KeepQueue* instance;
};

KeptComponentImage::KeepQueue* KeptComponentImage::KeepQueue::instance = nullptr;

void KeptComponentImage::keepSoon()
{
    // A window at rest repaints only what moves, so without this a page would show for hours
    // without a picture, and the first full repaint (uncovered, a theme change) would draw
    // every page. The pages painted in one frame are kept one after another, a little later,
    // so that the window's frames stay short.
    if (keepAsked)
        return;
    keepAsked = true;
    KeepQueue::add (owner);
}

void KeptComponentImage::keepShowingSoon (juce::Component& c)
{
    if (! c.isVisible())
        return;
    if (auto* kept = dynamic_cast<KeptComponentImage*> (c.getCachedComponentImage()); kept != nullptr && ! kept->holdsPictureIn (currentTheme))
    {
        kept->keepNextPaint = true;
        kept->keepSoon();
    }
    for (auto* child : c.getChildren())
        keepShowingSoon (*child);
}

bool KeptComponentImage::showingHoldPicturesIn (const juce::Component& c, int theme)
{
    if (! c.isVisible())
        return true;
    if (auto* kept = dynamic_cast<const KeptComponentImage*> (c.getCachedComponentImage()); kept != nullptr && ! kept->holdsPictureIn (theme))
        return false;
    const auto& children = c.getChildren();
    return std::all_of (children.begin(), children.end(), [theme] (const juce::Component* child) { return showingHoldPicturesIn (*child, theme); });
}

bool KeptComponentImage::holdsPictureIn (int theme) const noexcept
{
    if (kept.theme == theme && kept.image.isValid())
        return true;
    return std::any_of (otherThemes.begin(), otherThemes.end(),
                        [theme] (const Picture& p) { return p.theme == theme && p.image.isValid(); });
}

size_t KeptComponentImage::keptBytes() const noexcept
{
    return bytesOf (kept.image) + ownOtherThemesBytes;
}

void KeptComponentImage::releaseResources()
{
    kept = {};
    otherThemes.clear();
    recountOtherThemes();
    keepNextPaint = false;
}
