/*
 * Draws the piano roll of a clip or arp pattern and turns positions, wheel moves and resizes into
 * view changes and hit results. The notes and the view belong to the page given to setPage();
 * without one, paint() fills the background and hit tests find nothing. paint() first rebuilds the
 * geometry, clamps the view and sorts the selection, and its helpers then read those results
 * directly, so they depend on running after it. The picture is built from the back: cached
 * background, notes, slide curves, recording and overlays, then the pinned rows, ruler, keys and
 * corner on top.
 */
#include "ui/pages/clip/PianoRoll.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "sequencer/arp/ArpPattern.h"
#include "ui/look/UiColours.h"
#include "ui/pages/clip/ClipPage.h"
#include "ui/pages/clip/ClipPageActions.h"
#include "ui/look/LayerCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
    const juce::Colour pianoRollWhite { UiColours::white };
    const juce::Colour pianoRollBlack { UiColours::black };
    const juce::Colour pianoRollGreen { UiColours::clipGreen };
    const juce::Colour pianoRollOrange { UiColours::selectedNote };
    const juce::Colour red { UiColours::recordRed };
    const juce::Colour selectedColour { UiColours::rollSelected };
    const juce::Colour mutedColour { UiColours::mutedNote };
    const juce::Colour flagColour { UiColours::rollFlag };
    const juce::Colour nodeColour { UiColours::rollNode };
    const juce::Colour boxColour { UiColours::rollBox };
    const juce::Colour gridTextColour { UiColours::rollGridText };
    const juce::Colour backgroundColour { UiColours::well };

    constexpr float keysW = PianoRollGeometry::keysWidth;
    constexpr float rulerH = PianoRollGeometry::rulerHeight;

    bool isBlackKey (int pitch)
    {
        // The second modulo keeps negative pitches in 0 to 11 too: -1 gives 11.
        const auto k = ((pitch % 12) + 12) % 12;
        return k == 1 || k == 3 || k == 6 || k == 8 || k == 10;
    }

    // Rows of a pattern that stand for steps. Pitch 60 is step 0, so 36 to 82 covers steps -24 to
    // 22.
    bool isStepPitch (int pitch) { return pitch >= 36 && pitch <= 82; }

    /** Whether beat (>= 0) is a multiple of m within 0.000002. */
    bool isMultiple (double beat, double m)
    {
        // Shifting the beat up by half the tolerance catches values just below a multiple:
        // 3.9999995 against 4 leaves 0.0000005 instead of almost 4.
        const auto r = std::fmod (beat + 0.000001, m);
        return (r < 0.0 ? r + m : r) <= 0.000002;
    }

    juce::Font plain (float h) { return juce::Font (h); }
    juce::Font bold (float h) { return juce::Font (h, juce::Font::bold); }

    void vLine (juce::Graphics& g, double x, float top, float bottom, float w)
    {
        // The line's left edge is at x, so callers wanting it centred subtract half the width.
        g.fillRect (juce::Rectangle<float> ((float) x, top, w, bottom - top));
    }

    /** The outline of a rounded rectangle, thickness wide and centred on its edge: the ring
        between two rounded rectangles, filled (much cheaper than stroking, and the same
        pixels within antialiasing). */
    void outline (juce::Graphics& g, juce::Rectangle<float> r, float corner, float thickness)
    {
        juce::Path ring;
        // With even-odd filling, the inner rectangle becomes a hole instead of being filled twice.
        ring.setUsingNonZeroWinding (false);
        // Half the thickness goes to each side of the edge: for a 10 wide rectangle and thickness
        // 2, the ring runs from a 12 wide outer to an 8 wide inner shape.
        const auto half = thickness * 0.5f;
        ring.addRoundedRectangle (r.expanded (half), corner + half);
        const auto inner = r.reduced (half);
        // A rectangle thinner than the line has no inside left, so it is filled solid.
        if (! inner.isEmpty())
            ring.addRoundedRectangle (inner, juce::jmax (corner - half, 0.0f));
        g.fillPath (ring);
    }
}

//==============================================================================
PianoRoll::PianoRoll (TavrinAudioProcessor& p, bool pattern)
    : processor (p), patternMode (pattern), geometry (ownView, pattern)
{
    // Every pixel is painted, so the page behind is not painted again when the roll repaints.
    setOpaque (true);
    getProperties().set ("keepFocus", true);
    setWantsKeyboardFocus (true);
    setTooltip (patternMode
        ? "The arp pattern: each row is a STEP, 0 = the lowest note you hold, 1 the next one up ... (past the held notes it "
          "WRAPs). Click: add a note (drag it). Double-click a note: delete it. Accent row: louder notes there; Strum row: "
          "the notes that start together go one after the other (the Velocity lane sets how much). Ctrl + drag: select. "
          "Right-click: the note menu. Wheel: scroll (Shift: sideways, Alt / Ctrl: zoom)"
        : "Click: add a note (drag it up / down / sideways). Double-click a note: delete it. Ctrl + drag: select (an empty "
          "area: a time range). Drag a note's edges to resize it. Delete / Backspace: delete the selected notes. "
          "Right-click: the note menu. Wheel: scroll (Shift: sideways, Alt / Ctrl: zoom)");
    // Space is set aside once because updateRows() refills this list on each geometry query.
    rowScratch.reserve (130);
}

PianoRoll::~PianoRoll() = default;

void PianoRoll::setPage (ClipPage& p)
{
    // Only the address is kept, so the page has to outlive the roll's use of it.
    page = &p;
    // Switches the geometry from the roll's own view, used since construction, to the page's, so
    // that both work with one scroll position and zoom.
    geometry.setViewport (p.view);
}

//==============================================================================
void PianoRoll::updateRows()
{
    // Passes on the current size each time, so queries that come before or between resizes still
    // match the component.
    geometry.setSize ((float) getWidth(), (float) getHeight());
    if (page == nullptr)
    {
        rowScratch.clear();
        PianoRollGeometry::buildRows (rowScratch, patternMode, false, 0, nullptr, {});
    }
    else
    {
        // Pattern rows are steps rather than pitches, so the scale plays no part in choosing them.
        const auto scale = patternMode ? 0 : page->scaleIndex();
        // The scale test is passed only when a scale is on; an empty function stands for no scale.
        // The notes go along because folding depends on the clip's content.
        PianoRollGeometry::buildRows (rowScratch, patternMode, page->view.fold, scale,
                                      scale > 0 ? std::function<bool (int)> ([this] (int p) { return page->inScale (p); })
                                                : std::function<bool (int)>(),
                                      page->editClip.notes);
    }
    geometry.setRows (rowScratch);
}

PianoRollGeometry& PianoRoll::currentGeometry()
{
    // Rebuilt on every call, so edits to the clip, fold or scale need no notice to the roll. The
    // cost is a fresh row list each time; code that needs many answers should take the reference
    // once and reuse it, as the paint helpers do with geometry.
    updateRows();
    return geometry;
}

// This and the queries below each refresh the geometry first, so they can be asked at any time,
// not only after a paint. The returned list changes with the next refresh.
const std::vector<int>& PianoRoll::rows() { return currentGeometry().rows(); }
int PianoRoll::rowOfPitch (int pitch) { return currentGeometry().rowOfPitch (pitch); }
float PianoRoll::rowTop (int row) { return currentGeometry().rowTop (row); }
int PianoRoll::rowAt (float y) { return currentGeometry().rowAt (y); }
int PianoRoll::pitchAt (float y) { return currentGeometry().pitchAt (y); }
juce::Rectangle<float> PianoRoll::noteRect (const ClipAdv::Note& note) { return currentGeometry().noteRect (note); }
float PianoRoll::noteCentreY (const ClipAdv::Note& note) { return currentGeometry().noteCentreY (note); }
juce::Point<float> PianoRoll::nodePoint (const ClipAdv::Note& note, int node) { return currentGeometry().nodePoint (note, node); }

