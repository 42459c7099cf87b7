#include "ui/pages/seq/StepGrid.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/HardwareControls.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/LayerCache.h"
#include "ui/look/ThemeState.h"
#include "ui/widgets/EditorModSources.h"

#include <cmath>
#include <cstring>

namespace
{
    const juce::Colour accent (0xff36e3d0);
    const juce::Colour white = juce::Colours::white;

    const char* const laneNames[] = { "ON", "PITCH", "VELOCITY", "MOD" };

    juce::String pitchText (int pitch) { return (pitch >= 1 ? "+" : "") + juce::String (pitch); }
}

StepGrid::StepGrid (TavrinAudioProcessor& p) : processor (p)
{
    startFrames();
}

StepGrid::~StepGrid()
{
    stopFrames();
}

void StepGrid::timerCallback()
{
    // Nothing to draw when nothing the picture shows has changed since the last paint.
    if (pictureHash() != paintedHash)
        repaint();
}

//==============================================================================
int StepGrid::laneTop (int lane) noexcept
{
    auto y = 0;
    for (int j = 0; j < juce::jlimit (0, (int) numLanes, lane); ++j)
        y += laneHeights[(size_t) j] + laneGap;
    return y;
}

float StepGrid::labelWidth() const noexcept
{
    return (float) juce::jmin (getWidth(), 90);
}

float StepGrid::columnWidth() const noexcept
{
    return ((float) getWidth() - labelWidth()) / 16.0f;
}

juce::Rectangle<float> StepGrid::laneRect (int lane) const noexcept
{
    const auto l = labelWidth();
    return { l, (float) laneTop (lane), (float) getWidth() - l, (float) laneHeights[(size_t) juce::jlimit (0, 3, lane)] };
}

juce::Rectangle<float> StepGrid::cellRect (int lane, int step) const noexcept
{
    const auto c = columnWidth();
    return { labelWidth() + (float) step * c, (float) laneTop (lane), c, (float) laneHeights[(size_t) juce::jlimit (0, 3, lane)] };
}

//==============================================================================
void StepGrid::mouseDown (const juce::MouseEvent& e)
{
    editAt (e.position, true);
}

void StepGrid::mouseDrag (const juce::MouseEvent& e)
{
    editAt (e.position, false);
}

void StepGrid::editAt (juce::Point<float> p, bool isPress)
{
    if (isPress)
    {
        activeLane = -1;
        for (int lane = 0; lane < numLanes; ++lane)
            if (laneRect (lane).contains (p))
                activeLane = lane;
    }
    if (activeLane < 0)
        return;

    const auto l = labelWidth();
    const auto span = juce::jmax ((float) getWidth() - l, 1.0f);
    const auto k = juce::jlimit (0, 15, (int) std::floor ((p.x - l) / span * 16.0f));
    const auto lane = laneRect (activeLane);
    const auto v = juce::jlimit (0.0f, 1.0f, (lane.getBottom() - p.y) / lane.getHeight());

    auto& step = processor.stepSequencer.steps[(size_t) k];
    auto on = step.on.load();
    auto pitch = step.pitch.load();
    auto velocity = step.velocity.load();
    auto mod = step.modulation.load();

    switch (activeLane)
    {
        case onLane:
            if (isPress)
                paintOn = on == 0;
            on = paintOn ? 1 : 0;
            break;
        case pitchLane:    pitch = juce::roundToInt ((2.0f * v - 1.0f) * 24.0f); break;
        case velocityLane: velocity = v; break;
        default:           mod = v; break;
    }

    step.on.exchange (on);
    step.pitch.exchange (juce::jlimit (-24, 24, pitch));
    step.velocity.exchange (juce::jlimit (0.0f, 1.0f, velocity));
    step.modulation.exchange (juce::jlimit (0.0f, 1.0f, mod));
    processor.storeSeqSteps();
    repaint();
}

//==============================================================================
void StepGrid::paint (juce::Graphics& g)
{
    // Repainted on every change of the played step, the grid mostly finds the rest unchanged:
    // its picture is kept, keyed on everything it is drawn from.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    PictureKey key;
    key.scale = scale;
    key.deviceBox = LayerCache::deviceBoxFor (getLocalBounds().toFloat(), scale);
    key.hash = pictureHash();
    paintedHash = key.hash;

    // The flat themes' cells are solid fills, quicker to draw than a kept picture is to
    // blend: only the hardware cells' layered surfaces are kept.
    const auto keepable = currentTheme == 3 && ! key.deviceBox.isEmpty();
    if (keepable && key == keptKey && keptPicture.isValid())
    {
        LayerCache::blit (g, keptPicture, key.deviceBox, scale);
    }
    else if (keepable && key == lastKey)
    {
        // The same picture twice in a row: keep it for the frames that follow.
        juce::Image layer (juce::Image::ARGB, key.deviceBox.getWidth(), key.deviceBox.getHeight(), true);
        {
            juce::Graphics lg (layer);
            lg.addTransform (juce::AffineTransform::scale (scale).translated ((float) -key.deviceBox.getX(), (float) -key.deviceBox.getY()));
            paintPicture (lg);
        }
        keptPicture = std::move (layer);
        keptKey = key;
        LayerCache::blit (g, keptPicture, key.deviceBox, scale);
    }
    else
    {
        keptPicture = {};
        keptKey = {};
        paintPicture (g);
    }
    lastKey = keepable ? key : PictureKey();
}

