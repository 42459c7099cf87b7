/*
 * Turns a row list and a viewport into pixel positions and back, and changes the viewport to zoom,
 * scroll and fit. buildRows makes the list; setRows stores it and inverts it into a pitch-to-row
 * table, which the note rectangles and hit tests look up. setSize and setRows therefore have to
 * run before those answers mean anything, and again when the size or the rows change. fit,
 * clampView and wheel write straight to the viewport, and the mapping calls read it afresh each
 * time, so no pixel positions are cached.
 */
#include "ui/pages/clip/PianoRollGeometry.h"

#include "sequencer/arp/ArpPattern.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int lowestStep = 36, highestStep = 82;

    // Passing this test also makes a pitch a valid index into the 128-entry table in buildRows.
    bool pianoRollGeometryIsStepPitch (int pitch) noexcept { return pitch >= lowestStep && pitch <= highestStep; }
}

// Only the address of the viewport is kept, so it must outlive this object or be replaced through
// setViewport.
PianoRollGeometry::PianoRollGeometry (PianoRollViewport& view, bool pattern) noexcept
    : viewport (&view), patternMode (pattern)
{
    // Zero is a real row, so the table must start at -1 or each pitch would seem to sit in the top
    // row before setRows runs.
    rowIndex.fill (-1);
}

void PianoRollGeometry::setSize (float w, float h) noexcept
{
    width = w;
    height = h;
}

//==============================================================================
void PianoRollGeometry::buildRows (std::vector<int>& out, bool patternMode, bool fold, int scaleIndex,
                                   const std::function<bool (int)>& inScale, const std::vector<ClipAdv::Note>& notes)
{
    out.clear();

    if (patternMode)
    {
        std::array<bool, 128> used {};
        auto anyStepNote = false;
        for (const auto& note : notes)
            if (pianoRollGeometryIsStepPitch (note.pitch))
                used[(size_t) note.pitch] = anyStepNote = true;

        // Fold takes effect only once some step carries a note; otherwise all 47 steps stay, so an
        // empty pattern still has rows to draw in.
        for (int p = highestStep; p >= lowestStep; --p)
            if (! fold || ! anyStepNote || used[(size_t) p])
                out.push_back (p);
        out.push_back (ArpAdv::accentRow);
        out.push_back (ArpAdv::strumRow);
        return;
    }

    if (! fold)
    {
        for (int p = 127; p >= 0; --p)
            out.push_back (p);
        return;
    }

    std::array<bool, 128> shown {};
    int lo = 128, hi = -1;
    for (const auto& note : notes)
    {
        // Pitches outside 0..127 would index past the table, and would also stretch the range used
        // for the scale below.
        if (note.pitch < 0 || note.pitch > 127)
            continue;
        shown[(size_t) note.pitch] = true;
        lo = std::min (lo, note.pitch);
        hi = std::max (hi, note.pitch);
    }

    // The scale only adds rows: used pitches outside it stay marked. Notes at 60 and 64 give top
    // 76 and low 48, and the scale's pitches between those join the two notes. A null inScale lets
    // the whole range in.
    if (scaleIndex > 0)
    {
        const auto top = hi < 0 ? 84 : std::min (hi + 12, 127);
        const auto low = hi < 0 ? 48 : std::max (lo - 12, 0);
        for (int p = top; p >= low; --p)
            if (inScale == nullptr || inScale (p))
                shown[(size_t) p] = true;
    }

    for (int p = 127; p >= 0; --p)
        if (shown[(size_t) p])
            out.push_back (p);

    if (out.empty())
        out.push_back (60);
}

void PianoRollGeometry::setRows (const std::vector<int>& rows)
{
    rowList.assign (rows.begin(), rows.end());
    rowIndex.fill (-1);
    for (int r = 0; r < (int) rowList.size(); ++r)
    {
        const auto p = rowList[(size_t) r];
        // If a pitch is listed twice, its first row wins. Values outside 0..127 keep their row but
        // cannot be found by pitch.
        if (p >= 0 && p < 128 && rowIndex[(size_t) p] < 0)
            rowIndex[(size_t) p] = r;
    }
}

