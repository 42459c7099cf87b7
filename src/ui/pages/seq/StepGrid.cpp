/*
 * Shows and edits sixteen steps in four lanes, working directly on the sequencer's atomic step
 * values. A mouse edit writes a step, has the processor store it and then, as the timer callback
 * does, calls repaintChanged, which hashes what each cell would draw and repaints those whose hash
 * differs from the last one seen. paint uses the same hashes to decide whether a kept picture of a
 * cell can be reused. Whatever paintCell draws must therefore enter sharedKey or cellKey, or the
 * screen goes stale, and must stay inside cellLayerBounds, or it is cut off.
 */
#include "ui/pages/seq/StepGrid.h"

#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "sequencer/step/StepSequencer.h"
#include "ui/look/HardwareControls.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/LayerCache.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/widgets/EditorModSources.h"

#include <cmath>
#include <cstring>

namespace
{
    const juce::Colour stepGridAccent (UiColours::accent);
    const juce::Colour stepGridWhite = juce::Colours::white;

    const char* const laneNames[] = { "ON", "PITCH", "VELOCITY", "MOD" };

    // Only positive values need a sign added: 7 gives "+7", while 0 and -5 come out as "0" and
    // "-5".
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
    repaintChanged();
}

// Called by the timer, so that changes made elsewhere, such as the playing step moving on, show
// up, and by editAt, so that an edit need not wait for the next tick.
void StepGrid::repaintChanged()
{
    for (const auto& r : takeChangedArea())
        repaint (r);
}

//==============================================================================
int StepGrid::laneTop (int lane) noexcept
{
    // Adds the height and gap of each lane above, so lane 0 starts at 0 and lane 2 below two
    // heights and two gaps. A lane out of range is clamped, not read past the table.
    auto y = 0;
    for (int j = 0; j < juce::jlimit (0, (int) numLanes, lane); ++j)
        y += laneHeights[(size_t) j] + laneGap;
    return y;
}

float StepGrid::labelWidth() const noexcept
{
    // A grid narrower than 90 is all label, which leaves the columns a width of 0 rather than a
    // negative one.
    return (float) juce::jmin (getWidth(), 90);
}

float StepGrid::columnWidth() const noexcept
{
    // A grid 1050 wide leaves 960 after the labels, so each column is 60 wide.
    return ((float) getWidth() - labelWidth()) / 16.0f;
}

juce::Rectangle<float> StepGrid::laneRect (int lane) const noexcept
{
    const auto l = labelWidth();
    // The rectangle leaves out the gap below the lane, so a press in a gap hits no lane in editAt.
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
        // Only a press chooses the lane, and the drag that follows keeps it even when the pointer
        // strays into another. A press outside the lanes leaves -1, which makes the whole drag do
        // nothing.
        activeLane = -1;
        for (int lane = 0; lane < numLanes; ++lane)
            if (laneRect (lane).contains (p))
                activeLane = lane;
    }
    if (activeLane < 0)
        return;

    const auto l = labelWidth();
    const auto span = juce::jmax ((float) getWidth() - l, 1.0f);
    // In a grid 1050 wide, x 400 gives 310 / 960 * 16 = 5.17, hence step 5. The clamp keeps a drag
    // past either edge on the first or last step, and the minimum span of 1 avoids a division by
    // zero when the labels fill the width.
    const auto k = juce::jlimit (0, 15, (int) std::floor ((p.x - l) / span * 16.0f));
    const auto lane = laneRect (activeLane);
    // The value is 0 at the bottom of the lane and 1 at the top, and stays at the limit once the
    // pointer leaves the lane.
    const auto v = juce::jlimit (0.0f, 1.0f, (lane.getBottom() - p.y) / lane.getHeight());

    auto& step = processor.getStepSequencer().steps[(size_t) k];
    auto on = step.on.load();
    auto pitch = step.pitch.load();
    auto velocity = step.velocity.load();
    auto mod = step.modulation.load();

    switch (activeLane)
    {
        case onLane:
            // The press flips its step and remembers the result; a drag then gives that same state
            // to the steps it crosses instead of flipping each one. Pressing a lit step and
            // dragging thus switches a run of steps off.
            if (isPress)
                paintOn = on == 0;
            on = paintOn ? 1 : 0;
            break;
        // The middle of the lane is pitch 0: v 0.75 gives 0.5 * 24 = 12, and v 0 gives -24.
        case pitchLane:    pitch = juce::roundToInt ((2.0f * v - 1.0f) * 24.0f); break;
        case velocityLane: velocity = v; break;
        default:           mod = v; break;
    }

    step.on.exchange (on);
    step.pitch.exchange (juce::jlimit (-24, 24, pitch));
    step.velocity.exchange (juce::jlimit (0.0f, 1.0f, velocity));
    step.modulation.exchange (juce::jlimit (0.0f, 1.0f, mod));
    processor.storeSeqSteps();
    repaintChanged();
}

