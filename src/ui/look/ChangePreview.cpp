#include "ui/look/ChangePreview.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int frameMs = 16;
/** Frames without a paint after which the preview gives up (the window is hidden). */
constexpr int idleFramesAllowed = 60;
/** Areas repainted since a picture was taken ahead beyond which they are merged into one. */
constexpr int maxStaleAreas = 16;

/** Nearest-pixel source rows and columns of a stretch from one size to another: each pixel
    is taken from the source pixel its centre falls on. */
int nearestSource (int index, int sourceSize, int destSize) noexcept
{
    return (int) (((juce::int64) index * 2 + 1) * sourceSize / ((juce::int64) destSize * 2));
}

template <int stride>
void stretchRows (const juce::Image::BitmapData& from, juce::Image::BitmapData& to, const std::vector<int>& columns,
                  int firstRow, int deviceHeight)
{
    const auto* previousSource = static_cast<const juce::uint8*> (nullptr);
    for (int y = 0; y < to.height; ++y)
    {
        const auto* source = from.getLinePointer (nearestSource (firstRow + y, from.height, deviceHeight));
        auto* dest = to.getLinePointer (y);
        // Rows from one source row are alike: the first is built, the others copy it.
        if (source == previousSource)
        {
            std::memcpy (dest, to.getLinePointer (y - 1), (size_t) (to.width * stride));
            continue;
        }
        previousSource = source;
        // At the picture's own width (a theme change) each column is its own source.
        if (from.width == to.width)
        {
            std::memcpy (dest, source, (size_t) (to.width * stride));
            continue;
        }
        for (int x = 0; x < to.width; ++x)
            std::memcpy (dest + x * stride, source + columns[(size_t) x] * stride, (size_t) stride);
    }
}
} // namespace

ChangePreview::ChangePreview (juce::Component& c) noexcept : owner (c) {}

ChangePreview::~ChangePreview()
{
    stopTimer();
}

ChangePreview& ChangePreview::attach (juce::Component& c)
{
    auto* preview = new ChangePreview (c);
    c.setCachedComponentImage (preview);
    return *preview;
}

juce::Rectangle<int> ChangePreview::pictureSize() const
{
    if (! (paintedScale > 0.0f && std::isfinite (paintedScale)) || owner.getLocalBounds().isEmpty())
        return {};
    const auto size = (owner.getLocalBounds().toFloat() * paintedScale).getSmallestIntegerContainer();
    return { juce::jmax (1, size.getWidth()), juce::jmax (1, size.getHeight()) };
}

void ChangePreview::paintOwnerInto (juce::Image& image, const juce::RectangleList<int>* area)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (paintedScale));
    if (area != nullptr)
        g.reduceClipRegion (*area);
    owner.paintEntireComponent (g, true);
}

juce::Image ChangePreview::pictureBeforeChange()
{
    if (picture.isValid())
        return picture;
    const auto size = pictureSize();
    if (size.isEmpty())
        return {};
    // Painted at the scale of the last frame, the themed layers and kept pictures of that
    // frame are found again: this costs about a frame with nothing changed. The owner covers
    // its bounds, so the picture needs no alpha.
    // The last change's picture, when no one else holds it, is painted over: a window-sized
    // image of fresh memory takes its first touch of every page, slower than the painting.
    // A picture taken ahead of the change needs only what repainted since.
    const auto reusable = spareFits (size), current = isPreparedForChange();
    auto before = std::move (spare);
    if (! reusable)
        before = juce::Image (juce::Image::RGB, size.getWidth(), size.getHeight(), true);
    if (! current)
        paintOwnerInto (before, nullptr);
    else if (! staleAhead.isEmpty())
        paintOwnerInto (before, &staleAhead);
    spareIsAhead = false;
    staleAhead.clear();
    return before;
}

bool ChangePreview::spareFits (juce::Rectangle<int> size) const
{
    return ! size.isEmpty() && spare.getBounds() == size && spare.getReferenceCount() == 1;
}

bool ChangePreview::isPreparedForChange() const
{
    return spareIsAhead && ! picture.isValid() && aheadScale == paintedScale && spareFits (pictureSize());
}

void ChangePreview::prepareForChange()
{
    const auto size = pictureSize();
    if (picture.isValid() || size.isEmpty() || isPreparedForChange())
        return;
    if (! spareFits (size))
        spare = juce::Image (juce::Image::RGB, size.getWidth(), size.getHeight(), false);
    // Marked before the paint, so that what asks for a repaint while it paints is painted
    // again at the change. The owner covers its bounds: every page of the memory is written.
    spareIsAhead = true;
    aheadScale = paintedScale;
    staleAhead.clear();
    paintOwnerInto (spare, nullptr);
}

void ChangePreview::show (juce::Image newPicture)
{
    if (! newPicture.isValid() || owner.getHeight() <= 0)
        return;
    picture = std::move (newPicture);
    revealed = 0;
    bandRows = juce::jmax (1, owner.getHeight() / 16);
    bandPainted = true;
    idleFrames = 0;
    startTimer (frameMs);
}

void ChangePreview::finish()
{
    if (! picture.isValid())
        return;
    const auto rest = owner.getLocalBounds().withTrimmedTop (revealed);
    releaseResources();
    if (! rest.isEmpty())
        owner.repaint (rest);
    if (onFinished != nullptr)
        onFinished();
}

