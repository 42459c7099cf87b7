/*
 * Checks the piano roll's coordinate maths without a component: which pitches get a row, how beats
 * and rows map to pixels, which note a point hits, and how clamping, fitting and the wheel move
 * the view. The tests share a small rig that joins a viewport with a geometry built on it. They
 * change the viewport directly, call the geometry and read the result from either one. In every
 * case the beat area starts at x 48 and the scrolling rows at y 34, so the expected values are
 * worked out from those two offsets.
 */
#include "ui/pages/clip/PianoRollGeometry.h"

#include "sequencer/arp/ArpPattern.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pianoRollGeometryTest
{

namespace
{
    // Sets only the three fields the geometry tests need; the rest of the note keeps its defaults.
    ClipAdv::Note note (double start, double length, int pitch)
    {
        ClipAdv::Note n;
        n.start = start;
        n.length = length;
        n.pitch = pitch;
        return n;
    }

    // The scale test handed to buildRows. It reduces the pitch to its place in the octave, so 61
    // gives 1 and is rejected while 72 gives 0 and is accepted. It expects pitches of zero or
    // more, because the remainder of a negative number is negative in C++ and would match nothing.
    bool cMajor (int pitch)
    {
        const auto k = pitch % 12;
        return k == 0 || k == 2 || k == 4 || k == 5 || k == 7 || k == 9 || k == 11;
    }

    // Runs buildRows on a fresh vector and returns it. A scale of 0 means that folding looks at
    // the notes alone; the tests pass 1 to bring the cMajor predicate into play.
    std::vector<int> rowsOf (bool pattern, bool fold, int scale, const std::vector<ClipAdv::Note>& notes)
    {
        std::vector<int> rows;
        PianoRollGeometry::buildRows (rows, pattern, fold, scale, cMajor, notes);
        return rows;
    }

    /** A geometry of the given size with its rows built from notes. */
    struct Rig
    {
        // The rows are built once, here, and always with scale 0. A test that later makes its own
        // note list for noteAt does not change them.
        Rig (bool pattern, float w, float h, const std::vector<ClipAdv::Note>& notes = {}, bool fold = false)
            : geometry (view, pattern)
        {
            geometry.setSize (w, h);
            geometry.setRows (rowsOf (pattern, fold, 0, notes));
        }

        // Must stay declared before geometry, which is constructed from it. The geometry follows
        // later changes to this object, so tests can set zoom or scroll after construction and see
        // them take effect in the next call.
        PianoRollViewport view;
        PianoRollGeometry geometry;
    };
}

//==============================================================================
TEST (PianoRollGeometry, RowLists)
{
    const auto full = rowsOf (false, false, 0, {});
    ASSERT_EQ (full.size(), 128u);
    EXPECT_EQ (full.front(), 127);
    EXPECT_EQ (full.back(), 0);

    // Folding with no notes and no scale still leaves one row, at 60, so the list is not empty.
    // With notes, repeated pitches collapse into one row and the order runs from high to low, as
    // in the full list.
    EXPECT_EQ (rowsOf (false, true, 0, {}), std::vector<int> { 60 });
    EXPECT_EQ (rowsOf (false, true, 0, { note (0, 1, 64), note (1, 1, 60), note (2, 1, 64) }), (std::vector<int> { 64, 60 }));

    // A scale and one note at 60: the scale's pitches 72..48 (60 among them).
    std::vector<int> expected;
    // Builds the expected list independently: one octave each side of the note at 60, from the top
    // down, keeping scale pitches only.
    for (int p = 72; p >= 48; --p)
        if (cMajor (p))
            expected.push_back (p);
    EXPECT_EQ (rowsOf (false, true, 1, { note (0, 1, 60) }), expected);
    // A note off the scale joins the list; without notes the range is 84..48.
    const auto sharp = rowsOf (false, true, 1, { note (0, 1, 61) });
    EXPECT_NE (std::find (sharp.begin(), sharp.end(), 61), sharp.end());
    EXPECT_EQ (rowsOf (false, true, 1, {}).front(), 84);
    EXPECT_EQ (rowsOf (false, true, 1, {}).back(), 48);

    // Pattern mode: 47 step rows then Accent and Strum; FOLD without step notes changes nothing.
    const auto steps = rowsOf (true, true, 0, { note (0, 1, 2) });
    // The step rows run from 82 down to 36, which makes 47, and the two pinned rows bring the
    // total to 49. The note at pitch 2 lies on a pinned row, so it does not count as a step note
    // and the fold leaves the list whole.
    ASSERT_EQ (steps.size(), 49u);
    EXPECT_EQ (steps.front(), 82);
    EXPECT_EQ (steps[46], 36);
    EXPECT_EQ (steps[47], 2);
    EXPECT_EQ (steps[48], 1);
    // With real step notes the fold keeps their pitches only, yet both pinned rows remain at the
    // end whether or not they hold notes.
    EXPECT_EQ (rowsOf (true, true, 0, { note (0, 1, 60), note (1, 1, 63), note (0, 1, 1) }), (std::vector<int> { 63, 60, 2, 1 }));
}

TEST (PianoRollGeometry, RowsAndPitchesInTheScrollingAndPinnedAreas)
{
    Rig rig (true, 600.0f, 334.0f);
    rig.view.rowHeight = 10.0f;
    rig.view.scrollRow = 20.0f;
    auto& g = rig.geometry;
    ASSERT_EQ (g.scrollingRows(), 47);
    // The two pinned rows are 10 px high here and sit at the bottom edge: 334 - 2 * 10 = 314.
    // Scrolling by 20 rows moves row 20 up to y 34 but leaves rows 47 and 48 in place.
    EXPECT_FLOAT_EQ (g.pinnedTop(), 314.0f);
    EXPECT_FLOAT_EQ (g.rowTop (47), 314.0f);
    EXPECT_FLOAT_EQ (g.rowTop (48), 324.0f);
    EXPECT_FLOAT_EQ (g.rowTop (20), 34.0f);

    struct Case { float y; int row; int pitch; };
    // At y 313.9 the scroll formula alone would give 20 + 27.99, so row 47, which is a pinned row.
    // The expected 46 shows that the scrolling area stops at its last step row, and the pinned
    // rows begin exactly at 314. Below the roll, at y 400, the last pinned row is returned.
    for (const auto c : { Case { 34.0f, 20, 62 }, Case { 45.0f, 21, 61 }, Case { 313.9f, 46, 36 }, Case { 314.0f, 47, 2 },
                          Case { 323.9f, 47, 2 }, Case { 324.0f, 48, 1 }, Case { 400.0f, 48, 1 } })
    {
        EXPECT_EQ (g.rowAt (c.y), c.row) << c.y;
        EXPECT_EQ (g.pitchAt (c.y), c.pitch) << c.y;
    }

    // Clip mode: rows may lie outside the list, pitches are clamped to it.
    Rig clip (false, 600.0f, 334.0f);
    clip.view.rowHeight = 10.0f;
    // (20 - 34) / 10 is -1.4, and the row must be rounded down to -2; cutting off the fraction
    // would give -1.
    EXPECT_EQ (clip.geometry.rowAt (20.0f), -2);
    EXPECT_EQ (clip.geometry.pitchAt (20.0f), 127);
    clip.view.scrollRow = 126.0f;
    // 126 + (60 - 34) / 10 is 128.6, one row past the last index of 127, so pitchAt falls back to
    // the lowest pitch.
    EXPECT_EQ (clip.geometry.rowAt (60.0f), 128);
    EXPECT_EQ (clip.geometry.pitchAt (60.0f), 0);
}

TEST (PianoRollGeometry, BeatsNotesAndHits)
{
    Rig rig (false, 800.0f, 400.0f);
    rig.view.zoom = 40.0;
    rig.view.scrollBeat = 2.5;
    auto& g = rig.geometry;
    for (const auto beat : { 0.0, 2.5, 3.125, 17.0 })
        EXPECT_NEAR (g.beatAt (g.xOfBeat (beat)), beat, 1e-12);
    EXPECT_DOUBLE_EQ (g.xOfBeat (2.5), 48.0);

    // A very short note is 3 px wide; a long one ends 1 px before its end beat.
    EXPECT_FLOAT_EQ (g.noteRect (note (3.0, 0.01, 60)).getWidth(), 3.0f);
    const auto r = g.noteRect (note (3.0, 1.0, 60));
    // The start is half a beat right of the scroll position: 48 + 0.5 * 40 = 68. The width is one
    // beat less the 1 px gap, 40 - 1 = 39.
    EXPECT_FLOAT_EQ (r.getX(), 68.0f);
    EXPECT_FLOAT_EQ (r.getWidth(), 39.0f);
    EXPECT_FLOAT_EQ (r.getHeight(), rig.view.rowHeight - 2.0f);

    // At 40 px per beat the first note covers x 68 to 107 and the second 88 to 127, so they
    // overlap between 88 and 107. The hit at 90 lies in both and must go to the one later in the
    // vector.
    const std::vector<ClipAdv::Note> notes { note (3.0, 1.0, 60), note (3.5, 1.0, 60) };
    const auto y = r.getCentreY();
    EXPECT_EQ (g.noteAt (notes, { 70.0f, y }).index, 0);
    EXPECT_EQ (g.noteAt (notes, { 70.0f, y }).part, PianoRollGeometry::Part::startEdge);
    EXPECT_EQ (g.noteAt (notes, { 90.0f, y }).index, 1); // the later note wins
    EXPECT_EQ (g.noteAt (notes, { 100.0f, y }).part, PianoRollGeometry::Part::body);
    const auto last = g.noteRect (notes[1]);
    EXPECT_EQ (g.noteAt (notes, { last.getRight(), y }).index, -1); // x = left + width misses
    EXPECT_EQ (g.noteAt (notes, { last.getRight() - 1.0f, y }).part, PianoRollGeometry::Part::endEdge);
    // The hit area reaches about half a pixel above the drawn rectangle: 0.4 px above still hits,
    // 0.6 px does not.
    EXPECT_EQ (g.noteAt (notes, { 90.0f, r.getY() - 0.6f }).index, -1);
    EXPECT_EQ (g.noteAt (notes, { 90.0f, r.getY() - 0.4f }).index, 1);

    // The edge zone is consistent with a quarter of the width held between 3 and 8 px: 4 px would
    // give 1 and is raised to 3, 20 gives 5, and 100 would give 25 and is cut to 8.
    for (const auto& [w, zone] : { std::pair { 4.0f, 3.0f }, std::pair { 20.0f, 5.0f }, std::pair { 100.0f, 8.0f } })
        EXPECT_FLOAT_EQ (PianoRollGeometry::edgeZone (w), zone);
}

TEST (PianoRollGeometry, PinnedAndStepNotesAreHitOnlyInTheirOwnArea)
{
    Rig rig (true, 600.0f, 334.0f);
    rig.view.rowHeight = 10.0f;
    rig.view.zoom = 100.0;
    rig.view.scrollRow = 18.4f; // the lowest step row (36) runs from y 310 into the pinned area
    const std::vector<ClipAdv::Note> notes { note (0.0, 1.0, 36), note (2.0, 1.0, ArpAdv::accentRow) };
    // The step row's top is 34 + (46 - 18.4) * 10 = 310, so it would reach 320 but is covered from
    // 314 on. At y 312 the note is hit; at 316 the same x belongs to the accent row, which has no
    // note there. At x 280, beat 2.32, the accent note is found even though y 319 is still within
    // the covered step row's span.
    EXPECT_EQ (rig.geometry.noteAt (notes, { 80.0f, 312.0f }).index, 0);
    EXPECT_EQ (rig.geometry.noteAt (notes, { 80.0f, 316.0f }).index, -1);
    EXPECT_EQ (rig.geometry.noteAt (notes, { 280.0f, 319.0f }).index, 1);
}

TEST (PianoRollGeometry, ClampKeepsTheClipInView)
{
    Rig rig (false, 448.0f, 300.0f);
    rig.view.zoom = 1.0;
    rig.view.scrollBeat = -3.0;
    rig.geometry.clampView (2.0);
    // The width leaves 400 px for beats. A clip of 2 beats is treated as 4 for the lowest zoom,
    // giving 100 px per beat, and a negative scroll returns to 0.
    EXPECT_DOUBLE_EQ (rig.view.zoom, 400.0 / 4.0);
    EXPECT_DOUBLE_EQ (rig.view.scrollBeat, 0.0);

    rig.view.zoom = 5000.0;
    rig.view.scrollBeat = 100.0;
    rig.geometry.clampView (16.0);
    EXPECT_DOUBLE_EQ (rig.view.zoom, 2000.0);
    // At the highest zoom 400 px show 0.2 beats, so the scroll stops at 15.8, where the right edge
    // meets the clip's end.
    EXPECT_DOUBLE_EQ (rig.view.scrollBeat, 16.0 - 400.0 / 2000.0);
}

TEST (PianoRollGeometry, FitOfAnEmptyClipShowsTheDefaultRange)
{
    for (const bool pattern : { false, true })
    {
        // The heights run from cramped to very tall, so that the row height has to respect both
        // its limits, 7 and 20, while the default pitches stay visible.
        for (const float h : { 250.0f, 700.0f, 2000.0f })
        {
            Rig rig (pattern, 1000.0f, h);
            ClipAdv::Clip clip;
            clip.end = 8.0;
            ASSERT_TRUE (rig.geometry.fit (clip));
            EXPECT_DOUBLE_EQ (rig.view.zoom, 952.0 / 8.0);
            EXPECT_GE (rig.view.rowHeight, 7.0f);
            EXPECT_LE (rig.view.rowHeight, 20.0f);

            const auto lo = pattern ? 56 : 55, hi = pattern ? 68 : 72;
            // In pattern mode the default range must end above the pinned rows, not merely above
            // the bottom of the roll. The 0.01 allowed below is for float rounding.
            const auto areaBottom = pattern ? rig.geometry.pinnedTop() : h;
            EXPECT_GE (rig.geometry.rowTop (rig.geometry.rowOfPitch (hi)), 34.0f) << pattern << " " << h;
            EXPECT_LE (rig.geometry.rowTop (rig.geometry.rowOfPitch (lo)) + rig.view.rowHeight, areaBottom + 0.01f) << pattern << " " << h;
        }
    }
}

TEST (PianoRollGeometry, FitStaysPendingOnATinyRoll)
{
    Rig rig (false, 58.0f, 300.0f);
    rig.view.zoom = 33.0;
    // A width of 58 leaves 10 px for beats, which is too little: fit returns false and leaves the
    // zoom alone, so a caller can try again later. One more pixel of width is enough, even with
    // only 11 px of height below y 34.
    EXPECT_FALSE (rig.geometry.fit (ClipAdv::Clip()));
    EXPECT_DOUBLE_EQ (rig.view.zoom, 33.0);
    rig.geometry.setSize (59.0f, 45.0f);
    EXPECT_TRUE (rig.geometry.fit (ClipAdv::Clip()));
}

TEST (PianoRollGeometry, WheelZoomsScrollsAndStops)
{
    ClipAdv::Clip clip;
    clip.end = 64.0;
    Rig rig (false, 848.0f, 434.0f);
    auto& g = rig.geometry;
    rig.view.zoom = 50.0;
    rig.view.scrollBeat = 10.0;

    // Over the ruler and with Ctrl: the beat under the pointer stays.
    const auto before = g.beatAt (300.0);
    // The three flags are Ctrl, Alt and Shift in that order. Over the ruler no modifier is needed
    // to zoom. The zoom is multiplied by exp (1.5 * delta), so 0.5 gives exp (0.75), and the next
    // call's -0.2 lowers the exponent to 0.45.
    g.wheel (300.0f, 10.0f, 0.5f, false, false, false, clip.end);
    EXPECT_NEAR (rig.view.zoom, 50.0 * std::exp (0.75), 1e-9);
    EXPECT_NEAR (g.beatAt (300.0), before, 1e-9);
    g.wheel (500.0f, 200.0f, -0.2f, true, false, false, clip.end);
    EXPECT_NEAR (rig.view.zoom, 50.0 * std::exp (0.45), 1e-5);
    // Zooming far out stops at the whole clip.
    g.wheel (500.0f, 10.0f, -20.0f, false, false, false, clip.end);
    EXPECT_DOUBLE_EQ (rig.view.zoom, 800.0 / 64.0);

    // Alt zooms rows about the pointer.
    rig.view.rowHeight = 10.0f;
    rig.view.scrollRow = 40.0f;
    g.wheel (300.0f, 134.0f, 0.4f, false, true, false, clip.end);
    EXPECT_NEAR (rig.view.rowHeight, 10.0f * std::exp (0.6f), 1e-4);
    // The row under y 134 was 40 + 100 / 10 = 50 before the zoom and must still be 50 after it, so
    // scrollRow has to change together with rowHeight.
    EXPECT_NEAR ((134.0f - 34.0f) / rig.view.rowHeight + rig.view.scrollRow, 50.0f, 1e-4);

    // Shift scrolls 160 px.
    rig.view.zoom = 20.0;
    rig.view.scrollBeat = 20.0;
    g.wheel (300.0f, 200.0f, -1.0f, false, false, true, clip.end);
    // A negative delta moves forward: 160 px at 20 px per beat is 8 beats, from 20 to 28.
    EXPECT_DOUBLE_EQ (rig.view.scrollBeat, 28.0);

    // The plain wheel stops with 4 rows left.
    rig.view.scrollRow = 100.0f;
    // Ten steps are more than enough to reach the limit of 128 - 4 = 124, so the check covers the
    // stop and not the size of one step. The large opposite step then checks the stop at row 0.
    for (int i = 0; i < 10; ++i)
        g.wheel (300.0f, 200.0f, -1.0f, false, false, false, clip.end);
    EXPECT_FLOAT_EQ (rig.view.scrollRow, 124.0f);
    g.wheel (300.0f, 200.0f, 30.0f, false, false, false, clip.end);
    EXPECT_FLOAT_EQ (rig.view.scrollRow, 0.0f);
}

} // namespace pianoRollGeometryTest