//==============================================================================
namespace
{
    struct Hash
    {
        juce::uint64 value = 1469598103934665603ull;

        void mix (juce::uint64 bits) noexcept
        {
            // Takes the eight bytes lowest first, each by exclusive or and then a multiplication,
            // so the result depends on the order of the mix calls as well as on their values.
            for (int i = 0; i < 8; ++i)
                value = (value ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;
        }
        // The casts pick the 64-bit overload; without them this function would call itself.
        // Negative pitches are sign extended and so stay distinct from positive ones.
        void mix (int v) noexcept { mix ((juce::uint64) (juce::int64) v); }
        void mix (float v) noexcept
        {
            juce::uint32 bits;
            // Hashes the exact bits, so even the smallest change of a value counts, and memcpy
            // reads them without breaking the aliasing rules.
            std::memcpy (&bits, &v, sizeof (bits));
            mix ((juce::uint64) bits);
        }
    };

    /** The cell index of lane and step. */
    int cellIndex (int lane, int step) noexcept { return lane * 16 + step; }
}

// Covers what all cells and texts depend on: theme, palette colours and size. A change in any of
// these makes every picture out of date at once. A palette colour newly used in painting has to be
// added to this list.
juce::uint64 StepGrid::sharedKey() const
{
    Hash h;
    h.mix (currentTheme);
    const auto& palette = currentPalette;
    for (const auto colour : { palette.panel, palette.background, palette.screen, palette.header, palette.control, palette.track })
        h.mix ((juce::uint64) colour.getARGB());
    h.mix (getWidth());
    h.mix (getHeight());
    return h.value;
}

// Two cells with equal contents still get different keys, because the index is mixed in. The step
// count and playing step enter only as yes or no for this column, so going from 8 to 9 steps
// alters the keys of column 8 alone. The mod lane leaves out the on state because its bars look
// the same either way.
juce::uint64 StepGrid::cellKey (juce::uint64 shared, int lane, int k, int steps, int played) const
{
    const auto& step = processor.getStepSequencer().steps[(size_t) k];
    Hash h;
    h.mix (shared);
    h.mix (cellIndex (lane, k));
    h.mix (k < steps ? 1 : 0);
    h.mix (k == played ? 1 : 0);
    // Only what the lane draws, so that an edit in one lane leaves the others' pictures.
    if (lane != modLane)
        h.mix (step.on.load (std::memory_order_relaxed) != 0 ? 1 : 0);
    if (lane == pitchLane)
        h.mix (step.pitch.load (std::memory_order_relaxed));
    if (lane == velocityLane)
        h.mix (step.velocity.load (std::memory_order_relaxed));
    if (lane == modLane)
        h.mix (step.modulation.load (std::memory_order_relaxed));
    return h.value;
}

juce::RectangleList<int> StepGrid::takeChangedArea()
{
    juce::RectangleList<int> area;
    const auto shared = sharedKey();
    const auto steps = (int) getParameterValue (processor.apvts, ParamIds::seqSteps.getParamID());
    const auto played = processor.getStepSequencer().currentStep.load (std::memory_order_relaxed);
    // A changed shared key repaints the whole grid once, so the loop then adds no single cells and
    // only brings their keys up to date.
    const auto everything = shared != shownShared;
    shownShared = shared;
    if (everything)
        area.add (getLocalBounds());

    for (int lane = 0; lane < numLanes; ++lane)
        for (int k = 0; k < 16; ++k)
        {
            // When the playing step moves from 4 to 5, two columns change in each of the four
            // lanes, so eight cells are added and the rest stay untouched.
            const auto key = cellKey (shared, lane, k, steps, played);
            auto& shown = shownKeys[(size_t) cellIndex (lane, k)];
            if (key != shown && ! everything)
                area.add (cellLayerBounds (lane, k).getSmallestIntegerContainer().getIntersection (getLocalBounds()));
            // Stored even when the whole grid was added; otherwise the next call would report the
            // same cells again. This makes the function consuming: a second call with nothing
            // changed returns an empty area.
            shown = key;
        }
    return area;
}

juce::Rectangle<float> StepGrid::cellLayerBounds (int lane, int k) const noexcept
{
    // The same 3 unit inset on both sides as in paintCell: a column 60 wide holds a cell 54 wide.
    // The two must change together, since this rectangle bounds both the repainted area and the
    // kept picture.
    const auto column = cellRect (lane, k);
    const auto cell = column.withTrimmedLeft (3.0f).withWidth (juce::jmax (column.getWidth() - 6.0f, 0.0f));
    // The hardware buttons' shadow reaches 8 units out, the screens' 4; flat cells stay inside.
    if (currentTheme != Theme::studioHardware2)
        return cell;
    return cell.expanded (lane == onLane ? 8.0f : 4.0f);
}

void StepGrid::paint (juce::Graphics& g)
{
    // The step count and playing step are read once for the whole paint, so that the lanes agree
    // on which column is lit even if the sequencer moves on meanwhile.
    const auto steps = (int) getParameterValue (processor.apvts, ParamIds::seqSteps.getParamID());
    const auto played = processor.getStepSequencer().currentStep.load (std::memory_order_relaxed);
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! keepLayers || LayerCache::deviceBoxFor (getLocalBounds().toFloat(), scale).isEmpty())
        return paintDirect (g, steps, played);