void ChangePreview::nextBand()
{
    if (! picture.isValid())
        return stopTimer();
    if (! bandPainted)
    {
        if (++idleFrames > idleFramesAllowed)
            finish();
        return;
    }
    if (revealed >= owner.getHeight())
        return finish();

    const auto band = owner.getLocalBounds().withTrimmedTop (revealed).withHeight (bandRows);
    revealed = band.getBottom();
    bandPainted = false;
    idleFrames = 0;
    owner.repaint (band);
}

void ChangePreview::paint (juce::Graphics& g)
{
    paintedScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! picture.isValid())
        return owner.paintEntireComponent (g, false);

    const auto bounds = owner.getLocalBounds();
    const auto clip = g.getClipBounds().getIntersection (bounds);
    const auto pending = bounds.withTrimmedTop (revealed);
    if (clip.isEmpty())
        return;

    if (clip.getY() < pending.getY())
    {
        const juce::Graphics::ScopedSaveState save (g);
        g.excludeClipRegion (pending);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        owner.paintEntireComponent (g, false);
        const auto ms = juce::Time::getMillisecondCounterHiRes() - start;
        if (! bandPainted)
        {
            // The next band is as many rows as this band's time per row fits in the budget,
            // at most half as many again.
            bandPainted = true;
            const auto fitting = (double) bandRows * bandBudgetMs / juce::jmax (0.1, ms);
            bandRows = juce::jlimit (juce::jmax (1, bounds.getHeight() / 64), juce::jmax (1, bounds.getHeight()),
                                     (int) juce::jmin (fitting, 1.5 * (double) bandRows));
        }
    }

    if (clip.intersects (pending))
    {
        const juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (pending);
        // The nearest pixels: shown for a few frames, a smooth resampling is not worth its cost.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.setOpacity (1.0f);
        // Stretched here to the device's pixels a strip at a time, the picture is then copied
        // without a transform: JUCE's own nearest-pixel drawing resamples every pixel through
        // the transform, which at 200 % of a large window took longer than a frame, and one
        // image of the whole window is fresh memory, slow to touch the first time.
        if (paintedScale > 0.0f && std::isfinite (paintedScale))
            drawStretched (g, (clip.getIntersection (pending).toFloat() * paintedScale).getSmallestIntegerContainer(),
                           (bounds.toFloat() * paintedScale).toNearestInt().withZeroOrigin());
    }
    idleFrames = 0;
}

void ChangePreview::drawStretched (juce::Graphics& g, juce::Rectangle<int> area, juce::Rectangle<int> device)
{
    area = area.getIntersection (device);
    if (area.isEmpty())
        return;

    // One format, so one pixel stride for both.
    if (strip.getWidth() != device.getWidth() || strip.getFormat() != picture.getFormat())
        strip = juce::Image (picture.getFormat(), device.getWidth(), stripRows, false);
    const juce::Image::BitmapData from (picture, juce::Image::BitmapData::readOnly);
    columns.resize ((size_t) device.getWidth());
    for (int x = 0; x < device.getWidth(); ++x)
        columns[(size_t) x] = nearestSource (x, from.width, device.getWidth());

    const auto toOwner = juce::AffineTransform::scale ((float) owner.getWidth() / (float) device.getWidth(),
                                                       (float) owner.getHeight() / (float) device.getHeight());
    for (auto y = area.getY(); y < area.getBottom(); y += stripRows)
    {
        const auto rows = juce::jmin (stripRows, area.getBottom() - y);
        {
            juce::Image::BitmapData to (strip, 0, 0, device.getWidth(), rows, juce::Image::BitmapData::writeOnly);
            switch (from.pixelStride)
            {
                case 1: stretchRows<1> (from, to, columns, y, device.getHeight()); break;
                case 3: stretchRows<3> (from, to, columns, y, device.getHeight()); break;
                case 4: stretchRows<4> (from, to, columns, y, device.getHeight()); break;
                default: return;
            }
        }
        g.drawImageTransformed (rows < stripRows ? strip.getClippedImage ({ 0, 0, device.getWidth(), rows }) : strip,
                                juce::AffineTransform::translation (0.0f, (float) y).followedBy (toOwner));
    }
}

bool ChangePreview::invalidateAll()
{
    // The whole picture changes (a theme, a page): the old one has nothing left to show.
    releaseResources();
    return true;
}

bool ChangePreview::invalidate (const juce::Rectangle<int>& area)
{
    if (spareIsAhead)
    {
        // A unit more on each side: at a fractional scale the clip's edge pixels then blend
        // the new paint with old pixels that did not change.
        staleAhead.add (area.expanded (1));
        if (staleAhead.getNumRectangles() > maxStaleAreas)
            staleAhead = juce::RectangleList<int> (staleAhead.getBounds());
    }
    return true;
}

void ChangePreview::releaseResources()
{
    spareIsAhead = false;
    staleAhead.clear();
    if (picture.isValid())
        spare = std::move (picture);
    picture = {};
    strip = {};
    revealed = 0;
    bandPainted = true;
    stopTimer();
}