int PianoRollGeometry::scrollingRows() const noexcept
{
    const auto n = (int) rowList.size();
    // The floor of 0 covers a list that has not been set yet, where n - 2 would be negative.
    return patternMode ? std::max (n - 2, 0) : n;
}

float PianoRollGeometry::bottom() const noexcept
{
    // A roll shorter than the ruler would otherwise put its bottom edge inside the ruler.
    return std::max (height, rulerHeight);
}

float PianoRollGeometry::pinnedTop() const noexcept
{
    return patternMode ? bottom() - 2.0f * viewport->rowHeight : bottom();
}

int PianoRollGeometry::rowOfPitch (int pitch) const noexcept
{
    if (pitch < 0 || pitch > 127)
        return -1;
    return rowIndex[(size_t) pitch];
}

float PianoRollGeometry::rowTop (int row) const noexcept
{
    const auto n = scrollingRows();
    // Pinned rows count from the top of their band and ignore scrollRow. With 47 steps, rows 47
    // and 48 are the first and second line of the band.
    if (patternMode && row >= n)
        return pinnedTop() + (float) (row - n) * viewport->rowHeight;
    // With a row height of 12 and scrollRow 2.5, row 4 starts at 34 + 1.5 * 12 = 52.
    return rulerHeight + ((float) row - viewport->scrollRow) * viewport->rowHeight;
}

int PianoRollGeometry::rowAt (float y) const noexcept
{
    const auto rh = viewport->rowHeight;
    // floor rather than a plain cast, so that points above row 0 give a negative row instead of
    // rounding towards 0.
    if (! patternMode)
        return (int) std::floor ((y - rulerHeight) / rh + viewport->scrollRow);

    const auto n = scrollingRows();
    const auto top = pinnedTop();
    // Capped at the second pinned row, so a point on or below the bottom edge still gives the last
    // row.
    if (y >= top)
        return n + std::min ((int) std::floor ((y - top) / rh), 1);
    // When folding leaves few steps, the gap below them counts as the last step and never as a
    // pinned row.
    return std::min ((int) std::floor ((y - rulerHeight) / rh + viewport->scrollRow), n - 1);
}

int PianoRollGeometry::pitchAt (float y) const noexcept
{
    if (rowList.empty())
        return 60;
    const auto r = std::clamp (rowAt (y), 0, (int) rowList.size() - 1);
    return rowList[(size_t) r];
}

//==============================================================================
juce::Rectangle<float> PianoRollGeometry::noteRect (const ClipAdv::Note& note) const noexcept
{
    const auto row = rowOfPitch (note.pitch);
    if (row < 0)
        return {};
    const auto x = xOfBeat (note.start);
    // One pixel is left free between adjacent notes. At zoom 120 a note of 0.25 beats is 30 - 1 =
    // 29 px wide, while one of 0.01 beats is raised from 0.2 to 3 px.
    const auto w = std::max (xOfBeat (note.start + note.length) - x - 1.0, 3.0);
    return { (float) x, rowTop (row) + 1.0f, (float) w, viewport->rowHeight - 2.0f };
}

float PianoRollGeometry::noteCentreY (const ClipAdv::Note& note) const noexcept
{
    return rowTop (rowOfPitch (note.pitch)) + viewport->rowHeight * 0.5f;
}

float PianoRollGeometry::edgeZone (float w) noexcept
{
    return std::clamp (w * 0.25f, 3.0f, 8.0f);
}

PianoRollGeometry::Hit PianoRollGeometry::noteAt (const std::vector<ClipAdv::Note>& notes, juce::Point<float> p) const noexcept
{
    const auto top = pinnedTop();
    // Runs backwards, so where notes overlap the later one in the list is hit.
    for (int i = (int) notes.size() - 1; i >= 0; --i)
    {
        const auto& note = notes[(size_t) i];
        const auto r = noteRect (note);
        if (r.isEmpty())
            continue;
        // The half pixel above and below takes up part of the gap that noteRect leaves between
        // rows.
        if (! (p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() - 0.5f && p.y < r.getBottom() + 0.5f))
            continue;
        // A step scrolled down behind the pinned band still has a rectangle there. A note counts
        // only if it and the point are on the same side of the band's top.
        if (patternMode && (isPinnedRow (rowOfPitch (note.pitch)) != (p.y >= top)))
            continue;

        // A 20 px note has a 5 px zone at each end and 10 px of body. The start is tested first,
        // so a note of the minimum 3 px is all start edge.
        const auto zone = edgeZone (r.getWidth());
        if (p.x < r.getX() + zone)
            return { i, Part::startEdge };
        if (p.x > r.getRight() - zone)
            return { i, Part::endEdge };
        return { i, Part::body };
    }
    return {};
}