    // The labels and numbers hold nothing but text: each a layer of the shared cache, drawn
    // before and after the cells as when painted directly.
    const auto l = labelWidth();
    const auto width = (float) getWidth();
    const auto labels = juce::Rectangle<float> (0.0f, 0.0f, 86.0f, (float) (numbersY - 1));
    // The texts need only the shared key, as neither the labels nor the numbers change with the
    // steps or the playing position.
    const auto textKey = sharedKey();
    if (g.clipRegionIntersects (labels.getSmallestIntegerContainer()))
        blitKept (g, keptText[0], textKey, labels, scale, [this] (juce::Graphics& lg) { paintLabels (lg); });

    const auto shared = sharedKey();
    for (int lane = 0; lane < numLanes; ++lane)
        for (int k = 0; k < 16; ++k)
        {
            const auto bounds = cellLayerBounds (lane, k);
            if (! g.clipRegionIntersects (bounds.getSmallestIntegerContainer()))
                continue;

            const auto index = (size_t) cellIndex (lane, k);
            const auto key = cellKey (shared, lane, k, steps, played);
            // Each cell keeps two pictures, so one that alternates between two looks is not
            // redrawn. When the playing step arrives, the lit look goes into the other slot; when
            // it leaves, the last slot no longer matches and the first still holds the unlit look.
            // If neither matches, the slot not used last is overwritten.
            auto& slots = kept[index];
            auto slot = (size_t) lastSlot[index];
            if (! (slots[slot].key == key && slots[slot].scale == scale))
                slot = 1 - slot;
            blitKept (g, slots[slot], key, bounds, scale, [&] (juce::Graphics& lg) { paintCell (lg, lane, k, steps, played); });
            lastSlot[index] = (juce::uint8) slot;
        }

    const auto numbers = juce::Rectangle<float> (l - 2.0f, (float) numbersY - 1.0f, width - l + 2.0f, 18.0f);
    if (g.clipRegionIntersects (numbers.getSmallestIntegerContainer()))
        blitKept (g, keptText[1], textKey, numbers, scale, [this] (juce::Graphics& lg) { paintNumbers (lg); });
    // The canvas serves a single paint: made for the first picture that has to be drawn, reused
    // for the others, then dropped so that this member holds no grid-sized image between paints.
    canvas = {};
}