PianoRollGeometry::Hit PianoRoll::noteAt (juce::Point<float> p)
{
    if (page == nullptr)
        return {};
    return currentGeometry().noteAt (page->editClip.notes, p);
}

PianoRollGeometry::NodeHit PianoRoll::nodeAt (juce::Point<float> p)
{
    if (page == nullptr)
        return {};
    return currentGeometry().nodeAt (page->editClip.notes, p);
}

int PianoRoll::curveNoteAt (juce::Point<float> p)
{
    if (page == nullptr)
        return -1;
    return currentGeometry().curveNoteAt (page->editClip.notes, p);
}

void PianoRoll::clampView()
{
    // Without a page, the view is clamped as if the clip were 4 beats long.
    currentGeometry().clampView (page != nullptr ? page->editClip.end : 4.0);
}

//==============================================================================
void PianoRoll::fitView()
{
    // Marked as pending before anything can fail. The mark is removed only after the geometry has
    // managed to fit the clip; until then resized() tries again, so a request made too early is
    // not lost.
    fitPending = true;
    if (page == nullptr)
        return;
    if (! currentGeometry().fit (page->editClip))
        return;
    fitPending = false;
    repaint();
}

void PianoRoll::resized()
{
    // An ordinary resize keeps the user's scroll and zoom; only an unfinished fit is repeated.
    if (fitPending)
        fitView();
}

void PianoRoll::wheel (juce::Point<float> position, float deltaX, float deltaY, juce::ModifierKeys mods)
{
    if (page == nullptr)
        return;
    // A purely horizontal wheel move scrolls sideways, just as Shift does with a vertical one.
    const auto sideways = deltaY == 0.0f && deltaX != 0.0f;
    // One distance is used per event, and the vertical one wins when both are present.
    const auto d = deltaY != 0.0f ? deltaY : deltaX;
    // The command key counts as Ctrl. The clip's end is passed along with the move.
    currentGeometry().wheel (position.x, position.y, d, mods.isCtrlDown() || mods.isCommandDown(), mods.isAltDown(),
                             mods.isShiftDown() || sideways, page->editClip.end);
    repaint();
}

void PianoRoll::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    wheel (e.position, w.deltaX, w.deltaY, e.mods);
}

//==============================================================================
juce::String PianoRoll::positionText (double beat)
{
    // Counts whole sixteenths, 16 to a bar and 4 to a beat. Beat 5.5 gives q = 22, which reads
    // 2.2.3: bar 22 / 16 + 1, beat 6 / 4 + 1, sixteenth 22 % 4 + 1. Negative beats show as 1.1.1.
    const auto q = (long long) std::llround (juce::jmax (beat, 0.0) * 4.0);
    return juce::String (q / 16 + 1) + "." + juce::String ((q % 16) / 4 + 1) + "." + juce::String (q % 4 + 1);
}

juce::String PianoRoll::nodeValueText (float semitones)
{
    // Rounded before the sign is chosen, so that 0.004 prints as "0.00 st" rather than with a plus
    // sign.
    auto rounded = std::round ((double) semitones * 100.0) / 100.0;
    // Negative zero compares equal to zero, so this assignment replaces it and drops its sign.
    if (rounded == 0.0)
        rounded = 0.0; // no "-0.00"
    char text[32];
    std::snprintf (text, sizeof (text), rounded > 0.0 ? "+%.2f st" : "%.2f st", rounded);
    return text;
}

juce::String PianoRoll::noteReadout (const ClipAdv::Note& note) const
{
    juce::String name;
    // The page may name a row in its own way; without a page the plain note name is used.
    if (page != nullptr)
        name = page->rowName (note.pitch);
    else
        name = ClipPageActions::noteName (note.pitch);
    // The accent and strum rows have names of their own instead of step numbers.
    if (patternMode && ! ArpAdv::isControlRow (note.pitch))
        name = "Step " + name;
    return name + " " + positionText (note.start) + " - " + positionText (note.start + note.length);
}

juce::String PianoRoll::gridName (int index)
{
    // The order must match the view's grid index; an index outside the list is clamped to its
    // first or last entry.
    static const char* names[] = { "1/1", "1/2", "1/2T", "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T", "1/32", "1/32T", "1/64" };
    return names[juce::jlimit (0, 11, index)];
}

bool PianoRoll::isSelectedNow (int id) const
{
    // Valid only while sortedSelection matches the view, which paint() sees to at the start of
    // each frame.
    return std::binary_search (sortedSelection.begin(), sortedSelection.end(), id);
}

const ClipAdv::Note* PianoRoll::noteById (int id) const
{
    // Tag 0 marks a note not numbered yet, and several notes can carry it, so it finds nothing.
    // The pointer returned leads into the page's note list and must not be kept across an edit.
    if (page == nullptr || id == 0)
        return nullptr;
    for (const auto& note : page->editClip.notes)
        if (note.editorTag == id)
            return &note;
    return nullptr;
}

//==============================================================================
void PianoRoll::paint (juce::Graphics& g)
{
    auto& geo = currentGeometry();
    if (page == nullptr)
    {
        g.fillAll (backgroundColour);
        return;
    }

    // Clamping can move the view, so it has to come before the positions below are worked out.
    geo.clampView (page->editClip.end);
    // A sorted copy per frame lets each note be tested with a binary search while the page's own
    // order stays as it is.
    sortedSelection.assign (page->view.selectedIds.begin(), page->view.selectedIds.end());
    std::sort (sortedSelection.begin(), sortedSelection.end());

    const auto w = (float) getWidth();
    // In pattern mode the two pinned rows take the bottom of the component, so the scrolling note
    // area ends above them.
    const auto areaBottom = patternMode ? geo.pinnedTop() : (float) getHeight();
    const juce::Rectangle<float> area (keysW, rulerH, juce::jmax (w - keysW, 0.0f), juce::jmax (areaBottom - rulerH, 0.0f));

    // The background everywhere but the note area, which paintBackground covers.
    const auto areaBox = area.isEmpty() ? juce::Rectangle<int>() : area.getSmallestIntegerContainer();
    {
        // The saved state confines the excluded region to this block; otherwise the notes would be
        // clipped away as well.
        juce::Graphics::ScopedSaveState state (g);
        // Off the device pixel grid the area's edge pixels are shared: fill them too.
        if (! areaBox.isEmpty() && LayerCache::coversWholePixels (areaBox.toFloat(), g.getInternalContext().getPhysicalPixelScaleFactor()))
            g.excludeClipRegion (areaBox);
        g.fillAll (backgroundColour);
    }

    if (! area.isEmpty())
    {
        // Clips to the note area, so notes, curves and lines that run past its edges do not reach
        // the ruler or keys.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (areaBox);
        // Must come first, since it covers the whole area and would hide the notes.
        paintBackground (g, area, areaBottom);

        const auto& v = page->view;

        paintNotes (g, area);
        paintCurves (g, area);
        paintRecording (g);

        const auto play = page->playPosition();
        // A negative position means there is no playhead to show.
        if (play >= 0.0)
        {
            g.setColour (pianoRollWhite.withAlpha (0.85f));
            // Shifted left by half of its 1.5 width, which centres the line on the playing beat.
            vLine (g, geo.xOfBeat (play) - 0.75, rulerH, areaBottom, 1.5f);
        }

        g.setColour (pianoRollWhite.withAlpha (0.25f));
        vLine (g, geo.xOfBeat (v.cursorBeat), rulerH, areaBottom, 1.0f);

        // One rectangle serves two drags, and the colours tell them apart: orange for selecting,
        // dark with a white edge for zooming.
        if (dragMode == dragSelectBand || dragMode == dragZoomBand)
        {
            const auto selecting = dragMode == dragSelectBand;
            g.setColour (selecting ? pianoRollOrange.withAlpha (0.22f) : pianoRollBlack.withAlpha (0.25f));
            g.fillRect (band);
            g.setColour (selecting ? pianoRollOrange.withAlpha (0.8f) : pianoRollWhite.withAlpha (0.6f));
            g.drawRect (band, 1.0f);
        }

        paintFocusSign (g);
        paintReadout (g);
    }

    // The fixed parts come after the note area and paint their own backgrounds, the corner last.
    if (patternMode)
        paintPinned (g);
    paintRuler (g);
    paintKeys (g);
    paintCorner (g);
}