juce::uint64 StepGrid::pictureHash() const
{
    auto hash = (juce::uint64) 1469598103934665603ull;
    const auto mix = [&hash] (juce::uint64 bits)
    {
        for (int i = 0; i < 8; ++i)
            hash = (hash ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;
    };
    const auto mixFloat = [&mix] (float x)
    {
        juce::uint32 bits;
        std::memcpy (&bits, &x, sizeof (bits));
        mix (bits);
    };

    mix ((juce::uint64) (juce::int64) (int) getParameterValue (processor.apvts, "seqSteps"));
    mix ((juce::uint64) (juce::int64) processor.stepSequencer.currentStep.load (std::memory_order_relaxed));
    mix ((juce::uint64) (juce::int64) currentTheme);
    const auto& palette = currentPalette;
    for (const auto colour : { palette.panel, palette.background, palette.screen, palette.header, palette.control, palette.track })
        mix ((juce::uint64) colour.getARGB());
    mix ((juce::uint64) (juce::int64) getWidth());
    mix ((juce::uint64) (juce::int64) getHeight());
    for (const auto& step : processor.stepSequencer.steps)
    {
        mix ((juce::uint64) (juce::int64) step.on.load (std::memory_order_relaxed));
        mix ((juce::uint64) (juce::int64) step.pitch.load (std::memory_order_relaxed));
        mixFloat (step.velocity.load (std::memory_order_relaxed));
        mixFloat (step.modulation.load (std::memory_order_relaxed));
    }
    return hash;
}

void StepGrid::paintPicture (juce::Graphics& g)
{
    const auto steps = (int) getParameterValue (processor.apvts, "seqSteps");
    const auto played = processor.stepSequencer.currentStep.load (std::memory_order_relaxed);
    const auto hardware = currentTheme == 3;

    for (int lane = 0; lane < numLanes; ++lane)
    {
        const auto top = (float) laneTop (lane), h = (float) laneHeights[(size_t) lane];
        g.setColour (white.withAlpha ((juce::uint8) 128));
        g.setFont (juce::Font (12.0f, juce::Font::bold));
        g.drawText (laneNames[lane], juce::Rectangle<float> (0.0f, top, 84.0f, h), juce::Justification::centredLeft, true);
        if (lane == pitchLane)
        {
            g.setFont (juce::Font (10.0f));
            g.drawText ("+24", juce::Rectangle<float> (0.0f, top, 84.0f, 14.0f), juce::Justification::centredRight, false);
            g.drawText ("-24", juce::Rectangle<float> (0.0f, top + h - 14.0f, 84.0f, 14.0f), juce::Justification::centredRight, false);
        }

        if (hardware)
            paintHardwareCells (g, lane, steps, played);
        else
            paintCells (g, lane, steps, played);
    }

    const auto c = columnWidth();
    g.setColour (white.withAlpha ((juce::uint8) 89));
    g.setFont (juce::Font (11.0f));
    for (int k = 0; k < 16; ++k)
        g.drawText (juce::String (k + 1), juce::Rectangle<float> (labelWidth() + (float) k * c, (float) numbersY, c, 16.0f),
                    juce::Justification::centred, false);
}

void StepGrid::paintCells (juce::Graphics& g, int lane, int steps, int played)
{
    const auto& palette = currentPalette;
    for (int k = 0; k < 16; ++k)
    {
        const auto& step = processor.stepSequencer.steps[(size_t) k];
        const auto column = cellRect (lane, k);
        const auto cell = column.withTrimmedLeft (3.0f).withWidth (juce::jmax (column.getWidth() - 6.0f, 0.0f));
        const auto D = k < steps ? 1.0f : 0.3f;
        const auto isOn = step.on.load (std::memory_order_relaxed) != 0;
        const auto current = k == played;

        const auto brighten = current ? 0.12f : ((k / 4) % 2 == 0 ? 0.03f : 0.0f);
        g.setColour (palette.header.brighter (brighten));
        g.fillRoundedRectangle (cell, 4.0f);

        if (lane == onLane)
        {
            g.setColour (isOn ? accent.withAlpha (D) : palette.track.withMultipliedAlpha (D));
            g.fillRoundedRectangle (cell.reduced (2.0f), 4.0f);
            if (current)
            {
                g.setColour (white);
                g.drawRoundedRectangle (cell.reduced (1.0f), 4.0f, 1.5f);
            }
            continue;
        }

        const auto bar = cell.reduced (4.0f, 0.0f);
        if (lane == pitchLane)
        {
            const auto pitch = step.pitch.load (std::memory_order_relaxed);
            const auto centre = cell.getCentreY();
            g.setColour (white.withAlpha ((juce::uint8) 20));
            g.fillRect (juce::Rectangle<float> (cell.getX(), centre - 0.5f, cell.getWidth(), 1.0f));
            const auto end = centre - (float) pitch / 24.0f * (cell.getHeight() / 2.0f - 4.0f);
            g.setColour (accent.withAlpha (D * (isOn ? 1.0f : 0.35f)));
            g.fillRoundedRectangle (bar.withY (juce::jmin (centre, end) - 1.5f).withHeight (std::abs (end - centre) + 3.0f), 3.0f);
            g.setColour (white.withAlpha (0.75f * D));
            g.setFont (juce::Font (11.0f));
            g.drawText (pitchText (pitch), cell.withTop (cell.getBottom() - 16.0f), juce::Justification::centred, false);
        }
        else
        {
            const auto value = lane == velocityLane ? step.velocity.load (std::memory_order_relaxed)
                                                    : step.modulation.load (std::memory_order_relaxed);
            const auto h = juce::jlimit (0.0f, 1.0f, value) * cell.getHeight();
            const auto alpha = lane == velocityLane && ! isOn ? D * 0.35f : D;
            g.setColour (accent.withAlpha (alpha));
            g.fillRoundedRectangle (bar.withTop (cell.getBottom() - h), 3.0f);
        }

        if (current)
        {
            g.setColour (white.withAlpha ((juce::uint8) 20));
            g.fillRoundedRectangle (cell, 4.0f);
        }
    }
}

void StepGrid::paintHardwareCells (juce::Graphics& g, int lane, int steps, int played)
{
    for (int k = 0; k < 16; ++k)
    {
        const auto& step = processor.stepSequencer.steps[(size_t) k];
        const auto column = cellRect (lane, k);
        const auto cell = column.withTrimmedLeft (3.0f).withWidth (juce::jmax (column.getWidth() - 6.0f, 0.0f));
        const auto D = k < steps ? 1.0f : 0.3f;
        const auto isOn = step.on.load (std::memory_order_relaxed) != 0;
        const auto current = k == played;

        if (lane == onLane)
        {
            drawHardwareButton (g, cell, isOn, accent.withAlpha (D), current, false);
            if (current)
            {
                const juce::Point<float> light (cell.getCentreX(), cell.getY() + 7.0f);
                g.setColour (white.withAlpha ((juce::uint8) 89));
                g.fillEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (light));
                g.setColour (white);
                g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (light));
            }
            continue;
        }

        drawHardwareScreen (g, cell, 4.0f);
        const auto inner = cell.reduced (4.0f, 3.0f);
        if (lane == pitchLane)
        {
            const auto pitch = step.pitch.load (std::memory_order_relaxed);
            const auto centre = inner.getCentreY();
            g.setColour (accent.withAlpha (0.25f * D));
            g.fillRect (juce::Rectangle<float> (inner.getX(), centre - 0.5f, inner.getWidth(), 1.0f));
            const auto end = centre - (float) pitch / 24.0f * (inner.getHeight() / 2.0f - 10.0f);
            const auto bar = inner.reduced (juce::jmin (4.0f, inner.getWidth() / 4.0f), 0.0f)
                                 .withY (juce::jmin (centre, end) - 1.5f)
                                 .withHeight (std::abs (end - centre) + 3.0f);
            const auto strength = D * (isOn ? 1.0f : 0.35f);
            g.setColour (accent.withAlpha (0.18f * strength));
            g.fillRoundedRectangle (bar.expanded (3.0f), 4.0f);
            g.setColour (accent.withAlpha (strength));
            g.fillRoundedRectangle (bar, 2.0f);
            g.setColour (white.withAlpha (0.75f * D));
            g.setFont (juce::Font (11.0f, juce::Font::bold));
            g.drawText (pitchText (pitch), inner.withTop (inner.getBottom() - 14.0f), juce::Justification::centred, false);
        }
        else
        {
            const auto value = juce::jlimit (0.0f, 1.0f, lane == velocityLane ? step.velocity.load (std::memory_order_relaxed)
                                                                              : step.modulation.load (std::memory_order_relaxed));
            const auto segments = juce::jlimit (6, 24, (int) (inner.getHeight() / 6.0f));
            const auto lit = juce::roundToInt ((float) segments * value);
            const auto pitch = inner.getHeight() / (float) segments;
            const auto strength = lane == velocityLane && ! isOn ? D * 0.35f : D;
            for (int s = 0; s < segments; ++s)
            {
                const auto r = juce::Rectangle<float> (inner.getX() + 2.0f, inner.getBottom() - (float) (s + 1) * pitch,
                                                       juce::jmax (inner.getWidth() - 4.0f, 0.0f), juce::jmax (pitch - 1.5f, 1.0f));
                if (s < lit)
                {
                    const auto towardsWhite = 0.25f * (float) s / (float) juce::jmax (segments - 1, 1);
                    g.setColour (accent.interpolatedWith (white, towardsWhite).withAlpha (strength));
                }
                else
                {
                    g.setColour (accent.withAlpha (0.07f * D));
                }
                g.fillRect (r);
            }
        }

        if (current)
        {
            g.setColour (white.withAlpha ((juce::uint8) 18));
            g.fillRoundedRectangle (cell, 4.0f);
        }
    }
}
