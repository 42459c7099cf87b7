#include "ui/pages/wavetable/WavetableEditorLayout.h"

namespace
{
using Rect = juce::Rectangle<int>;

/** Takes up to `size` pixels from what is left, never less than 0. */
int wavetableEditorLayoutTake (int& left, int size) noexcept
{
    const auto got = juce::jlimit (0, juce::jmax (0, left), size);
    left -= got;
    return got;
}

/** Cuts rows from the top of an area, each at most its nominal height. */
struct RowCutter
{
    int y, left;

    /** A row of nominal height h at the current y; advances past it. */
    std::pair<int, int> row (int height) noexcept
    {
        const auto top = y;
        const auto h = wavetableEditorLayoutTake (left, height);
        y += h;
        return { top, h };
    }

    void gap (int height) noexcept { y += wavetableEditorLayoutTake (left, height); }
};

/** r clipped to the column; empty (size 0) when it falls outside. */
Rect clip (Rect r, Rect column) noexcept
{
    const auto c = r.getIntersection (column);
    return c.isEmpty() ? Rect (juce::jlimit (column.getX(), column.getRight(), r.getX()),
                               juce::jlimit (column.getY(), column.getBottom(), r.getY()), 0, 0)
                       : c;
}
}

WavetableEditorLayout WavetableEditorLayout::compute (int width, int height)
{
    WavetableEditorLayout l;
    const auto w = juce::jmax (0, width - 2 * margin);
    const auto h = juce::jmax (0, height - 2 * margin);
    l.content = { margin, margin, w, h };

    // Rows from the bottom up: the bottom row, a gap, the frame strip, a gap; the rest is
    // the top area.
    auto rest = h;
    const auto bottomH = wavetableEditorLayoutTake (rest, bottomRow);
    const auto gap1 = wavetableEditorLayoutTake (rest, rowGap);
    const auto stripH = wavetableEditorLayoutTake (rest, stripHeight);
    wavetableEditorLayoutTake (rest, rowGap);
    const auto f = rest;
    const auto bottomY = margin + h - bottomH;
    l.frameStrip = { margin, bottomY - gap1 - stripH, w, stripH };
    l.topArea = { margin, margin, w, f };

    // Columns: left, gap, right (at the right end), gap; the centre takes the rest.
    auto across = w;
    const auto leftW = wavetableEditorLayoutTake (across, leftColumn);
    const auto gapL = wavetableEditorLayoutTake (across, columnGap);
    const auto rightW = wavetableEditorLayoutTake (across, rightColumn);
    wavetableEditorLayoutTake (across, columnGap);
    const auto centreW = across;
    const auto centreX = margin + leftW + gapL;
    const Rect leftCol (margin, margin, leftW, f);
    const auto x0 = margin + w - rightW;
    const Rect rightCol (x0, margin, rightW, f);

    // Centre: harmonics over the drawing view.
    const auto g = juce::jmin (f, juce::jmax (110, f * 35 / 100));
    auto below = f - g;
    const auto gapC = wavetableEditorLayoutTake (below, rowGap);
    l.harmonics = { centreX, margin, centreW, g };
    l.drawing = { centreX, margin + g + gapC, centreW, below };

    // Left column beside the harmonics view.
    RowCutter left { margin, g };
    left.gap (18);
    auto [zy, zh] = left.row (24);
    l.zoom = { margin, zy, leftW, zh };
    left.gap (8);
    auto [uy, uh] = left.row (26);
    l.updateFft = { margin, uy, leftW, uh };
    left.gap (4);
    auto [ay, ah] = left.row (22);
    const auto slot = leftW / 3;
    for (int i = 0; i < 3; ++i)
    {
        const auto sx = margin + slot * i;
        const auto sw = i < 2 ? slot : leftW - 2 * slot;
        l.oscButtons[(size_t) i] = { sx + 1, ay, juce::jmax (0, sw - 2), ah };
    }

    // Left column beside the drawing view: twelve brushes in rows of two, then the mirror
    // button. Placed by their own formula, clipped only to the panel.
    const auto r = f - g;
    const auto yb = margin + g + juce::jmin (r, 26);
    const auto brushW = juce::jmax (0, (leftW - 4) / 2);
    const auto brushH = juce::jlimit (0, 32, (r - 26 - 10) / 6);
    for (int i = 0; i < 12; ++i)
        l.brushes[(size_t) i] = { margin + (i % 2) * (brushW + 4), yb + (brushH + 2) * (i / 2), brushW, brushH };
    l.mirror = { margin, yb + 6 * brushH + 18, leftW, 26 };

    // Right column from the top down.
    RowCutter right { margin, f };
    auto [ty, th] = right.row (26);
    l.tableButton = clip ({ x0, ty, 140, th }, rightCol);
    l.previousTable = clip ({ x0 + 144, ty, 22, th }, rightCol);
    l.nextTable = clip ({ x0 + 168, ty, 22, th }, rightCol);
    right.gap (8);
    auto [iy, ih] = right.row (26);
    l.importButton = clip ({ x0 + 2, iy, 91, ih }, rightCol);
    l.exportButton = clip ({ x0 + 97, iy, 91, ih }, rightCol);
    right.gap (26);
    auto [sy, sh] = right.row (26);
    l.single = clip ({ x0, sy, rightColumn, sh }, rightCol);
    right.gap (6);
    auto [ly, lh] = right.row (26);
    l.all = clip ({ x0, ly, rightColumn, lh }, rightCol);
    right.gap (12);
    auto [my, mh] = right.row (26);
    l.morph = clip ({ x0, my, rightColumn, mh }, rightCol);
    right.gap (26);
    auto [gy, gh] = right.row (24);
    l.gridColumns = clip ({ x0 + 2, gy, 91, gh }, rightCol);
    l.gridRows = clip ({ x0 + 97, gy, 91, gh }, rightCol);
    right.gap (6);
    auto [ny, nh] = right.row (24);
    for (int i = 0; i < 4; ++i)
        l.nudges[(size_t) i] = clip ({ x0 + 2 + (rightColumn / 4) * i, ny, 43, nh }, rightCol);
    const auto statusH = juce::jmin (36, right.left);
    l.status = { x0, margin + f - statusH, rightW, statusH };

    // Bottom row, left to right, with APPLY held to the right edge.
    const auto rowH = juce::jmin (24, bottomH);
    auto along = w;
    auto x = margin;
    const auto place = [&] (int size, int gapAfter) {
        const Rect r2 (x, bottomY, wavetableEditorLayoutTake (along, size), rowH);
        x += r2.getWidth();
        x += wavetableEditorLayoutTake (along, gapAfter);
        return r2;
    };
    l.removeFrame = place (26, 0);
    l.position = place (70, 0);
    l.addFrame = place (26, 14);
    l.copy = place (76, 4);
    l.paste = place (76, 4);
    l.removeMenu = place (76, 4);
    l.sortMenu = place (76, 4);
    x += wavetableEditorLayoutTake (along, 10);
    const auto applyW = wavetableEditorLayoutTake (along, 70);
    const auto gapA = wavetableEditorLayoutTake (along, 4);
    const auto examplesW = wavetableEditorLayoutTake (along, 26);
    const auto gapE = wavetableEditorLayoutTake (along, 2);
    const auto right2 = margin + w;
    l.applyFormula = { right2 - applyW, bottomY, applyW, rowH };
    l.examples = { right2 - applyW - gapA - examplesW, bottomY, examplesW, rowH };
    l.formula = { x, bottomY, juce::jmax (0, l.examples.getX() - gapE - x), rowH };
    juce::ignoreUnused (along);
    return l;
}