juce::Colour PianoRoll::rowFill (int pitch) const
{
    // The root step has its own colour and the other rows alternate by odd and even pitch. Pitch
    // 60 is step 0, hence the added 60.
    if (patternMode)
        return juce::Colour (pitch == page->rootStep() + 60 ? UiColours::rollRootRow : ((pitch & 1) != 0 ? UiColours::rollOddRow : UiColours::rollEvenRow));
    // With a scale on, a row's colour tells whether its pitch belongs to the scale; otherwise the
    // rows follow the black and white keys. The background's cache key includes this colour, so a
    // change here is noticed.
    if (page->scaleIndex() >= 1)
        return juce::Colour (page->inScale (pitch) ? UiColours::rollScaleRow : UiColours::darkInk);
    return juce::Colour (isBlackKey (pitch) ? UiColours::rollBlackKey : UiColours::rollWhiteKey);
}

void PianoRoll::paintBackground (juce::Graphics& g, juce::Rectangle<float> area, float areaBottom)
{
    const auto& geo = geometry;
    const auto& v = page->view;
    const auto& clip = page->editClip;
    const auto w = (float) getWidth();
    const auto areaBox = area.getSmallestIntegerContainer();

    // The span of the selected notes.
    auto first = 0.0, last = 0.0;
    // A flag is needed because beat 0 is a valid start and cannot stand for "nothing found yet".
    auto any = false;
    if (! v.selectedIds.empty())
        for (const auto& note : clip.notes)
        {
            if (! isSelectedNow (note.editorTag))
                continue;
            first = any ? juce::jmin (first, note.start) : note.start;
            last = any ? juce::jmax (last, note.start + note.length) : note.start + note.length;
            any = true;
        }
    // Without a selected note, or with a span of no width, the band is left out.
    const auto span = any && last > first;
    const auto range = v.rangeStart >= 0.0 && v.rangeStart < v.rangeEnd;

    // Everything the picture depends on: the view, the clip's span, the time range, the
    // selection's span, and each row in view with its place and colour folded into one number.
    auto rowsHash = (juce::uint64) 1469598103934665603ull;
    // Each value is mixed into the result of the ones before, so the same rows in another order
    // give another number.
    const auto mix = [&rowsHash] (juce::uint64 x) { rowsHash = (rowsHash ^ x) * 1099511628211ull; };
    const auto& rows = geo.rows();
    const auto n = geo.scrollingRows();
    // Begins at the first row at least partly in view and stops below the area, so rows scrolled
    // out of sight do not invalidate the picture.
    for (int r = juce::jmax ((int) std::floor (v.scrollRow), 0); r < n; ++r)
    {
        if (geo.rowTop (r) >= areaBottom)
            break;
        const auto pitch = rows[(size_t) r];
        mix ((juce::uint64) (juce::int64) r);
        mix ((juce::uint64) (juce::int64) pitch);
        mix ((juce::uint64) rowFill (pitch).getARGB());
    }

    BackgroundKey key;
    // The device scale is part of the key: a picture made for one display scale does not fit
    // another.
    key.scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    key.deviceBox = LayerCache::deviceBoxFor (area, key.scale);
    // Values from the view and clip are compared exactly. Shifting the hash right by 11 leaves 53
    // bits, as many as a double holds without loss. A missing range or span is written as -1.
    key.view = { v.scrollBeat, v.zoom, (double) v.scrollRow, (double) v.rowHeight, v.gridBeats(), clip.start, clip.end,
                 (double) areaBottom, w, (double) getHeight(), (double) (rowsHash >> 11), patternMode ? 1.0 : 0.0,
                 range ? v.rangeStart : -1.0, range ? v.rangeEnd : -1.0, span ? first : -1.0, span ? last : -1.0 };

    // A NaN does not equal itself, so a key containing one could never match; such frames are
    // drawn directly and not kept.
    const auto keepable = ! key.deviceBox.isEmpty() && std::all_of (key.view.begin(), key.view.end(), [] (double x) { return std::isfinite (x); });
    // The usual case during playback or hovering: the view is unchanged, so the kept picture is
    // copied instead of drawing the rows and grid again.
    if (keepable && key == keptKey && keptBackground.isValid())
        return LayerCache::blit (g, keptBackground, key.deviceBox, key.scale);

    // A picture is made only when a view comes up a second time in a row. While scrolling or
    // zooming each frame has a new key, and building an image for every one would cost more than
    // drawing directly.
    const auto second = keepable && key == lastKey;
    lastKey = key;
    if (second)
    {
        // The same view twice in a row: keep its picture for the frames that follow.
        const auto opaque = LayerCache::coversWholePixels (areaBox.toFloat(), key.scale);
        // An image without alpha will do when the area covers whole device pixels. Otherwise the
        // edge pixels are only partly covered and have to blend with what lies beneath.
        juce::Image layer (opaque ? juce::Image::RGB : juce::Image::ARGB, key.deviceBox.getWidth(), key.deviceBox.getHeight(), true);
        {
            juce::Graphics lg (layer);
            // Scales to device pixels, then moves the box's corner to the image's origin: at scale
            // 2, an area starting at x = 50 lies at device pixel 100, and 100 - 100 = 0.
            lg.addTransform (juce::AffineTransform::scale (key.scale).translated ((float) -key.deviceBox.getX(), (float) -key.deviceBox.getY()));
            lg.reduceClipRegion (areaBox);
            paintBackgroundLayers (lg, area, areaBottom, range, span, first, last);
        }
        // Moved only after the inner block has ended and the drawing context on the image is gone.
        keptBackground = std::move (layer);
        keptKey = key;
        return LayerCache::blit (g, keptBackground, key.deviceBox, key.scale);
    }

    // The view has changed, so the old picture is dropped together with its key. This frees its
    // memory and keeps an empty image from being taken for a match.
    keptBackground = {};
    keptKey = {};
    paintBackgroundLayers (g, area, areaBottom, range, span, first, last);
}

