/*
 * Edits LFO shapes held as lists of points in order of x, from 0 to 1. A point's curve bends the
 * segment that starts at it, and two points on one x make a jump. paintCell() builds and returns a
 * new, normalised list, while the loop, remove and flip edits change the given list in place.
 * insertionIndex() finds where a new point belongs to keep the order.
 */
#include "ui/pages/mod/LfoShapeEdit.h"

#include "engine/mod/ModShape.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float epsilon = 1.0e-5f;

    Mod::ShapePoint plainPoint (float x, float y, float curve = 0.0f)
    {
        Mod::ShapePoint p;
        p.x = x;
        p.y = y;
        p.curve = curve;
        return p;
    }
}

namespace LfoShapeEdit
{
    // Replaces the shape inside one grid column with a straight line and keeps the rest by pinning
    // the old heights at both edges. With 4 columns, column 1, value 0.5 and the ramp-up tool, the
    // new points are (0.25, old), (0.25, 0), (0.5, 0.5) and (0.5, old). A tool that is neither
    // ramp draws a flat step at the value.
    std::vector<Mod::ShapePoint> paintCell (const std::vector<Mod::ShapePoint>& points, int columns,
                                            int column, float value, int tool)
    {
        columns = juce::jmax (1, columns);
        column = juce::jlimit (0, columns - 1, column);
        const auto v = juce::jlimit (0.0f, 1.0f, std::isfinite (value) ? value : 0.0f);
        const auto start = tool == paintRampUp ? 0.0f : v;
        const auto end = tool == paintRampDown ? 0.0f : v;
        const auto x0 = (float) column / (float) columns;
        const auto x1 = (float) (column + 1) / (float) columns;

        const auto y0 = Mod::evaluateShape (points, x0);
        auto y1 = Mod::evaluateShape (points, x1);
        auto c1 = 0.0f;
        // The last match wins, so where the old shape jumps at the right edge, the new one
        // continues from the height after the jump.
        for (const auto& p : points)
            if (std::abs (p.x - x1) < epsilon)
            {
                y1 = p.y;
                c1 = p.curve;
            }
        // The right edge returns into a segment that keeps its bend.
        if (c1 == 0.0f)
            for (size_t i = 0; i + 1 < points.size(); ++i)
                if (points[i].x < x1 - epsilon && points[i + 1].x > x1 + epsilon)
                    c1 = points[i].curve;

        std::vector<Mod::ShapePoint> next;
        next.reserve (points.size() + 4);
        for (const auto& p : points)
            if (p.x < x0 - epsilon)
                next.push_back (p);
        // At the left end of the shape no segment arrives, so the old height is left out; the
        // check on x1 does the same at the right end.
        if (x0 > epsilon)
            next.push_back (plainPoint (x0, y0));
        next.push_back (plainPoint (x0, start));
        next.push_back (plainPoint (x1, end));
        if (x1 < 0.99999f)
            next.push_back (plainPoint (x1, y1, c1));
        for (const auto& p : points)
            if (p.x > x1 + epsilon)
                next.push_back (p);

        // Merge runs of one point: the survivor takes the later point's bend.
        std::vector<Mod::ShapePoint> merged;
        merged.reserve (next.size());
        for (const auto& p : next)
        {
            // This happens when the old shape already had the painted height at an edge. The later
            // point's bend counts because it belongs to the segment that leaves the spot.
            if (! merged.empty() && std::abs (merged.back().x - p.x) < epsilon && std::abs (merged.back().y - p.y) < epsilon)
                merged.back().curve = p.curve;
            else
                merged.push_back (p);
        }

        // Of three or more points on one x only the outer two make the jump.
        std::vector<Mod::ShapePoint> result;
        result.reserve (merged.size());
        for (size_t i = 0; i < merged.size(); ++i)
        {
            // Comparing with the last kept point reduces a run of any length to its first and
            // last: heights 0.2, 0.8, 0.5 on one x become 0.2 and 0.5.
            const auto inner = ! result.empty() && i + 1 < merged.size()
                            && std::abs (result.back().x - merged[i].x) < epsilon
                            && std::abs (merged[i + 1].x - merged[i].x) < epsilon;
            if (! inner)
                result.push_back (merged[i]);
        }
        return Mod::normaliseShape (std::move (result));
    }

    // Clearing first leaves at most one loop point. An index outside the list, or that of the last
    // point, just removes the mark.
    void setLoopPoint (std::vector<Mod::ShapePoint>& points, int index)
    {
        for (auto& p : points)
            p.loop = false;
        if (index >= 0 && index < (int) points.size() - 1)
            points[(size_t) index].loop = true;
    }

    // Erasing from the highest index down keeps the remaining indexes valid, and duplicates must
    // go or a second erase would hit the neighbour that moved in. The first and last points stay:
    // {3, 1, 3} on five points leaves the old 0, 2 and 4.
    void removePoints (std::vector<Mod::ShapePoint>& points, std::vector<int> indexes)
    {
        std::sort (indexes.begin(), indexes.end(), std::greater<int>());
        indexes.erase (std::unique (indexes.begin(), indexes.end()), indexes.end());
        for (const auto e : indexes)
            if (e > 0 && e < (int) points.size() - 1)
                points.erase (points.begin() + e);
    }

    void flip (std::vector<Mod::ShapePoint>& points, bool vertical)
    {
        const auto count = (int) points.size();
        if (count < 2)
            return;

        // A vertical flip changes only heights; bends and the loop mark stay.
        if (vertical)
        {
            for (auto& p : points)
                p.y = 1.0f - p.y;
            return;
        }

        std::vector<Mod::ShapePoint> mirrored (points.size());
        for (int i = 0; i < count; ++i)
        {
            auto p = points[(size_t) (count - 1 - i)];
            p.x = 1.0f - p.x;
            p.loop = false;
            // Reversed, a segment starts at its former end, so its bend comes from the old point
            // before that and changes sign. With four points, the new first point is old point 3
            // with the negated bend of old point 2. The last point starts no segment and gets 0.
            p.curve = i < count - 1 ? -points[(size_t) (count - 2 - i)].curve : 0.0f;
            mirrored[(size_t) i] = p;
        }
        points = std::move (mirrored);
    }

    // Returns the place after the last point at or left of x, so a new point on an occupied x goes
    // behind those there: 0.5 among 0, 0.5, 0.5, 1 gives 3. An empty list gives 0, and an x at or
    // beyond the last point gives the list's size.
    int insertionIndex (const std::vector<Mod::ShapePoint>& points, float x) noexcept
    {
        int index = 0;
        for (int i = 0; i < (int) points.size(); ++i)
            if (points[(size_t) i].x <= x)
                index = i + 1;
        return index;
    }
}