juce::Point<float> PianoRollGeometry::nodePoint (const ClipAdv::Note& note, int node) const noexcept
{
    const auto cy = noteCentreY (note);
    if (node < 0 || node >= (int) note.slide.size())
        return { (float) xOfBeat (note.start), cy };
    const auto& n = note.slide[(size_t) node];
    // Screen y grows downwards, so a positive value is subtracted and lifts the node one row
    // height per unit.
    return { (float) xOfBeat (note.start + n.beat), cy - n.value * viewport->rowHeight };
}

float PianoRollGeometry::curveValue (const ClipAdv::Note& note, double offset) noexcept
{
    const auto& s = note.slide;
    if (s.empty())
        return 0.0f;
    // The curve is flat before the first node and after the last.
    if (offset <= s.front().beat)
        return s.front().value;
    for (size_t k = 1; k < s.size(); ++k)
    {
        // Takes the first node at or after offset, which relies on the nodes being in ascending
        // beat order. Between (0, 0) and (1, 2), an offset of 0.25 gives 0.5.
        if (offset <= s[k].beat)
        {
            const auto span = s[k].beat - s[k - 1].beat;
            const auto t = span > 0.0 ? (offset - s[k - 1].beat) / span : 1.0;
            return (float) (s[k - 1].value + (s[k].value - s[k - 1].value) * t);
        }
    }
    return s.back().value;
}

PianoRollGeometry::NodeHit PianoRollGeometry::nodeAt (const std::vector<ClipAdv::Note>& notes, juce::Point<float> p) const noexcept
{
    for (int i = (int) notes.size() - 1; i >= 0; --i)
    {
        const auto& note = notes[(size_t) i];
        const auto row = rowOfPitch (note.pitch);
        if (row < 0 || isPinnedRow (row))
            continue;
        if (note.slide.empty())
        {
            // A note without a slide offers its start point as node -1, so the caller can tell it
            // from a stored node.
            if (nodePoint (note, -1).getDistanceFrom (p) < 7.0f)
                return { i, -1 };
            continue;
        }
        for (int k = (int) note.slide.size() - 1; k >= 0; --k)
            if (nodePoint (note, k).getDistanceFrom (p) < 7.0f)
                return { i, k };
    }
    return {};
}

