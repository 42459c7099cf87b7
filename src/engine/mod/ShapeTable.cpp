#include "engine/mod/ShapeTable.h"

#include <algorithm>
#include <cmath>

namespace
{
    float clamp01 (float value) noexcept
    {
        return value >= 0.0f ? std::min (value, 1.0f) : 0.0f;
    }

    double clampPhase (double x) noexcept
    {
        return x >= 0.0 ? std::min (x, 1.0) : 0.0;
    }
}

//==============================================================================
void ShapeTable::publish (const std::vector<Mod::ShapePoint>& points) noexcept
{
    const auto index = guard.beginWrite();
    auto& bank = banks[(size_t) index];

    for (int i = 0; i <= tableSize; ++i)
        bank.values[(size_t) i] = clamp01 (Mod::evaluateShape (points, (float) i / (float) tableSize));

    bank.loopX = -1.0f;
    bank.count = (int) std::min (points.size(), (size_t) maxPoints);
    bank.hasModulatedPoints = false;

    for (int i = 0; i < bank.count; ++i)
    {
        const auto& p = points[(size_t) i];
        bank.points[(size_t) i] = p;

        if (p.loop && i < bank.count - 1)
            bank.loopX = p.x;

        if (p.xSource > 0 || p.ySource > 0 || p.curveSource > 0)
            bank.hasModulatedPoints = true;
    }

    guard.endWrite (index);
}

//==============================================================================
float ShapeTable::evaluate (double x) const noexcept
{
    return guard.read ([this, x] (int b) { return evaluateBank (banks[(size_t) b], x); });
}

float ShapeTable::evaluateBank (const Bank& bank, double x) noexcept
{
    if (bank.count <= 0)
    {
        const auto wrapped = std::isfinite (x) ? x - std::floor (x) : 0.0;
        const auto position = wrapped * tableSize;
        const auto j = std::min ((int) position, tableSize - 1);
        const auto a = bank.values[(size_t) j];
        const auto b = bank.values[(size_t) ((j + 1) % tableSize)];
        return a + (b - a) * (float) (position - j);
    }

    // The count is clamped so that a read the guard is about to discard stays in the bank.
    const auto* points = bank.points.data();
    const auto last = std::min (bank.count, maxPoints) - 1;
    const auto xf = (float) clampPhase (x);

    if (xf <= points[0].x)
        return clamp01 (points[0].y);
    if (xf > points[last].x)
        return clamp01 (points[last].y);

    // First point from index 1 whose x is at or beyond xf; it exists because xf is at or
    // before the last point.
    int low = 1, high = last;
    while (low < high)
    {
        const auto mid = (low + high) / 2;
        if (points[mid].x >= xf)
            high = mid;
        else
            low = mid + 1;
    }

    return clamp01 (Mod::evaluateShape (points + low - 1, 2, xf));
}

float ShapeTable::evaluateModulated (double x, const Mod::ShapeInputs& inputs) const noexcept
{
    std::array<Mod::ShapePoint, maxPoints> scratch;
    const auto count = guard.read ([&] (int b)
    {
        const auto& bank = banks[(size_t) b];
        return Mod::modulateShape (bank.points.data(), juce::jlimit (0, maxPoints, bank.count), inputs, scratch.data());
    });

    return clamp01 (Mod::evaluateShape (scratch.data(), count, (float) clampPhase (x)));
}

float ShapeTable::getLoopX() const noexcept
{
    return guard.read ([this] (int b) { return banks[(size_t) b].loopX; });
}

int ShapeTable::countPointsBelow (double x) const noexcept
{
    return guard.read ([this, x] (int b)
    {
        const auto& bank = banks[(size_t) b];

        // The first point whose x is not below x, by interval halving.
        int lo = 0, hi = juce::jlimit (0, maxPoints, bank.count);
        while (lo < hi)
        {
            const auto mid = (lo + hi) / 2;
            if ((double) bank.points[(size_t) mid].x < x)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    });
}

bool ShapeTable::hasModulatedPoints() const noexcept
{
    return guard.read ([this] (int b) { return banks[(size_t) b].hasModulatedPoints; });
}
