/*
 * Builds closed paths from presets or stored text and turns them into X and Y arrays paced by
 * distance. A render takes the segments left by visitOrder, samples them densely through pointAt
 * while adding up the distance travelled, then picks values at equal distances along that total.
 * Text input ends in tidyExcluded, so exclusions read from a patch are in range, sorted and fewer
 * than the points before a render sees them.
 */
#include "engine/mod/LfoPath.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float lfoPathTwoPi = juce::MathConstants<float>::twoPi;

    // Catmull-Rom between p1 and p2: t 0 gives p1 and t 1 gives p2, while p0 and p3 only shape the
    // tangents. The cubic can overshoot its points, hence the final clamp to the unit square.
    float splineCoordinate (float p0, float p1, float p2, float p3, float t) noexcept
    {
        const auto value = 0.5f * (2.0f * p1 + (p2 - p0) * t
                                   + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t
                                   + (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t * t);
        // A point at infinity would make every later distance NaN: keep the centre.
        if (! std::isfinite (value))
            return 0.5f;
        return juce::jlimit (0.0f, 1.0f, value);
    }

    LfoPath ring (int count, float radius, float startAngle = 0.0f)
    {
        LfoPath path;
        for (int k = 0; k < count; ++k)
        {
            const auto a = (float) k * lfoPathTwoPi / (float) count + startAngle;
            path.points.push_back ({ 0.5f + radius * std::cos (a), 0.5f + radius * std::sin (a) });
        }
        return path;
    }

    LfoPath fromList (std::initializer_list<LfoPath::Point> points)
    {
        LfoPath path;
        path.points = points;
        return path;
    }

    /** The points a render visits, in order: once around from the point after the first
        excluded index, leaving out every excluded one; point 0 alone when none is left. */
    std::vector<int> visitOrder (const LfoPath& path)
    {
        const auto m = (int) path.points.size();
        std::vector<int> order;

        if (m > 0)
        {
            // Starting just after an excluded index puts a break at the start of the lap instead
            // of inside it. With 5 points and 1 and 3 excluded, start is 2 and the order is 2, 4,
            // 0. The double modulo keeps the start in range even for a negative index.
            const auto start = path.excluded.empty() ? 0 : ((path.excluded.front() + 1) % m + m) % m;
            for (int k = 0; k < m; ++k)
            {
                const auto h = (start + k) % m;
                if (std::find (path.excluded.begin(), path.excluded.end(), h) == path.excluded.end())
                    order.push_back (h);
            }
        }

        // Callers divide by the size of this list, so it must hold at least one entry, even for a
        // path without points.
        if (order.empty())
            order.push_back (0);

        return order;
    }
}

//==============================================================================
LfoPath LfoPath::preset (int n)
{
    switch (n)
    {
        case 1: return fromList ({ { 0.15f, 0.15f }, { 0.15f, 0.85f }, { 0.85f, 0.85f }, { 0.85f, 0.15f } });
        case 2: return fromList ({ { 0.5f, 0.9f }, { 0.88f, 0.15f }, { 0.12f, 0.15f } });
        case 3:
        {
            LfoPath path;
            // Twelve points at equal angles; the curve passes the centre at k 0 and again at k 6,
            // where the sine is zero.
            for (int k = 0; k < 12; ++k)
            {
                const auto a = (float) k * lfoPathTwoPi / 12.0f;
                path.points.push_back ({ 0.5f + 0.4f * std::sin (a), 0.5f + 0.38f * std::sin (a) * std::cos (a) });
            }
            return path;
        }
        case 4:
        {
            LfoPath path;
            // Even k are the tips (radius 0.42) and odd k the notches (0.17); the quarter-turn
            // offset puts the first tip at (0.5, 0.92).
            for (int k = 0; k < 10; ++k)
            {
                const auto a = (float) k * lfoPathTwoPi / 10.0f + juce::MathConstants<float>::halfPi;
                const auto r = k % 2 == 0 ? 0.42f : 0.17f;
                path.points.push_back ({ 0.5f + r * std::cos (a), 0.5f + r * std::sin (a) });
            }
            return path;
        }
        case 5: return fromList ({ { 0.1f, 0.2f }, { 0.3f, 0.8f }, { 0.5f, 0.2f }, { 0.7f, 0.8f },
                                   { 0.9f, 0.2f }, { 0.5f, 0.05f } });
        case 6: return fromList ({ { 0.5f, 0.12f }, { 0.85f, 0.5f }, { 0.75f, 0.85f }, { 0.5f, 0.68f },
                                   { 0.25f, 0.85f }, { 0.15f, 0.5f } });
        case 7:
        {
            LfoPath path;
            auto& random = juce::Random::getSystemRandom();
            for (int k = 0; k < 7; ++k)
            {
                const auto a = (float) k * lfoPathTwoPi / 7.0f;
                // The radius stays between 0.18 and 0.43 and the angles are evenly spaced, so the
                // points go round the centre in order and stay inside the unit square.
                const auto r = 0.18f + 0.25f * std::min (random.nextFloat(), 0.9999999f);
                path.points.push_back ({ 0.5f + r * std::cos (a), 0.5f + r * std::sin (a) });
            }
            return path;
        }
        default: return ring (8, 0.38f);
    }
}