// Its result may be kept and shown again, so whatever it draws must depend only on values held in
// the BackgroundKey. A new element that reads other state needs that state added to the key, or an
// old picture stays on screen.
void PianoRoll::paintBackgroundLayers (juce::Graphics& g, juce::Rectangle<float> area, float areaBottom, bool range, bool span,
                                       double first, double last)
{
    const auto& geo = geometry;
    const auto& v = page->view;
    const auto& clip = page->editClip;
    const auto w = (float) getWidth();
    const auto areaBox = area.getSmallestIntegerContainer();

    // Fills the rounded-out box first, because the rows need not reach its bottom and an opaque
    // image has no transparency to fall back on.
    g.setColour (backgroundColour);
    g.fillRect (areaBox);
    paintRows (g, areaBottom);
    paintGrid (g, areaBottom);

    // Outside the clip.
    g.setColour (pianoRollBlack.withAlpha (0.35f));
    // Darkens what lies before the clip's start and after its end. Each part is drawn only when
    // that edge is inside the visible width, as the rectangle's width would be negative otherwise.
    const auto xs = (float) geo.xOfBeat (clip.start), xe = (float) geo.xOfBeat (clip.end);
    if (xs > keysW)
        g.fillRect (juce::Rectangle<float> (keysW, rulerH, xs - keysW, area.getHeight()));
    if (xe < w)
        g.fillRect (juce::Rectangle<float> (xe, rulerH, w - xe, area.getHeight()));

    // Time range.
    if (range)
    {
        const auto x0 = (float) geo.xOfBeat (v.rangeStart);
        g.setColour (pianoRollOrange.withAlpha (0.1f));
        g.fillRect (juce::Rectangle<float> (x0, rulerH, (float) geo.xOfBeat (v.rangeEnd) - x0, area.getHeight()));
    }

    if (span)
    {
        const auto x0 = (float) geo.xOfBeat (first), x1 = (float) geo.xOfBeat (last);
        g.setColour (pianoRollWhite.withAlpha (0.055f));
        g.fillRect (juce::Rectangle<float> (x0, rulerH, x1 - x0, area.getHeight()));
        g.setColour (pianoRollWhite.withAlpha (0.25f));
        vLine (g, x0, rulerH, areaBottom, 1.0f);
        // Moved in by its own width, so the right line lies inside the span as the left one does.
        vLine (g, x1 - 1.0f, rulerH, areaBottom, 1.0f);
    }
}

void PianoRoll::paintRows (juce::Graphics& g, float areaBottom)
{
    const auto& geo = geometry;
    const auto& rows = geo.rows();
    const auto rh = page->view.rowHeight;
    const auto n = geo.scrollingRows();
    const auto w = (float) getWidth() - keysW;

    // The first row may be partly scrolled out at the top; the caller's clip region cuts it off at
    // the ruler.
    for (int r = juce::jmax ((int) std::floor (page->view.scrollRow), 0); r < n; ++r)
    {
        const auto top = geo.rowTop (r);
        if (top >= areaBottom)
            break;
        const auto pitch = rows[(size_t) r];
        g.setColour (rowFill (pitch));
        g.fillRect (juce::Rectangle<float> (keysW, top, w, rh));

        // The line under each C is darker and marks the octaves. Pattern rows are steps, so theirs
        // all look alike.
        const auto alpha = patternMode ? 0.3f : (pitch % 12 == 0 ? 0.55f : 0.25f);
        g.setColour (pianoRollBlack.withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (keysW, top + rh - 1.0f, w, 1.0f));
    }
}

void PianoRoll::paintGrid (juce::Graphics& g, float areaBottom)
{
    const auto& geo = geometry;
    const auto zoom = page->view.zoom;
    auto step = page->view.gridBeats();
    // Grid lines are drawn only while they are at least 5 pixels apart: a step of 0.25 beats at 16
    // pixels per beat gives 4, so whole beats are used instead.
    const auto fine = zoom * step >= 5.0;
    if (! fine)
    {
        step = 1.0;
        // Zoomed out further, the step doubles until lines are 6 pixels apart: at 2 pixels per
        // beat it goes 1, 2, 4 and stops at 8 pixels. The upper limit ends the loop even if the
        // zoom is 0.
        if (zoom < 6.0)
            while (zoom * step < 6.0 && step < 16384.0)
                step *= 2.0;
    }

    const auto w = (double) getWidth();
    // The last line at or before the left edge, so that no visible line is missed.
    const auto first = (long long) std::floor (geo.beatAt (keysW) / step);
    for (auto k = first;; ++k)
    {
        // Multiplied from a whole counter instead of adding up steps, so rounding errors do not
        // grow along the grid and the tests for whole beats below keep working.
        const auto beat = (double) k * step;
        const auto x = geo.xOfBeat (beat);
        if (x > w)
            break;
        // Tested from strongest to weakest, because a bar line is also a beat line and a grid
        // line.
        if (isMultiple (beat, 4.0))
        {
            g.setColour (pianoRollBlack.withAlpha (0.7f));
            vLine (g, x, rulerH, areaBottom, 1.5f);
        }
        else if (isMultiple (beat, 1.0))
        {
            g.setColour (pianoRollBlack.withAlpha (0.4f));
            vLine (g, x, rulerH, areaBottom, 1.0f);
        }
        else if (fine)
        {
            g.setColour (pianoRollBlack.withAlpha (0.2f));
            vLine (g, x, rulerH, areaBottom, 1.0f);
        }
    }
}

void PianoRoll::paintNotes (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& geo = geometry;
    const auto& v = page->view;
    const auto& clip = page->editClip;
    const auto velocity = page->laneInfo (0);
    // Keeps the division below defined if the lane's minimum and maximum are equal.
    const auto velocityRange = juce::jmax (velocity.maximum - velocity.minimum, 1.0e-6f);
    // Lower rows have no room for readable text, so the label work is skipped for all notes.
    const auto labels = v.rowHeight >= 9.0f;
    const auto heldAny = patternMode && labels && ! page->heldNotes().empty();
    const auto labelFont = plain (juce::jmin (v.rowHeight - 1.0f, 10.0f));

    for (const auto& note : clip.notes)
    {
        // Accent and strum notes belong to the pinned rows and are drawn by paintPinned().
        if (patternMode && ArpAdv::isControlRow (note.pitch))
            continue;
        const auto r = geo.noteRect (note);
        // Notes without a rectangle or outside the visible area are skipped before any drawing,
        // which keeps clips with many notes quick.
        if (r.isEmpty() || ! r.intersects (area))
            continue;

        // While the gate is previewed, a step note appears as a dim block at full length with the
        // sounding part outlined inside it. This replaces the normal drawing, hence the continue
        // at the end.
        if (patternMode && page->gatePreview && isStepPitch (note.pitch))
        {
            g.setColour (juce::Colour (UiColours::rollGatePreview));
            g.fillRoundedRectangle (r, 2.0f);
            g.setColour (pianoRollBlack.withAlpha (0.45f));
            outline (g, r, 2.0f, 0.8f);
            // The gate scales the note's length: with a gate of 0.5, a note from 2 to 4 is
            // outlined up to beat 3. At least 2 pixels stay visible.
            const auto right = juce::jmax ((float) geo.xOfBeat (note.start + page->selectedSlotGate() * note.length) - 1.0f,
                                           r.getX() + 2.0f);
            const auto gated = r.withRight (right);
            g.setColour (pianoRollWhite.withAlpha (0.07f));
            g.fillRoundedRectangle (gated, 2.0f);
            g.setColour (juce::Colour (UiColours::rollGateLine).withAlpha (0.9f));
            outline (g, gated, 2.0f, 1.3f);
            continue;
        }

        const auto selected = isSelectedNow (note.editorTag);
        // Later tests override earlier ones: muted beats everything, then freshly recorded, then
        // selected, then last added. Tag 0 is ruled out because unnumbered notes share it.
        auto base = note.justRecorded ? red : ((v.lastAddedId != 0 && note.editorTag == v.lastAddedId) ? pianoRollOrange : pianoRollGreen);
        if (selected && ! note.justRecorded)
            base = selectedColour;
        if (note.muted)
            base = mutedColour;

        // Where the velocity lies between the lane's minimum and maximum, limited to 0 to 1 so
        // that the opacity stays in range.
        const auto fraction = juce::jlimit (0.0f, 1.0f, (note.attributes[0] - velocity.minimum) / velocityRange);
        // Velocity shows as opacity: the lowest gives 0.55 + 0.45 * 0.35 = 0.7075 and the highest
        // 1. Selected notes are fully opaque, and node editing dims them all to 0.55 of that so
        // the curves stand out.
        const auto alpha = (v.editNodes ? 0.55f : 1.0f) * (selected ? 1.0f : 0.55f + 0.45f * (0.35f + 0.65f * fraction));
        // A note a few pixels wide shows no rounding: it is drawn square, which is much
        // quicker when a zoomed-out view holds thousands of them.
        const auto tiny = r.getWidth() < 6.0f || r.getHeight() < 4.0f;
        g.setColour (base.withAlpha (alpha));
        if (tiny)
            g.fillRect (r);
        else
            g.fillRoundedRectangle (r, 2.0f);
        g.setColour (selected ? pianoRollWhite.withAlpha (0.9f) : pianoRollBlack.withAlpha (0.5f));
        if (tiny)
            g.drawRect (r, selected ? 1.2f : 0.8f);
        else
            outline (g, r, 2.0f, selected ? 1.2f : 0.8f);

        // A hover id of 0 means no note is hovered; without that test every unnumbered note would
        // light up.
        const auto hoveredEdge = note.editorTag == hoverId && hoverId != 0
                                 && (hoverPart == PianoRollGeometry::Part::startEdge || hoverPart == PianoRollGeometry::Part::endEdge);
        const auto resizing = anchorId != 0 && note.editorTag == anchorId && (dragMode == dragStart || dragMode == dragEnd);
        if (hoveredEdge || resizing)
        {
            // While this note is being resized, the dragged edge decides the side, even if the
            // pointer has moved over the other one. Otherwise the hovered edge does.
            const auto atStart = (resizing && dragMode == dragStart)
                                 || (! (resizing && dragMode == dragEnd) && hoveredEdge && hoverPart == PianoRollGeometry::Part::startEdge
                                     && dragMode != dragEnd);
            // The highlight takes 30 percent of the note within 3 to 10 pixels: a 20 pixel note
            // gets 6, a 100 pixel note gets 10.
            const auto sw = juce::jlimit (3.0f, 10.0f, r.getWidth() * 0.3f);
            const auto strip = atStart ? r.withWidth (sw) : r.withLeft (r.getRight() - sw);
            const auto outer = atStart ? strip.getX() : strip.getRight();
            const auto inner = atStart ? strip.getRight() : strip.getX();
            // Runs from solid at the note's outer edge to clear towards its middle, so the
            // direction depends on the side.
            g.setGradientFill (juce::ColourGradient (pianoRollOrange.withAlpha (0.85f), outer, r.getY(),
                                                     pianoRollOrange.withAlpha (0.0f), inner, r.getY(), false));
            g.fillRoundedRectangle (strip, 2.0f);
        }

        if (labels && r.getWidth() > 18.0f)
        {
            juce::String text;
            if (patternMode)
            {
                // A step shows the note it plays from the keys held now; when there is none, the
                // row's own name is used.
                if (heldAny)
                    text = page->heldStepNoteName (note.pitch - 60);
                if (text.isEmpty())
                    text = page->rowName (note.pitch);
            }
            else
            {
                text = page->rowName (note.pitch);
            }
            g.setColour (pianoRollBlack.withAlpha (0.75f));
            g.setFont (labelFont);
            g.drawText (text, r.reduced (2.0f, 0.0f),
                        patternMode ? juce::Justification::centred : juce::Justification::centredLeft, true);
        }
    }
}

