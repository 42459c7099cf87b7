#include "ui/look/ScaleChangePreview.h"

#include <cmath>

namespace
{
constexpr int frameMs = 16;
/** Frames without a paint after which the preview gives up (the window is hidden). */
constexpr int idleFramesAllowed = 60;
} // namespace

ScaleChangePreview::ScaleChangePreview (juce::Component& c) noexcept : owner (c) {}

ScaleChangePreview::~ScaleChangePreview()
{
    stopTimer();
}

ScaleChangePreview& ScaleChangePreview::attach (juce::Component& c)
{
    auto* preview = new ScaleChangePreview (c);
    c.setCachedComponentImage (preview);
    return *preview;
}

juce::Image ScaleChangePreview::pictureBeforeChange()
{
    if (picture.isValid())
        return picture;
    if (! (paintedScale > 0.0f && std::isfinite (paintedScale)) || owner.getLocalBounds().isEmpty())
        return {};
    // Painted at the scale of the last frame, the themed layers and kept pictures of that
    // frame are found again: this costs about a frame with nothing changed. The owner covers
    // its bounds, so the picture needs no alpha.
    const auto size = (owner.getLocalBounds().toFloat() * paintedScale).getSmallestIntegerContainer();
    juce::Image before (juce::Image::RGB, juce::jmax (1, size.getWidth()), juce::jmax (1, size.getHeight()), true);
    juce::Graphics g (before);
    g.addTransform (juce::AffineTransform::scale (paintedScale));
    owner.paintEntireComponent (g, true);
    return before;
}

void ScaleChangePreview::show (juce::Image newPicture)
{
    if (! newPicture.isValid() || owner.getHeight() <= 0)
        return;
    picture = std::move (newPicture);
    revealed = 0;
    bandRows = juce::jmax (1, owner.getHeight() / 8);
    bandPainted = true;
    idleFrames = 0;
    startTimer (frameMs);
}

void ScaleChangePreview::finish()
{
    if (! picture.isValid())
        return;
    const auto rest = owner.getLocalBounds().withTrimmedTop (revealed);
    releaseResources();
    if (! rest.isEmpty())
        owner.repaint (rest);
}

void ScaleChangePreview::nextBand()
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

void ScaleChangePreview::paint (juce::Graphics& g)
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
            bandPainted = true;
            if (ms < bandBudgetMs / 2.0)
                bandRows = juce::jmin (bounds.getHeight(), bandRows * 2);
            else if (ms > bandBudgetMs * 2.0)
                bandRows = juce::jmax (juce::jmax (1, bounds.getHeight() / 32), bandRows / 2);
        }
    }

    if (clip.intersects (pending))
    {
        const juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (pending);
        // The nearest pixels: shown for a few frames, a smooth resampling is not worth its cost.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImageTransformed (picture, juce::AffineTransform::scale ((float) bounds.getWidth() / (float) picture.getWidth(),
                                                                       (float) bounds.getHeight() / (float) picture.getHeight()));
    }
    idleFrames = 0;
}

bool ScaleChangePreview::invalidateAll()
{
    // The whole picture changes (a theme, a page): the old one has nothing left to show.
    releaseResources();
    return true;
}

bool ScaleChangePreview::invalidate (const juce::Rectangle<int>&)
{
    return true;
}

void ScaleChangePreview::releaseResources()
{
    picture = {};
    revealed = 0;
    bandPainted = true;
    stopTimer();
}