juce::StringArray LfoPath::presetNames()
{
    return { "Circle", "Square", "Triangle", "Figure 8", "Star", "Zig Zag", "Heart", "Random Loop" };
}

//==============================================================================
LfoPath LfoPath::fromString (const juce::String& text)
{
    const auto bar = text.indexOfChar ('|');
    const auto pointText = bar < 0 ? text : text.substring (0, bar);
    const auto indexText = bar < 0 ? juce::String() : text.substring (bar + 1);

    LfoPath path;
    for (const auto& group : juce::StringArray::fromTokens (pointText, ";", ""))
    {
        const auto fields = juce::StringArray::fromTokens (group, ",", "");
        // Groups with fewer than two fields are skipped before any index is applied, so the
        // excluded indexes count the points that were kept, not the groups in the text.
        if (fields.size() >= 2)
            path.points.push_back ({ fields[0].getFloatValue(), fields[1].getFloatValue() });
    }

    // Falling back here also discards the index list, which would refer to points that preset 0
    // does not share.
    if (path.points.size() < 3)
        return preset (0);

    for (const auto& token : juce::StringArray::fromTokens (indexText, ",", ""))
        if (token.trim().isNotEmpty())
            path.excluded.push_back (token.trim().getIntValue());

    path.tidyExcluded();
    return path;
}

juce::String LfoPath::toString() const
{
    juce::StringArray groups;
    for (const auto& p : points)
        groups.add (juce::String (p.x, 4) + "," + juce::String (p.y, 4));

    auto text = groups.joinIntoString (";");

    if (! excluded.empty())
    {
        juce::StringArray indexes;
        for (const auto index : excluded)
            indexes.add (juce::String (index));
        text << "|" << indexes.joinIntoString (",");
    }

    return text;
}

void LfoPath::tidyExcluded()
{
    const auto m = (int) points.size();
    excluded.erase (std::remove_if (excluded.begin(), excluded.end(),
                                    [m] (int index) { return index < 0 || index >= m; }),
                    excluded.end());
    // std::unique removes only adjacent repeats, so the sort has to come first. visitOrder also
    // takes the first entry as the lap's starting break.
    std::sort (excluded.begin(), excluded.end());
    excluded.erase (std::unique (excluded.begin(), excluded.end()), excluded.end());

    // Drops the highest indexes first: with 3 points and 0, 1, 2 excluded, index 2 goes and point
    // 2 stays visited.
    while (! excluded.empty() && excluded.size() >= points.size())
        excluded.pop_back();
}