template <typename Paint>
void StepGrid::blitKept (juce::Graphics& g, KeptCell& cell, juce::uint64 key, juce::Rectangle<float> bounds, float scale, Paint&& paint)
{
    // Nothing outside the grid shows: the layer stops at its edges, on the canvas.
    const auto box = LayerCache::deviceBoxFor (bounds.getIntersection (getLocalBounds().toFloat()), scale)
                         .getIntersection (LayerCache::deviceBoxFor (getLocalBounds().toFloat(), scale));
    if (box.isEmpty())
        return;

    // The box is compared too, because the same cell may cover other device pixels, for instance
    // after its bounds have changed.
    if (! (cell.key == key && cell.scale == scale && cell.layer.box() == box))
    {
        const auto whole = LayerCache::deviceBoxFor (getLocalBounds().toFloat(), scale);
        // The new image is not cleared on creation, and a reused one still holds earlier drawings,
        // so clearing the box below is needed in both cases.
        if (! canvas.isValid() || canvas.getBounds() != whole)
            canvas = juce::Image (juce::Image::ARGB, whole.getWidth(), whole.getHeight(), false);
        canvas.clear (box);
        {
            juce::Graphics lg (canvas);
            // The clip comes before the transform because box is in device pixels, while paint
            // draws in the grid's own units. At a scale of 1.5, something drawn at x 100 lands on
            // pixel 150.
            lg.reduceClipRegion (box);
            lg.addTransform (juce::AffineTransform::scale (scale));
            paint (lg);
        }
        cell = { key, scale, SplitLayer::from (canvas.getClippedImage (box), box) };
    }
    cell.layer.blit (g, scale);
}

void StepGrid::paintDirect (juce::Graphics& g, int steps, int played)
{
    // Keeps the order of the cached path, so that both stack overlapping parts alike.
    paintLabels (g);
    for (int lane = 0; lane < numLanes; ++lane)
        for (int k = 0; k < 16; ++k)
            paintCell (g, lane, k, steps, played);
    paintNumbers (g);
}

void StepGrid::paintLabels (juce::Graphics& g)
{
    for (int lane = 0; lane < numLanes; ++lane)
    {
        // The text rectangles are 84 wide, inside the 86 wide layer that paint keeps for them;
        // anything wider would be cut off there.
        const auto top = (float) laneTop (lane), h = (float) laneHeights[(size_t) lane];
        g.setColour (stepGridWhite.withAlpha ((juce::uint8) 128));
        g.setFont (juce::Font (12.0f, juce::Font::bold));
        g.drawText (laneNames[lane], juce::Rectangle<float> (0.0f, top, 84.0f, h), juce::Justification::centredLeft, true);
        if (lane == pitchLane)
        {
            g.setFont (juce::Font (10.0f));
            g.drawText ("+24", juce::Rectangle<float> (0.0f, top, 84.0f, 14.0f), juce::Justification::centredRight, false);
            g.drawText ("-24", juce::Rectangle<float> (0.0f, top + h - 14.0f, 84.0f, 14.0f), juce::Justification::centredRight, false);
        }
    }
}

void StepGrid::paintNumbers (juce::Graphics& g)
{
    const auto c = columnWidth();
    g.setColour (stepGridWhite.withAlpha ((juce::uint8) 89));
    g.setFont (juce::Font (11.0f));
    for (int k = 0; k < 16; ++k)
        g.drawText (juce::String (k + 1), juce::Rectangle<float> (labelWidth() + (float) k * c, (float) numbersY, c, 16.0f),
                    juce::Justification::centred, false);
}

