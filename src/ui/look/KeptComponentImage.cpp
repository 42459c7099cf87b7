#include "ui/look/KeptComponentImage.h"

#include "ui/look/ThemeState.h"

#include <cmath>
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
} // namespace

int KeptComponentImage::themeChanges = 0;

KeptComponentImage::ThemeChange::ThemeChange() noexcept
{
    ++themeChanges;
}

KeptComponentImage::ThemeChange::~ThemeChange()
{
    --themeChanges;
}

KeptComponentImage::KeptComponentImage (juce::Component& c) noexcept : owner (c) {}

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
        std::swap (kept, previousTheme);
        if (kept.theme != currentTheme)
            kept = { {}, {}, 0.0f, currentTheme };
    }

    auto& image = kept.image;
    auto& valid = kept.valid;
    if (image.isNull() || image.getBounds() != imageBounds || scale != kept.scale)
    {
        if (image.isValid())
            keepNextPaint = false;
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
        previousTheme.valid.clear();
    }
    return true;
}

bool KeptComponentImage::invalidate (const juce::Rectangle<int>& area)
{
    if (themeChanges == 0)
    {
        kept.valid.subtract (area);
        previousTheme.valid.subtract (area);
    }
    return true;
}

void KeptComponentImage::releaseResources()
{
    kept = {};
    previousTheme = {};
    keepNextPaint = false;
}
