/*
 * Compiles a point list into a bank the readers are not using, then answers shape queries from
 * whichever bank is active. The queries read through the guard, whose callback may see a bank
 * change under it, so they clamp the counts and indexes they load and touch nothing outside the
 * bank. evaluate works on the stored points and falls back to the sampled table when there are
 * none; evaluateModulated first takes a private copy, because the sources move the points.
 */
#include "engine/mod/ShapeTable.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The comparison is written so that NaN fails it and gives 0.
    float clamp01 (float value) noexcept
    {
        return value >= 0.0f ? std::min (value, 1.0f) : 0.0f;
    }

    double clampPhase (double x) noexcept
    {
        return x >= 0.0 ? std::min (x, 1.0) : 0.0;
    }

    // A bank may be read while it is rewritten (the guard then discards the read), so its
    // words are only touched through the guard's relaxed accessors.
    template <typename T>
    T load (const T& word) noexcept { return DoubleBankGuard::loadWord (word); }

    template <typename T>
    void store (T& word, T value) noexcept { DoubleBankGuard::storeWord (word, value); }

    Mod::ShapePoint loadPoint (const Mod::ShapePoint& p) noexcept
    {
        Mod::ShapePoint q;
        q.x = load (p.x);
        q.y = load (p.y);
        q.curve = load (p.curve);
        q.xSource = load (p.xSource);
        q.ySource = load (p.ySource);
        q.loop = load (p.loop);
        q.curveSource = load (p.curveSource);
        return q;
    }

    void storePoint (Mod::ShapePoint& p, const Mod::ShapePoint& q) noexcept
    {
        store (p.x, q.x);
        store (p.y, q.y);
        store (p.curve, q.curve);
        store (p.xSource, q.xSource);
        store (p.ySource, q.ySource);
        store (p.loop, q.loop);
        store (p.curveSource, q.curveSource);
    }
}

//==============================================================================
void ShapeTable::publish (const std::vector<Mod::ShapePoint>& points) noexcept
{
    // Everything up to endWrite goes into the bank returned here; readers move to it when endWrite
    // makes it active.
    const auto index = guard.beginWrite();
    auto& bank = banks[(size_t) index];

    for (int i = 0; i <= tableSize; ++i)
        store (bank.values[(size_t) i], clamp01 (Mod::evaluateShape (points, (float) i / (float) tableSize)));

    // The table above samples the full list, while the stored points stop at maxPoints.
    const auto count = (int) std::min (points.size(), (size_t) maxPoints);
    auto loopX = -1.0f;
    auto modulated = false;

    for (int i = 0; i < count; ++i)
    {
        const auto& p = points[(size_t) i];
        storePoint (bank.points[(size_t) i], p);

        // A loop flag on the last stored point is ignored, since no segment follows it. With
        // several flags the last eligible one wins.
        if (p.loop && i < count - 1)
            loopX = p.x;

        if (p.xSource > 0 || p.ySource > 0 || p.curveSource > 0)
            modulated = true;
    }

    store (bank.count, count);
    store (bank.loopX, loopX);
    store (bank.hasModulatedPoints, modulated);

    guard.endWrite (index);
}

//==============================================================================
float ShapeTable::evaluate (double x) const noexcept
{
    return guard.read ([this, x] (int b) { return evaluateBank (banks[(size_t) b], x); });
}

float ShapeTable::evaluateBank (const Bank& bank, double x) noexcept
{
    const auto count = load (bank.count);

    if (count <= 0)
    {
        // x wraps rather than clamps here: 1.25 reads at 0.25. A non-finite x reads at 0.
        const auto wrapped = std::isfinite (x) ? x - std::floor (x) : 0.0;
        const auto position = wrapped * tableSize;
        // For a tiny negative x the subtraction can round to exactly 1, which makes position 512;
        // the limit keeps the cell at 511 with a fraction of 1.
        const auto j = std::min ((int) position, tableSize - 1);
        const auto a = load (bank.values[(size_t) j]);
        // The last cell, 511, runs back to sample 0, which closes the cycle.
        const auto b = load (bank.values[(size_t) ((j + 1) % tableSize)]);
        return a + (b - a) * (float) (position - j);
    }

    // The count is clamped so that a read the guard is about to discard stays in the bank.
    const auto* points = bank.points.data();
    const auto last = std::min (count, maxPoints) - 1;
    const auto xf = (float) clampPhase (x);

    // These two exits also settle a one-point shape, so the search below starts with at least two
    // points.
    if (xf <= load (points[0].x))
        return clamp01 (load (points[0].y));
    if (xf > load (points[last].x))
        return clamp01 (load (points[last].y));

    // First point from index 1 whose x is at or beyond xf; it exists because xf is at or
    // before the last point (unless a discarded read saw the bank change under it).
    int low = 1, high = last;
    // With x values 0, 0.25, 0.5, 1 and xf = 0.3, mid 2 sets high to 2, mid 1 sets low to 2, and
    // the segment is points 1 to 2.
    while (low < high)
    {
        const auto mid = (low + high) / 2;
        if (load (points[mid].x) >= xf)
            high = mid;
        else
            low = mid + 1;
    }

    const std::array<Mod::ShapePoint, 2> segment { loadPoint (points[low - 1]), loadPoint (points[low]) };
    return clamp01 (Mod::evaluateShape (segment.data(), 2, xf));
}

float ShapeTable::evaluateModulated (double x, const Mod::ShapeInputs& inputs) const noexcept
{
    std::array<Mod::ShapePoint, maxPoints> copy, scratch;
    // The callback only copies, so the modulation and evaluation run on stack data after the
    // guarded read is over.
    const auto count = guard.read ([&] (int b)
    {
        const auto& bank = banks[(size_t) b];
        const auto n = juce::jlimit (0, maxPoints, load (bank.count));
        for (int i = 0; i < n; ++i)
            copy[(size_t) i] = loadPoint (bank.points[(size_t) i]);
        return n;
    });
    Mod::modulateShape (copy.data(), count, inputs, scratch.data());

    return clamp01 (Mod::evaluateShape (scratch.data(), count, (float) clampPhase (x)));
}

float ShapeTable::getLoopX() const noexcept
{
    return guard.read ([this] (int b) { return load (banks[(size_t) b].loopX); });
}

int ShapeTable::countPointsBelow (double x) const noexcept
{
    return guard.read ([this, x] (int b)
    {
        const auto& bank = banks[(size_t) b];

        // The first point whose x is not below x, by interval halving.
        int lo = 0, hi = juce::jlimit (0, maxPoints, load (bank.count));
        while (lo < hi)
        {
            const auto mid = (lo + hi) / 2;
            // Strictly below, so a point exactly at x is not counted: among 0, 0.25, 0.5, 1, x =
            // 0.25 gives 1 and x = 0.3 gives 2.
            if ((double) load (bank.points[(size_t) mid].x) < x)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    });
}

bool ShapeTable::hasModulatedPoints() const noexcept
{
    return guard.read ([this] (int b) { return load (banks[(size_t) b].hasModulatedPoints); });
}