void StepGrid::paintCell (juce::Graphics& g, int lane, int k, int steps, int played)
{
    const auto column = cellRect (lane, k);
    // With 8 steps in use, columns 0 to 7 are drawn at full strength and 8 to 15 at 0.3. These can
    // still be edited, as editAt does not look at the step count.
    const CellFacts facts { k,
                            column.withTrimmedLeft (3.0f).withWidth (juce::jmax (column.getWidth() - 6.0f, 0.0f)),
                            k < steps ? 1.0f : 0.3f,
                            processor.getStepSequencer().steps[(size_t) k].on.load (std::memory_order_relaxed) != 0,
                            k == played };

    if (currentTheme == Theme::studioHardware2)
        paintHardwareCell (g, lane, facts);
    else
        paintFlatCell (g, lane, facts);
}

void StepGrid::paintFlatCell (juce::Graphics& g, int lane, const CellFacts& facts)
{
    const auto& palette = currentPalette;
    const auto k = facts.step;
    const auto& step = processor.getStepSequencer().steps[(size_t) k];
    const auto cell = facts.cell;
    const auto D = facts.dim;
    const auto isOn = facts.isOn;
    const auto current = facts.current;

    // Groups of four alternate for orientation: columns 0 to 3 and 8 to 11 are slightly brighter
    // than the others. The playing column's stronger value replaces this.
    const auto brighten = current ? 0.12f : ((k / 4) % 2 == 0 ? 0.03f : 0.0f);
    g.setColour (palette.header.brighter (brighten));
    g.fillRoundedRectangle (cell, 4.0f);

    if (lane == onLane)
    {
        g.setColour (isOn ? stepGridAccent.withAlpha (D) : palette.track.withMultipliedAlpha (D));
        g.fillRoundedRectangle (cell.reduced (2.0f), 4.0f);
        if (current)
        {
            g.setColour (stepGridWhite);
            g.drawRoundedRectangle (cell.reduced (1.0f), 4.0f, 1.5f);
        }
        // Returns early because the playing step already has its outline here and must not get the
        // veil at the end as well.
        return;
    }

    const auto bar = cell.reduced (4.0f, 0.0f);
    if (lane == pitchLane)
    {
        const auto pitch = step.pitch.load (std::memory_order_relaxed);
        const auto centre = cell.getCentreY();
        g.setColour (stepGridWhite.withAlpha ((juce::uint8) 20));
        g.fillRect (juce::Rectangle<float> (cell.getX(), centre - 0.5f, cell.getWidth(), 1.0f));
        const auto end = centre - (float) pitch / 24.0f * (cell.getHeight() / 2.0f - 4.0f);
        g.setColour (stepGridAccent.withAlpha (D * (isOn ? 1.0f : 0.35f)));
        g.fillRoundedRectangle (bar.withY (juce::jmin (centre, end) - 1.5f).withHeight (std::abs (end - centre) + 3.0f), 3.0f);
        g.setColour (stepGridWhite.withAlpha (0.75f * D));
        g.setFont (juce::Font (11.0f));
        g.drawText (pitchText (pitch), cell.withTop (cell.getBottom() - 16.0f), juce::Justification::centred, false);
    }
    else
    {
        const auto value = lane == velocityLane ? step.velocity.load (std::memory_order_relaxed)
                                                : step.modulation.load (std::memory_order_relaxed);
        const auto h = juce::jlimit (0.0f, 1.0f, value) * cell.getHeight();
        // An off step fades its velocity but not its modulation. cellKey relies on this when it
        // leaves the on state out of the mod lane, so both must change together.
        const auto alpha = lane == velocityLane && ! isOn ? D * 0.35f : D;
        g.setColour (stepGridAccent.withAlpha (alpha));
        g.fillRoundedRectangle (bar.withTop (cell.getBottom() - h), 3.0f);
    }

    if (current)
    {
        // Drawn last, so that the veil lies over the bar as well as the background.
        g.setColour (stepGridWhite.withAlpha ((juce::uint8) 20));
        g.fillRoundedRectangle (cell, 4.0f);
    }
}