void PianoRoll::paintCurves (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& geo = geometry;
    const auto& v = page->view;
    // Culling compares beats instead of rectangles, which avoids building a path for notes out of
    // view.
    const auto leftBeat = geo.beatAt (area.getX()), rightBeat = geo.beatAt (area.getRight());

    for (const auto& note : page->editClip.notes)
    {
        // A note can have no row in the current list, so there is no height to draw its curve at.
        const auto row = geo.rowOfPitch (note.pitch);
        if (row < 0 || (patternMode && ArpAdv::isControlRow (note.pitch)))
            continue;
        if (note.start + note.length < leftBeat || note.start > rightBeat)
            continue;
        // Outside node editing, only notes that have a slide get a line.
        if (! v.editNodes && note.slide.empty())
            continue;

        const auto centre = geo.noteCentreY (note);
        juce::Path path;
        // The curve is level from the note's start to its first node, and from its last node to
        // the note's end. Without nodes, both ends use the row's centre and the line is flat.
        const auto y0 = note.slide.empty() ? centre : geo.nodePoint (note, 0).y;
        path.startNewSubPath ((float) geo.xOfBeat (note.start), y0);
        for (int k = 0; k < (int) note.slide.size(); ++k)
            path.lineTo (geo.nodePoint (note, k));
        const auto y1 = note.slide.empty() ? centre : geo.nodePoint (note, (int) note.slide.size() - 1).y;
        path.lineTo ((float) geo.xOfBeat (note.start + note.length), y1);

        // Outside node editing the curve is only a hint: faint, thin and without handles.
        if (! v.editNodes)
        {
            g.setColour (pianoRollWhite.withAlpha (0.3f));
            g.strokePath (path, juce::PathStrokeType (1.0f));
            continue;
        }

        g.setColour (pianoRollWhite.withAlpha (0.9f));
        g.strokePath (path, juce::PathStrokeType (1.3f));
        if (note.slide.empty())
        {
            // Index -1 asks the geometry for the handle of a note that has no nodes yet.
            const auto p = geo.nodePoint (note, -1);
            g.setColour (pianoRollWhite);
            g.fillEllipse (p.x - 4.5f, p.y - 4.5f, 9.0f, 9.0f);
        }
        for (int k = 0; k < (int) note.slide.size(); ++k)
        {
            const auto p = geo.nodePoint (note, k);
            // Compares tag and index together, since every curve has a node 0.
            const auto dragged = dragMode == dragNode && note.editorTag == dragNodeNoteId && k == dragNodeIndex;
            if (dragged)
            {
                g.setColour (nodeColour.withAlpha (0.3f));
                g.fillEllipse (p.x - 7.5f, p.y - 7.5f, 15.0f, 15.0f);
            }
            g.setColour (dragged ? nodeColour : pianoRollWhite);
            g.fillEllipse (p.x - 4.5f, p.y - 4.5f, 9.0f, 9.0f);
        }
    }
}

void PianoRoll::paintRecording (juce::Graphics& g)
{
    // Held notes are shown only if the clip being recorded is also the selected one; otherwise
    // they would appear in a clip they are not going into.
    if (patternMode || processor.recordingClipIndex() < 0 || processor.recordingClipIndex() != processor.clipBank().selectedClipIndex())
        return;
    const auto p = page->playPosition();
    if (p < 0.0)
        return;

    const auto& geo = geometry;
    const auto& clip = page->editClip;
    const auto length = clip.length();
    // When recording extends the clip, positions run on past its end and must not be folded back
    // into the loop.
    const auto extend = processor.clipBank().extendsWhileRecording();
    const auto wrap = [&] (double b)
    {
        // For a clip from 4 to 12, beat 13 gives fmod(9, 8) = 1 and so beat 5. fmod keeps the sign
        // of its input, so a position before the start needs one length added.
        const auto m = std::fmod (b - clip.start, length);
        return clip.start + (m < 0.0 ? m + length : m);
    };

    const auto ghost = [&] (int pitch, double from, double to, int velocity)
    {
        // A temporary note is filled in, so the geometry places the held key just as it will a
        // finished note.
        ClipAdv::Note n;
        n.pitch = pitch;
        n.start = from;
        // A key pressed at this very moment has no length yet; the minimum gives it some width.
        n.length = juce::jmax (to - from, 1.0 / 128.0);
        const auto r = geo.noteRect (n);
        if (r.isEmpty())
            return;
        // A harder key press looks more solid: the opacity runs from 0.6 up to 1 at velocity 127.
        g.setColour (red.withAlpha (0.6f + 0.4f * (float) velocity / 127.0f));
        g.fillRoundedRectangle (r, 2.0f);
        g.setColour (pianoRollBlack.withAlpha ((juce::uint8) 128));
        outline (g, r, 2.0f, 0.8f);
    };

    const auto play = extend ? p : wrap (p);
    for (const auto& key : processor.recordingHeldNotes())
    {
        const auto start = extend ? key.start : wrap (key.start);
        // A start later than the playhead means the loop came round while the key was held, so the
        // note is drawn in two parts. In a clip from 4 to 12, a key pressed at 11 with the
        // playhead at 5 gives 11 to 12 and 4 to 5.
        if (start > play)
        {
            ghost (key.pitch, start, clip.start + length, key.velocity);
            ghost (key.pitch, clip.start, play, key.velocity);
        }
        else
        {
            ghost (key.pitch, start, play, key.velocity);
        }
    }
}