//==============================================================================
LfoPath::Point LfoPath::pointAt (float phase) const noexcept
{
    if (points.empty())
        return {};
    if (points.size() == 1)
        return points.front();

    const auto n = (int) points.size();
    // Negative phases wrap upwards, so -0.25 becomes 0.75; a non-finite phase reads as 0 because
    // the cast to int below needs a finite value.
    const auto wrapped = std::isfinite (phase) ? phase - std::floor (phase) : 0.0f;
    const auto u = wrapped * (float) n;
    // A tiny negative phase can round to exactly 1 after wrapping, making u equal to n. The cap
    // then gives the last segment with t 1, which is point 0 again, rather than an index past the
    // end.
    const auto i = std::min ((int) u, n - 1);
    const auto t = u - (float) i;

    // Neighbours wrap round the closed path: with 4 points and i 3, they are points 2, 3, 0 and 1.
    const auto& p0 = points[(size_t) ((i - 1 + n) % n)];
    const auto& p1 = points[(size_t) i];
    const auto& p2 = points[(size_t) ((i + 1) % n)];
    const auto& p3 = points[(size_t) ((i + 2) % n)];

    return { splineCoordinate (p0.x, p1.x, p2.x, p3.x, t),
             splineCoordinate (p0.y, p1.y, p2.y, p3.y, t) };
}

void LfoPath::render (float* outX, float* outY, int n) const
{
    if (outX == nullptr || outY == nullptr || n <= 0)
        return;

    const auto m = (int) points.size();
    const auto order = visitOrder (*this);
    // About 4096 samples are shared among the visited segments, with at least 16 each: 8 segments
    // get 512 steps apiece.
    const auto stepsPerSegment = std::max (4096 / (int) order.size(), 16);
    const auto lapScale = 1.0 / (double) std::max (m, 1);

    std::vector<Point> samples;
    std::vector<double> distance;
    samples.reserve (order.size() * (size_t) (stepsPerSegment + 1));
    distance.reserve (samples.capacity());

    auto previous = -1;
    for (const auto h : order)
    {
        // When this segment starts where the last one ended, its first sample would repeat the
        // previous one, so j starts at 1. For the order 2, 4, 0 with 5 points, segment 4 is a jump
        // and segment 0 follows on from 4.
        const auto follows = previous >= 0 && h == (previous + 1) % std::max (m, 1);
        for (int j = follows ? 1 : 0; j <= stepsPerSegment; ++j)
        {
            // Scaling by 1/m makes pointAt land on segment h at fraction j / stepsPerSegment. For
            // the last segment the final phase is 1, which wraps to point 0 and closes the path.
            const auto p = pointAt ((float) (((double) h + (double) j / stepsPerSegment) * lapScale));
            auto total = distance.empty() ? 0.0 : distance.back();

            // The first sample of a segment that does not follow on is a jump: no travel.
            if (j > 0 && ! samples.empty())
                total += std::hypot ((double) p.x - samples.back().x, (double) p.y - samples.back().y);

            samples.push_back (p);
            distance.push_back (total);
        }
        previous = h;
    }

    if (samples.size() < 2)
    {
        std::fill (outX, outX + n, 0.5f);
        std::fill (outY, outY + n, 0.5f);
        return;
    }

    const auto length = std::max (distance.back(), 1.0e-6);
    size_t interval = 0;

    for (int k = 0; k < n; ++k)
    {
        // Targets run from 0 to one step short of the full length, so the end of the lap is not
        // stored twice; a reader that wraps from the last entry to the first completes it.
        const auto target = (double) k * length / (double) n;
        // Targets and distances both ascend, so the interval only moves forward and one pass
        // serves all n values. The bound keeps interval + 1 a valid sample.
        while (interval + 2 < samples.size() && distance[interval + 1] < target)
            ++interval;

        const auto span = distance[interval + 1] - distance[interval];
        // A jump or coincident samples give a span of zero; taking the left sample avoids the
        // division.
        const auto fraction = span < 1.0e-9 ? 0.0 : (target - distance[interval]) / span;
        const auto& a = samples[interval];
        const auto& b = samples[interval + 1];
        outX[k] = (float) (a.x + (b.x - a.x) * fraction);
        outY[k] = (float) (a.y + (b.y - a.y) * fraction);
    }
}
