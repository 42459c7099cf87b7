/*
 * Edits a closed path in place, where segment i runs from point i to the next and the last one
 * wraps to point 0. Gaps are stored as segment indices, so adding or removing a point must
 * renumber the gap list along with the points. Inserting uses the nearest-segment search to choose
 * where the new point goes.
 */
#include "ui/pages/mod/LfoPathEdit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    bool isGap (const LfoPath& path, int s)
    {
        return std::find (path.excluded.begin(), path.excluded.end(), s) != path.excluded.end();
    }

    void removeGap (LfoPath& path, int s)
    {
        path.excluded.erase (std::remove (path.excluded.begin(), path.excluded.end(), s), path.excluded.end());
    }
}

namespace LfoPathEdit
{
    int applyGapMode (LfoPath& path, int mode)
    {
        mode = juce::jlimit (0, 2, mode);
        if (mode == 0)
        {
            path.excluded.clear();
        }
        else if (mode == 1 && path.excluded.size() != 1)
        {
            const auto keep = path.excluded.empty() ? (int) path.points.size() - 1 : path.excluded.front();
            path.excluded = { keep };
        }
        path.tidyExcluded();
        return mode;
    }

    bool clickSegment (LfoPath& path, int gapMode, int s)
    {
        if (s < 0 || gapMode == 0)
            return false;

        if (gapMode == 1)
            path.excluded = { s };
        else if (isGap (path, s))
            removeGap (path, s);
        else if (path.excluded.size() + 1 < path.points.size())
            path.excluded.push_back (s);

        path.tidyExcluded();
        return true;
    }

    void toggleGap (LfoPath& path, int s)
    {
        if (isGap (path, s))
            removeGap (path, s);
        else
            path.excluded.push_back (s);
    }

    int nearestSegment (const LfoPath& path, LfoPath::Point p)
    {
        const auto count = (int) path.points.size();
        auto best = -1;
        auto bestDistance = std::numeric_limits<float>::max();
        for (int i = 0; i < count; ++i)
        {
            for (int j = 0; j < 8; ++j)
            {
                // The argument is a fraction of the whole loop: with 4 points, i = 1 and j = 4
                // give 1.5 / 4 = 0.375.
                const auto q = path.pointAt (((float) i + (float) j / 8.0f) / (float) count);
                const auto d = std::hypot (q.x - p.x, q.y - p.y);
                if (d < bestDistance)
                {
                    bestDistance = d;
                    best = i;
                }
            }
        }
        return best;
    }

    void insertPoint (LfoPath& path, LfoPath::Point p)
    {
        const auto d = nearestSegment (path, p);
        const auto splitsGap = d >= 0 && isGap (path, d);
        // With gaps 1 and 3 and d = 1, gap 3 becomes 4 and the second half is added as 2, giving
        // 1, 4, 2.
        for (auto& g : path.excluded)
            if (g > d)
                ++g;
        path.points.insert (path.points.begin() + (d + 1), p);
        if (splitsGap)
            path.excluded.push_back (d + 1);
        path.tidyExcluded();
    }

    bool removePoint (LfoPath& path, int h)
    {
        const auto count = (int) path.points.size();
        if (count <= 3 || h < 0 || h >= count)
            return false;

        // Adding count keeps the index from going negative when h is 0, so the last segment is
        // found.
        const auto q = (h - 1 + count) % count;
        const auto mergedIsGap = isGap (path, q) || isGap (path, h);

        std::vector<int> gaps;
        for (const auto g : path.excluded)
            if (g != h && g != q)
                gaps.push_back (g > h ? g - 1 : g);

        path.points.erase (path.points.begin() + h);
        // Removing point 0 merges into the new last segment, hence the size taken after the erase.
        if (mergedIsGap)
            gaps.push_back (h > 0 ? h - 1 : (int) path.points.size() - 1);

        path.excluded = std::move (gaps);
        path.tidyExcluded();
        return true;
    }
}