void PianoRoll::paintFocusSign (juce::Graphics& g)
{
    // Passing true counts focus held by a child component as well.
    if (! hasKeyboardFocus (true))
        return;
    const juce::Rectangle<float> r ((float) getWidth() - 34.0f, 42.0f, 26.0f, 16.0f);
    g.setColour (pianoRollWhite.withAlpha ((juce::uint8) 140));
    outline (g, r, 2.0f, 1.0f);
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    // Draws a small keyboard: two rows of five keys, then a wide bar beneath.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 5; ++i)
            g.fillRect (juce::Rectangle<float> (x + 2.0f + (w - 4.0f) * (float) i / 5.0f, y + 2.0f + (float) row * (h - 4.0f) / 3.0f,
                                                w / 7.0f - 1.0f, (h - 4.0f) / 3.0f - 1.0f));
    g.fillRect (juce::Rectangle<float> (x + w / 4.0f, y + 2.0f + 2.0f * (h - 4.0f) / 3.0f, w / 2.0f - 1.0f, (h - 4.0f) / 3.0f - 1.0f));
}

void PianoRoll::paintReadout (juce::Graphics& g)
{
    juce::String text;
    auto alpha = 0.85f;
    if (dragMode == dragNode)
    {
        // Both the note and the node index are checked, because either can vanish during the drag
        // when the clip changes.
        if (const auto* note = noteById (dragNodeNoteId); note != nullptr && dragNodeIndex >= 0
                                                           && dragNodeIndex < (int) note->slide.size())
        {
            text = nodeValueText (note->slide[(size_t) dragNodeIndex].value);
            alpha = 0.9f;
        }
    }
    else
    {
        // A dragged note takes precedence over the hovered one, so the readout stays with it when
        // the pointer crosses other notes. noteById() returns null for tag 0, so having no note
        // leaves the text empty.
        const auto moving = dragMode == dragMove || dragMode == dragStart || dragMode == dragEnd;
        const auto* note = moving ? noteById (anchorId) : nullptr;
        if (note == nullptr)
            note = noteById (hoverId);
        if (note != nullptr)
            text = noteReadout (*note);
    }
    if (text.isEmpty())
        return;

    const auto font = plain (11.0f);
    const auto bw = (float) font.getStringWidthFloat (text) + 14.0f;
    // In pattern mode the box sits above the two pinned rows instead of covering them.
    const auto bottom = (float) getHeight() - (patternMode ? 2.0f * page->view.rowHeight : 0.0f);
    const juce::Rectangle<float> box ((float) getWidth() - bw - 4.0f, bottom - 20.0f, bw, 17.0f);
    g.setColour (pianoRollBlack.withAlpha (0.85f));
    g.fillRect (box);
    g.setColour (pianoRollWhite.withAlpha (alpha));
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, true);
}