void StepGrid::paintHardwareCell (juce::Graphics& g, int lane, const CellFacts& facts)
{
    const auto& step = processor.getStepSequencer().steps[(size_t) facts.step];
    const auto cell = facts.cell;
    const auto D = facts.dim;
    const auto isOn = facts.isOn;
    const auto current = facts.current;

    if (lane == onLane)
    {
        drawHardwareButton (g, cell, isOn, stepGridAccent.withAlpha (D), current, false);
        if (current)
        {
            const juce::Point<float> light (cell.getCentreX(), cell.getY() + 7.0f);
            g.setColour (stepGridWhite.withAlpha ((juce::uint8) 89));
            g.fillEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (light));
            g.setColour (stepGridWhite);
            g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (light));
        }
        return;
    }

    drawHardwareScreen (g, cell, 4.0f);
    const auto inner = cell.reduced (4.0f, 3.0f);
    if (lane == pitchLane)
    {
        const auto pitch = step.pitch.load (std::memory_order_relaxed);
        const auto centre = inner.getCentreY();
        g.setColour (stepGridAccent.withAlpha (0.25f * D));
        g.fillRect (juce::Rectangle<float> (inner.getX(), centre - 0.5f, inner.getWidth(), 1.0f));
        // The 10 units held back at each end keep the bar mostly clear of the number at the
        // bottom. With an inner height of 60, pitch -12 ends 0.5 * 20 = 10 below the centre.
        const auto end = centre - (float) pitch / 24.0f * (inner.getHeight() / 2.0f - 10.0f);
        // Narrow cells give up at most a quarter of their width on each side, so at least half is
        // left for the bar.
        const auto bar = inner.reduced (juce::jmin (4.0f, inner.getWidth() / 4.0f), 0.0f)
                             .withY (juce::jmin (centre, end) - 1.5f)
                             .withHeight (std::abs (end - centre) + 3.0f);
        const auto strength = D * (isOn ? 1.0f : 0.35f);
        g.setColour (stepGridAccent.withAlpha (0.18f * strength));
        g.fillRoundedRectangle (bar.expanded (3.0f), 4.0f);
        g.setColour (stepGridAccent.withAlpha (strength));
        g.fillRoundedRectangle (bar, 2.0f);
        g.setColour (stepGridWhite.withAlpha (0.75f * D));
        g.setFont (juce::Font (11.0f, juce::Font::bold));
        g.drawText (pitchText (pitch), inner.withTop (inner.getBottom() - 14.0f), juce::Justification::centred, false);
    }
    else
    {
        const auto value = juce::jlimit (0.0f, 1.0f, lane == velocityLane ? step.velocity.load (std::memory_order_relaxed)
                                                                          : step.modulation.load (std::memory_order_relaxed));
        // About one segment per 6 units of height: 90 gives 15, and a value of 0.6 lights the
        // lowest 9. The count stays between 6 and 24, so very low cells get thinner segments and
        // very high ones thicker.
        const auto segments = juce::jlimit (6, 24, (int) (inner.getHeight() / 6.0f));
        const auto lit = juce::roundToInt ((float) segments * value);
        // Here pitch is the spacing of the segments, not a note value.
        const auto pitch = inner.getHeight() / (float) segments;
        const auto strength = lane == velocityLane && ! isOn ? D * 0.35f : D;
        for (int s = 0; s < segments; ++s)
        {
            const auto r = juce::Rectangle<float> (inner.getX() + 2.0f, inner.getBottom() - (float) (s + 1) * pitch,
                                                   juce::jmax (inner.getWidth() - 4.0f, 0.0f), juce::jmax (pitch - 1.5f, 1.0f));
            if (s < lit)
            {
                // The tint grows with height: of 15 segments the lowest is pure accent, the eighth
                // is mixed with 0.125 white and the top one with 0.25.
                const auto towardsWhite = 0.25f * (float) s / (float) juce::jmax (segments - 1, 1);
                g.setColour (stepGridAccent.interpolatedWith (stepGridWhite, towardsWhite).withAlpha (strength));
            }
            else
            {
                // Unlit segments follow only the dimming, so the empty scale looks the same
                // whether the step is on or off.
                g.setColour (stepGridAccent.withAlpha (0.07f * D));
            }
            g.fillRect (r);
        }
    }

    if (current)
    {
        g.setColour (stepGridWhite.withAlpha ((juce::uint8) 18));
        g.fillRoundedRectangle (cell, 4.0f);
    }
}