int PianoRollGeometry::curveNoteAt (const std::vector<ClipAdv::Note>& notes, juce::Point<float> p) const noexcept
{
    const auto b = beatAt (p.x);
    auto best = -1;
    auto bestDistance = 0.0f;
    for (int i = 0; i < (int) notes.size(); ++i)
    {
        const auto& note = notes[(size_t) i];
        const auto row = rowOfPitch (note.pitch);
        if (row < 0 || isPinnedRow (row) || b < note.start || b > note.start + note.length)
            continue;
        const auto y = noteCentreY (note) - curveValue (note, b - note.start) * viewport->rowHeight;
        const auto distance = std::abs (y - p.y);
        // The strict comparison keeps the earlier note on a tie.
        if (best < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

//==============================================================================
void PianoRollGeometry::clampView (double clipEnd) noexcept
{
    auto& v = *viewport;
    const auto vw = std::max ((double) width - keysWidth, 10.0);
    const auto span = std::max (clipEnd, 4.0);
    // Zoom must be settled before the scroll, whose limit depends on it. With 800 px of note area
    // and a clip end of 16, zoom is at least 50; at zoom 100 eight beats are visible, so
    // scrollBeat stops at 8.
    v.zoom = std::max (std::min (v.zoom, 2000.0), vw / span);
    // Written as a negation so that a NaN also ends up at 0.
    if (! (v.scrollBeat >= 0.0))
        v.scrollBeat = 0.0;
    else
        v.scrollBeat = std::min (v.scrollBeat, std::max (span - vw / v.zoom, 0.0));
}

bool PianoRollGeometry::fit (const ClipAdv::Clip& clip) noexcept
{
    auto& v = *viewport;
    const auto aw = std::max (width - keysWidth, 0.0f);
    const auto ah = std::max (height - rulerHeight, 0.0f);
    // Returns before the viewport is touched, so the caller can try again once the roll has a
    // size.
    if (aw <= 10.0f || ah <= 10.0f)
        return false;

    const auto len = std::max (clip.end - clip.start, 1.0 / 16.0);
    v.zoom = aw / std::max (len, 1.0);
    v.scrollBeat = clip.start;
    clampView (clip.end);

    int lo = 128, hi = -1;
    for (const auto& note : clip.notes)
    {
        // Control rows sit at the very low pitches and would drag the fitted range down to them.
        if (patternMode && ArpAdv::isControlRow (note.pitch))
            continue;
        lo = std::min (lo, note.pitch);
        hi = std::max (hi, note.pitch);
    }
    if (hi < 0)
    {
        lo = patternMode ? 56 : 55;
        hi = patternMode ? 68 : 72;
    }
    if (patternMode)
    {
        lo = std::min (lo, 58);
        hi = std::max (hi, 64);
    }

    const auto rLo = rowOfPitch (lo), rHi = rowOfPitch (hi);
    // Rows run from high to low pitch, so the lowest note has the larger index and the difference
    // is not negative.
    const auto s = rLo - rHi;
    const auto count = (rLo < 0 || rHi < 0) ? 12 : s;
    const auto pinned = patternMode ? 2 : 0;

    // Room for six rows beyond the range is wanted. Unfolded and without notes, 55..72 gives 17 +
    // 6 = 23 rows, so 230 px of note area makes each 10 px high.
    v.rowHeight = std::clamp (ah / (float) (std::max (count + 6, 12) + pinned), 7.0f, 20.0f);
    const auto visible = (int) ((ah - (float) pinned * v.rowHeight) / v.rowHeight);
    const auto a = rHi < 0 ? 60 : rHi;
    // Splits the spare rows evenly above and below. In that example the top note is row 55 and 23
    // rows are visible, so the scroll is 55 - (23 - 17) / 2 = 52.
    auto scroll = std::max (a - (visible - std::max (s, 1)) / 2, 0);
    if (patternMode)
        scroll = std::clamp (scroll, 0, std::max (scrollingRows() - visible, 0));
    v.scrollRow = (float) scroll;
    return true;
}

void PianoRollGeometry::wheel (float x, float y, float d, bool ctrl, bool alt, bool sideways, double clipEnd) noexcept
{
    auto& v = *viewport;
    const auto overRuler = x >= keysWidth && x < width && y >= 0.0f && y < rulerHeight;

    if (overRuler || ctrl)
    {
        // The beat under the pointer is read before the zoom changes, then scrollBeat is solved to
        // put it back at x. clampView may still shift it at the clip's ends.
        const auto anchor = beatAt (x);
        v.zoom = std::clamp (v.zoom * std::exp (1.5 * (double) d), 0.01, 2000.0);
        v.scrollBeat = anchor - ((double) x - keysWidth) / v.zoom;
        clampView (clipEnd);
    }
    else if (alt)
    {
        // The same anchoring for rows, except that the scroll stops at 0.
        const auto r = (y - rulerHeight) / v.rowHeight + v.scrollRow;
        v.rowHeight = std::clamp (v.rowHeight * std::exp (1.5f * d), 5.0f, 40.0f);
        v.scrollRow = std::max (r - (y - rulerHeight) / v.rowHeight, 0.0f);
    }
    else if (sideways)
    {
        // Dividing by zoom makes a unit of d move 160 px at any zoom.
        v.scrollBeat -= (double) d * 160.0 / v.zoom;
    }
    else
    {
        // In clip mode the scroll may go on until four rows remain at the top, so 128 rows allow
        // up to 124. In pattern mode it stops when the last step reaches the pinned band.
        const auto k = patternMode ? (int) ((height - rulerHeight - 2.0f * v.rowHeight) / v.rowHeight) : 4;
        v.scrollRow = std::clamp (v.scrollRow - 12.0f * d, 0.0f, (float) std::max (scrollingRows() - k, 0));
    }
}