void PianoRoll::paintPinned (juce::Graphics& g)
{
    const auto& geo = geometry;
    const auto rh = page->view.rowHeight;
    // The two rows stay at the bottom whatever the scroll position: accent first, strum one row
    // height below.
    const auto top = geo.pinnedTop();
    const auto w = (float) getWidth();
    const juce::Rectangle<float> area (keysW, top, juce::jmax (w - keysW, 0.0f), 2.0f * rh);
    if (area.isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    // The rows have a clip region of their own, since the one for the note area ended above them.
    g.reduceClipRegion (area.getSmallestIntegerContainer());
    g.setColour (juce::Colour (UiColours::rollLaneBackground));
    g.fillRect (area);
    g.setColour (pianoRollBlack.withAlpha (0.35f));
    g.fillRect (juce::Rectangle<float> (keysW, top + rh, area.getWidth(), 1.0f));

    // Lines here start at whole beats and ignore the grid setting; the step doubles until they are
    // at least 6 pixels apart.
    auto step = 1.0;
    const auto zoom = page->view.zoom;
    while (zoom * step < 6.0 && step < 16384.0)
        step *= 2.0;
    for (auto k = (long long) std::floor (geo.beatAt (keysW) / step);; ++k)
    {
        const auto beat = (double) k * step;
        const auto x = geo.xOfBeat (beat);
        if (x > w)
            break;
        g.setColour (pianoRollBlack.withAlpha (isMultiple (beat, 4.0) ? 0.6f : 0.3f));
        vLine (g, x, top, area.getBottom(), 1.0f);
    }

    const auto& clip = page->editClip;
    g.setColour (pianoRollBlack.withAlpha (0.35f));
    const auto xs = (float) geo.xOfBeat (clip.start), xe = (float) geo.xOfBeat (clip.end);
    if (xs > keysW)
        g.fillRect (juce::Rectangle<float> (keysW, top, xs - keysW, area.getHeight()));
    if (xe < w)
        g.fillRect (juce::Rectangle<float> (xe, top, w - xe, area.getHeight()));

    const auto ink = juce::Colour (UiColours::rollLaneInk);
    for (const auto& note : clip.notes)
    {
        // The counterpart of the test in paintNotes(): between them, the two draw each note once.
        if (! ArpAdv::isControlRow (note.pitch))
            continue;
        const auto r = geo.noteRect (note);
        if (r.isEmpty() || ! r.intersects (area))
            continue;
        const auto accent = note.pitch == ArpAdv::accentRow;
        g.setColour (juce::Colour (accent ? UiColours::rollAccentNote : UiColours::rollNote).withAlpha (note.muted ? 0.35f : 1.0f));
        g.fillRoundedRectangle (r, 2.0f);

        const auto inkAlpha = note.muted ? 0.35f : 0.8f;
        if (accent)
        {
            // The chevrons are at most 8 pixels high and shrink with the row; in a very low row
            // nothing is left to draw.
            const auto s = juce::jmin (8.0f, r.getHeight() - 4.0f);
            if (s > 0.0f)
            {
                g.setColour (ink.withAlpha (inkAlpha));
                const auto cy = r.getCentreY();
                // One chevron per beat, unless the beats are too close: at size 8 they stay at
                // least 16.8 pixels apart.
                const auto stride = juce::jmax ((float) zoom, 2.1f * s);
                // Stops when the chevron's tip, 0.7 of its size further right, would pass the end
                // of the note.
                for (auto x = r.getX() + 4.0f; x < r.getRight() - 0.7f * s; x += stride)
                {
                    juce::Path chevron;
                    chevron.startNewSubPath (x, cy - s / 2.0f);
                    chevron.lineTo (x + 0.7f * s, cy);
                    chevron.lineTo (x, cy + s / 2.0f);
                    g.strokePath (chevron, juce::PathStrokeType (1.6f));
                }
            }
        }
        else
        {
            juce::Graphics::ScopedSaveState inner (g);
            // The hatching is drawn past the note's sides and cut to its shape here. The inner
            // saved state brings back the clip region of the rows afterwards.
            g.reduceClipRegion (r.getSmallestIntegerContainer());
            g.setColour (ink.withAlpha (inkAlpha * 0.55f));
            const auto h = r.getHeight();
            // Starts one note height to the left, because each line leans right by that much;
            // otherwise the upper left corner would stay empty.
            for (auto x = r.getX() - h; x < r.getRight(); x += 5.0f)
                g.drawLine (x, r.getBottom(), x + h, r.getY(), 1.2f);
        }

        if (isSelectedNow (note.editorTag))
        {
            g.setColour (pianoRollWhite.withAlpha (0.95f));
            outline (g, r, 2.0f, 1.4f);
        }
        else
        {
            g.setColour (pianoRollBlack.withAlpha (0.5f));
            outline (g, r, 2.0f, 0.8f);
        }
    }

    g.setColour (pianoRollBlack.withAlpha (0.7f));
    g.fillRect (juce::Rectangle<float> (keysW, top, area.getWidth(), 1.5f));
    // The playhead and the selection band are drawn again for these rows, as the note area's
    // versions end at its bottom edge.
    const auto play = page->playPosition();
    if (play >= 0.0)
    {
        g.setColour (pianoRollWhite.withAlpha (0.85f));
        vLine (g, geo.xOfBeat (play) - 0.75, top, area.getBottom(), 1.5f);
    }
    if (dragMode == dragSelectBand)
    {
        g.setColour (pianoRollOrange.withAlpha (0.22f));
        g.fillRect (band);
        g.setColour (pianoRollOrange.withAlpha (0.8f));
        g.drawRect (band, 1.0f);
    }
}

void PianoRoll::paintRuler (juce::Graphics& g)
{
    const auto& geo = geometry;
    const auto& v = page->view;
    const auto& clip = page->editClip;
    const auto w = (float) getWidth();
    const juce::Rectangle<float> ruler (keysW, 0.0f, juce::jmax (w - keysW, 0.0f), rulerH);
    if (ruler.isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (ruler.getSmallestIntegerContainer());
    g.setColour (juce::Colour (UiColours::laneRule));
    g.fillRect (ruler);

    // The number of bars between two ruler numbers, doubled until they are at least 36 pixels
    // apart. At 2 pixels per beat a bar is 8 pixels wide, so c goes 1, 2, 4, 8 and stops at 64
    // pixels.
    auto c = 1;
    while (c < 4096 && (double) c * 4.0 * v.zoom < 36.0)
        c *= 2;
    const auto ticks = v.zoom >= 40.0;
    // With a number at every bar, the loop visits single beats so it can draw the ticks between
    // them; otherwise it jumps from one numbered bar to the next.
    const auto stride = c == 1 ? 1.0 : 4.0 * c;
    const auto font = plain (10.0f);
    g.setFont (font);
    for (auto k = (long long) std::floor (geo.beatAt (keysW) / stride);; ++k)
    {
        const auto beat = (double) k * stride;
        const auto x = (float) geo.xOfBeat (beat);
        if (x > w)
            break;
        // The stride is a whole number of beats, so rounding only removes floating point noise
        // before the integer tests.
        const auto whole = (long long) std::llround (beat);
        if (whole % 4 == 0)
        {
            g.setColour (pianoRollWhite.withAlpha (0.5f));
            g.fillRect (juce::Rectangle<float> (x, 3.0f, 1.0f, 14.0f));
            g.setColour (pianoRollWhite.withAlpha (0.85f));
            // Bars count from 1: beat 8 is shown as 3.
            g.drawText (juce::String (whole / 4 + 1), juce::Rectangle<float> (x + 3.0f, 2.0f, 40.0f, 13.0f),
                        juce::Justification::centredLeft, true);
        }
        else if (ticks)
        {
            g.setColour (pianoRollWhite.withAlpha (0.25f));
            g.fillRect (juce::Rectangle<float> (x, 9.0f, 1.0f, 8.0f));
            g.setColour (pianoRollWhite.withAlpha (0.55f));
            // Bar and beat, both counted from 1: beat 9 is shown as 3.2.
            g.drawText (juce::String (whole / 4 + 1) + "." + juce::String (whole % 4 + 1),
                        juce::Rectangle<float> (x + 3.0f, 2.0f, 40.0f, 13.0f), juce::Justification::centredLeft, true);
        }
    }

    // The hovered block is drawn before the time range, so the range's tint lies on top where they
    // overlap.
    if (v.hoverStart >= 0.0 && v.hoverStart < v.hoverEnd)
    {
        const auto x0 = (float) geo.xOfBeat (v.hoverStart);
        const juce::Rectangle<float> r (x0, 1.0f, (float) geo.xOfBeat (v.hoverEnd) - x0, 16.0f);
        g.setColour (pianoRollWhite.withAlpha (0.12f));
        g.fillRect (r);
        g.setColour (pianoRollWhite.withAlpha (0.45f));
        g.drawRect (r, 1.0f);
    }
    if (v.rangeStart >= 0.0 && v.rangeStart < v.rangeEnd)
    {
        const auto x0 = (float) geo.xOfBeat (v.rangeStart);
        g.setColour (pianoRollOrange.withAlpha (0.3f));
        g.fillRect (juce::Rectangle<float> (x0, 1.0f, (float) geo.xOfBeat (v.rangeEnd) - x0, 16.0f));
    }

    const auto xs = (float) geo.xOfBeat (clip.start), xe = (float) geo.xOfBeat (clip.end);
    g.setColour (pianoRollGreen.withAlpha (0.18f));
    g.fillRect (juce::Rectangle<float> (xs, 19.0f, xe - xs, 14.0f));
    g.setColour (flagColour);
    juce::Path markerFlags;
    // The flags mark the clip's two ends, and both point inwards, so their upright edges lie
    // exactly on the start and end beats.
    markerFlags.addTriangle (xs, 19.0f, xs, 31.0f, xs + 9.0f, 19.0f);
    markerFlags.addTriangle (xe, 19.0f, xe, 31.0f, xe - 9.0f, 19.0f);
    g.fillPath (markerFlags);

    const auto xo = (float) geo.xOfBeat (clip.offset);
    juce::Path offset;
    // A triangle whose tip points down at the offset beat. Drawn after the flags, so it stays
    // visible when the offset is at the clip's start.
    offset.addTriangle (xo - 5.0f, 19.0f, xo + 5.0f, 19.0f, xo, 27.0f);
    g.setColour (pianoRollWhite.withAlpha (0.85f));
    g.fillPath (offset);

    g.setColour (pianoRollWhite.withAlpha (0.4f));
    g.fillRect (juce::Rectangle<float> ((float) geo.xOfBeat (v.cursorBeat), 17.0f, 1.0f, 17.0f));

    const auto play = page->playPosition();
    if (play >= 0.0)
    {
        const auto x = (float) geo.xOfBeat (play);
        juce::Path head;
        // Ties in with the playhead line of the note area: the tip points at the same beat.
        head.addTriangle (x - 4.0f, 0.0f, x + 4.0f, 0.0f, x, 6.0f);
        g.setColour (pianoRollWhite);
        g.fillPath (head);
    }

    g.setColour (pianoRollBlack.withAlpha (0.6f));
    g.fillRect (juce::Rectangle<float> (keysW, 33.0f, ruler.getWidth(), 1.0f));
}

void PianoRoll::paintKeys (juce::Graphics& g)
{
    const auto& geo = geometry;
    const auto& rows = geo.rows();
    const auto& v = page->view;
    const auto rh = v.rowHeight;
    const auto n = geo.scrollingRows();
    const auto h = (float) getHeight();

    if (patternMode)
    {
        const auto top = geo.pinnedTop();
        {
            juce::Graphics::ScopedSaveState state (g);
            // Rows scrolled partly out at the top or reaching below the pinned rows are cut off
            // here.
            g.reduceClipRegion (juce::Rectangle<float> (0.0f, rulerH, keysW, juce::jmax (top - rulerH, 0.0f)).getSmallestIntegerContainer());
            g.setColour (juce::Colour (UiColours::rollKeysBackground));
            g.fillRect (juce::Rectangle<float> (0.0f, rulerH, keysW, top - rulerH));
            const auto root = page->rootStep() + 60;
            // Bit 0 of the mask is pitch 36, which is step -24; pitch 60, step 0, is tested with
            // bit 24.
            const auto mask = page->heldStepMask();
            const auto font = bold (juce::jlimit (7.5f, 10.5f, rh - 1.0f));
            g.setFont (font);
            for (int r = juce::jmax ((int) std::floor (v.scrollRow), 0); r < n; ++r)
            {
                const auto y = geo.rowTop (r);
                if (y >= top)
                    break;
                const auto pitch = rows[(size_t) r];
                if (pitch == root)
                {
                    g.setColour (juce::Colour (UiColours::rollRootKey));
                    g.fillRect (juce::Rectangle<float> (0.0f, y, keysW, rh));
                }
                // The pitch is checked first because a lower one would give a negative shift
                // count. This is painted after the root colour, so a held root step shows as held.
                if (pitch >= 36 && ((mask >> (unsigned) (pitch - 36)) & 1u) != 0)
                {
                    g.setColour (juce::Colour (UiColours::rollScaleKey));
                    g.fillRect (juce::Rectangle<float> (0.0f, y, keysW, rh));
                }
                g.setColour (pianoRollBlack.withAlpha (0.12f));
                g.fillRect (juce::Rectangle<float> (0.0f, y + rh - 1.0f, keysW, 1.0f));
                // In low rows only even steps are numbered, which keeps the numbers from running
                // into each other.
                if (rh >= 9.0f || (pitch & 1) == 0)
                {
                    g.setColour (juce::Colour (UiColours::rollKeyText));
                    g.drawText (juce::String (pitch - 60), juce::Rectangle<float> (5.0f, y, 38.0f, rh),
                                juce::Justification::centredRight, false);
                }
            }
        }

        g.setColour (juce::Colour (UiColours::rollKeyLabel));
        g.fillRect (juce::Rectangle<float> (0.0f, top, keysW, 2.0f * rh));
        g.setColour (pianoRollBlack.withAlpha ((juce::uint8) 128));
        g.fillRect (juce::Rectangle<float> (0.0f, top, keysW, 1.5f));
        g.setColour (juce::Colour (UiColours::rollKeyText));
        g.setFont (bold (juce::jlimit (7.5f, 10.0f, rh - 1.5f)));
        g.drawText ("Accent", juce::Rectangle<float> (3.0f, top, 42.0f, rh), juce::Justification::centredLeft, false);
        g.drawText ("Strum", juce::Rectangle<float> (3.0f, top + rh, 42.0f, rh), juce::Justification::centredLeft, false);
        // Pattern mode ends here; the piano keys and the preview box below are for note clips.
        return;
    }

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (juce::Rectangle<float> (0.0f, rulerH, keysW, juce::jmax (h - rulerH, 0.0f)).getSmallestIntegerContainer());
    g.setColour (juce::Colour (UiColours::laneRuler));
    g.fillRect (juce::Rectangle<float> (0.0f, rulerH, keysW, h - rulerH));
    g.setFont (bold (9.5f));
    for (int r = juce::jmax ((int) std::floor (v.scrollRow), 0); r < n; ++r)
    {
        const auto y = geo.rowTop (r);
        if (y >= h)
            break;
        const auto pitch = rows[(size_t) r];
        g.setColour (juce::Colour (isBlackKey (pitch) ? UiColours::rollBlackKeyFace : UiColours::rollWhiteKeyFace));
        // Inset by half a pixel above and below, so a thin gap separates neighbouring keys.
        g.fillRect (juce::Rectangle<float> (22.0f, y + 0.5f, 26.0f, rh - 1.0f));
        // Normally only each C is named. Folded rows skip pitches, so their place no longer tells
        // the note and each row gets a name.
        if ((pitch % 12 == 0 || v.fold) && rh >= 7.0f)
        {
            g.setColour (pianoRollWhite.withAlpha (0.75f));
            g.drawText (ClipPageActions::noteName (pitch), juce::Rectangle<float> (1.0f, y, 22.0f, rh),
                        juce::Justification::centredLeft, true);
            g.setColour (pianoRollWhite.withAlpha (0.3f));
            g.fillRect (juce::Rectangle<float> (0.0f, y + rh - 1.0f, 22.0f, 1.0f));
        }
    }

    // The preview (headphones) box.
    const juce::Rectangle<float> box (2.0f, 36.0f, 44.0f, 18.0f);
    // Painted after the keys because it shares their column and must lie on top. The colours show
    // whether previewing is on.
    g.setColour (v.audition ? pianoRollGreen.withAlpha ((juce::uint8) 230) : boxColour);
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (v.audition ? pianoRollBlack : pianoRollWhite.withAlpha ((juce::uint8) 153));
    juce::Path arc;
    // The half circle is the headband; the two small blocks below its ends are the ear pieces.
    arc.addCentredArc (24.0f, 47.0f, 6.0f, 6.0f, 0.0f, -juce::MathConstants<float>::halfPi,
                       juce::MathConstants<float>::halfPi, true);
    g.strokePath (arc, juce::PathStrokeType (1.6f));
    g.fillRoundedRectangle (juce::Rectangle<float> (16.5f, 46.0f, 3.5f, 5.5f), 1.0f);
    g.fillRoundedRectangle (juce::Rectangle<float> (28.0f, 46.0f, 3.5f, 5.5f), 1.0f);
}

void PianoRoll::paintCorner (juce::Graphics& g)
{
    const auto& v = page->view;
    g.setColour (juce::Colour (UiColours::laneRule));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, keysW, rulerH));

    g.setColour (boxColour);
    g.fillRoundedRectangle (juce::Rectangle<float> (2.0f, 2.0f, 44.0f, 15.0f), 2.5f);
    g.setColour (gridTextColour);
    g.setFont (bold (10.0f));
    g.drawText (gridName (v.gridIndex), juce::Rectangle<float> (2.0f, 2.0f, 44.0f, 15.0f), juce::Justification::centred, false);

    // Lit in green with dark text while folding is on, like the preview box.
    g.setColour (v.fold ? pianoRollGreen.withAlpha ((juce::uint8) 230) : boxColour);
    g.fillRoundedRectangle (juce::Rectangle<float> (2.0f, 19.0f, 21.0f, 13.0f), 2.5f);
    g.setColour (v.fold ? pianoRollBlack : pianoRollWhite.withAlpha ((juce::uint8) 153));
    g.setFont (bold (8.0f));
    g.drawText ("FOLD", juce::Rectangle<float> (2.0f, 19.0f, 21.0f, 13.0f), juce::Justification::centred, false);

    g.setColour (boxColour);
    g.fillRoundedRectangle (juce::Rectangle<float> (25.0f, 19.0f, 21.0f, 13.0f), 2.5f);
    g.setColour (pianoRollWhite.withAlpha ((juce::uint8) 153));
    juce::Path brackets;
    // The four sign pairs mirror one corner bracket around the button's centre (35.5, 25.5). With
    // both signs -1 the line runs (33.5, 21), (31, 21), (31, 23.5).
    for (const auto sx : { -1.0f, 1.0f })
        for (const auto sy : { -1.0f, 1.0f })
        {
            brackets.startNewSubPath (35.5f + 2.0f * sx, 25.5f + 4.5f * sy);
            brackets.lineTo (35.5f + 4.5f * sx, 25.5f + 4.5f * sy);
            brackets.lineTo (35.5f + 4.5f * sx, 25.5f + 2.0f * sy);
        }
    g.strokePath (brackets, juce::PathStrokeType (1.0f));
}
