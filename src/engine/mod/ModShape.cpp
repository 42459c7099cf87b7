/*
 * Creates, stores, modulates and evaluates shapes held as lists of points, along with the tension
 * curve and loop phase they are used with. Lists come from shapePreset or from shapeFromString,
 * which passes its points through normaliseShape; modulateShape can then write a shifted copy, and
 * evaluateShape reads a value by finding the segment and bending it with shapeCurve. Evaluation
 * and modulation count on ascending x and do not check it, so a list from elsewhere should be
 * normalised first.
 */
#include "engine/mod/ModShape.h"

#include <algorithm>
#include <cmath>

namespace
{
    float numberOr (float value, float fallback) noexcept
    {
        return std::isnan (value) ? fallback : value;
    }

    // The start point's tension bends the whole segment; the end point's curve plays no part here.
    // From (0, 0) with tension 0.6 to (1, 1), x 0.5 gives about 0.083.
    float segmentValue (const Mod::ShapePoint& a, const Mod::ShapePoint& b, float x) noexcept
    {
        const auto width = b.x - a.x;
        // Coincident points form a vertical jump: take the right-hand value.
        const auto t = width > 1.0e-6f ? (x - a.x) / width : 1.0f;
        return a.y + shapeCurve (t, a.curve) * (b.y - a.y);
    }

    // The source is used directly as an index into ShapeInputs, so this test also keeps the access
    // inside the array.
    bool isInput (std::int32_t source) noexcept
    {
        return source >= 1 && source <= Mod::numShapeInputs;
    }

    Mod::ShapePoint point (float x, float y, float curve = 0.0f) noexcept
    {
        Mod::ShapePoint p;
        p.x = x;
        p.y = y;
        p.curve = curve;
        return p;
    }

    float nextRandom (juce::Random& random) noexcept
    {
        return std::min (random.nextFloat(), 0.9999999f);
    }

    // Each level becomes two points, at the start and end of its step. Neighbouring steps compute
    // their shared x with the same expression, so the values match exactly and form a vertical
    // jump. Levels 1, 0.5, 0 give jumps at 1/3 and 2/3.
    std::vector<Mod::ShapePoint> steps (const float* levels, int numLevels)
    {
        std::vector<Mod::ShapePoint> points;
        for (int k = 0; k < numLevels; ++k)
        {
            points.push_back (point ((float) k / (float) numLevels, levels[k]));
            points.push_back (point ((float) (k + 1) / (float) numLevels, levels[k]));
        }
        return points;
    }

    std::vector<Mod::ShapePoint> randomSmooth (juce::Random& random)
    {
        std::array<float, 9> level {};
        for (int k = 0; k < 8; ++k)
            level[(size_t) k] = 0.1f + 0.8f * nextRandom (random);
        // The ninth level repeats the first, so the shape ends at the height where it began and
        // loops without a step.
        level[8] = level[0];

        std::vector<Mod::ShapePoint> points;
        for (size_t k = 0; k < 8; ++k)
        {
            // Every eighth is split at its midpoint: tension 0.45 leaves the level slowly and
            // -0.45 arrives slowly at the next, making an S-curve.
            points.push_back (point ((float) k / 8.0f, level[k], 0.45f));
            points.push_back (point (((float) k + 0.5f) / 8.0f, (level[k] + level[k + 1]) * 0.5f, -0.45f));
        }
        points.push_back (point (1.0f, level[0]));
        return points;
    }

    std::vector<Mod::ShapePoint> tranceGate()
    {
        constexpr std::array<float, 8> gates { 1, 1, 0, 1, 0, 1, 1, 0 };
        std::vector<Mod::ShapePoint> points;
        for (size_t k = 0; k < gates.size(); ++k)
        {
            const auto start = (float) k / 8.0f;
            // An open gate lasts 80 percent of its step: step 0 holds 1 until x 0.1, drops to 0
            // there and stays at 0 until 0.125. A closed step writes the same four points, all at
            // 0.
            const auto close = ((float) k + 0.8f) / 8.0f;
            points.push_back (point (start, gates[k]));
            points.push_back (point (close, gates[k]));
            points.push_back (point (close, 0.0f));
            points.push_back (point ((float) (k + 1) / 8.0f, 0.0f));
        }
        return Mod::normaliseShape (std::move (points));
    }

    std::int32_t readSource (const juce::String& field) noexcept
    {
        return juce::jlimit (0, Mod::numShapeInputs, field.getIntValue());
    }
}

//==============================================================================
float shapeCurve (float x, float tension) noexcept
{
    x = x >= 0.0f ? std::min (x, 1.0f) : 0.0f;

    // Near zero tension the formula below tends to 0/0, so the line is returned straight. Written
    // as a negation, the test also catches a NaN tension.
    if (! (std::abs (tension) >= 0.001f))
        return x;

    // Tension 1 means an exponent of 8. With tension 0.5, k is 4 and x 0.5 gives (e^2 - 1) / (e^4
    // - 1), about 0.12; dividing by the value at x 1 pins the end to 1.
    const auto k = 8.0f * std::min (std::max (tension, -1.0f), 1.0f);
    return (std::exp (k * x) - 1.0f) / (std::exp (k) - 1.0f);
}

double wrapLoopPhase (double phase, float loopStart) noexcept
{
    if (! std::isfinite (phase))
        return 0.0;

    // The first pass runs from 0 even when a loop point is set. The negated comparison treats a
    // NaN loopStart like a missing one.
    if (phase < 1.0 || ! (loopStart >= 0.0f))
        return phase - std::floor (phase);

    const auto loopLength = 1.0 - (double) loopStart;
    // A loop point at or beyond the end leaves nothing to cycle through; the phase holds just
    // below 1, and fmod is spared a zero divisor.
    if (loopLength < 0.0001)
        return 0.99999;

    // With loopStart 0.25 the loop is 0.75 long: phase 1 gives 0.25, and phase 2 gives 0.25 + fmod
    // (1, 0.75) = 0.5.
    return (double) loopStart + std::fmod (phase - 1.0, loopLength);
}

//==============================================================================
float Mod::evaluateShape (const ShapePoint* points, int count, float x) noexcept
{
    if (count < 1 || points == nullptr)
        return 0.0f;

    if (x <= points[0].x)
        return points[0].y;

    // The first segment whose end reaches x wins, so a position exactly on a vertical jump takes
    // the value before it: the "Square" preset gives 1 at 0.5 and 0 just after.
    for (int i = 0; i + 1 < count; ++i)
        if (x <= points[i + 1].x)
            return segmentValue (points[i], points[i + 1], x);

    // A NaN x fails all the comparisons above and ends up here too.
    return points[count - 1].y;
}

float Mod::evaluateShape (const std::vector<ShapePoint>& points, float x) noexcept
{
    return evaluateShape (points.data(), (int) points.size(), x);
}

int Mod::modulateShape (const ShapePoint* points, int count, const ShapeInputs& inputs,
                        ShapePoint* out) noexcept
{
    if (count <= 0 || points == nullptr || out == nullptr)
        return 0;

    for (int i = 0; i < count; ++i)
    {
        const auto& in = points[i];
        auto& p = out[i];
        p = in;

        if (isInput (in.ySource))
            p.y = juce::jlimit (0.0f, 1.0f, in.y + inputs[(size_t) in.ySource]);

        // The first and last points keep their x, so a normalised list still spans 0 to 1 after
        // modulation.
        if (isInput (in.xSource) && i > 0 && i < count - 1)
        {
            const auto moved = in.x + 0.5f * inputs[(size_t) in.xSource];
            // The left limit is the neighbour's already moved x, the right limit the next point's
            // unmoved x. With points at 0.4 and 0.6, input 1 moves the first to 0.6 rather than
            // 0.9; input -1 on the second then asks for 0.1 but is held at 0.6. Ascending order
            // survives whatever the inputs are.
            const auto previous = out[i - 1].x;
            p.x = previous > moved ? previous : std::min (moved, points[i + 1].x);
        }

        if (isInput (in.curveSource))
            p.curve = juce::jlimit (-1.0f, 1.0f, in.curve + inputs[(size_t) in.curveSource]);
    }

    return count;
}

//==============================================================================
std::vector<Mod::ShapePoint> Mod::shapePreset (int index)
{
    return shapePreset (index, juce::Random::getSystemRandom());
}

std::vector<Mod::ShapePoint> Mod::shapePreset (int index, juce::Random& random)
{
    switch (index)
    {
        case 0:  return { point (0.0f, 0.5f, -0.25f), point (0.25f, 1.0f, 0.25f), point (0.5f, 0.5f, -0.25f),
                          point (0.75f, 0.0f, 0.25f), point (1.0f, 0.5f) };
        case 1:  return { point (0.0f, 0.0f), point (0.5f, 1.0f), point (1.0f, 0.0f) };
        case 2:  return { point (0.0f, 0.0f), point (1.0f, 1.0f) };
        case 3:  return { point (0.0f, 1.0f), point (1.0f, 0.0f) };
        case 4:  return { point (0.0f, 1.0f), point (0.5f, 1.0f), point (0.5f, 0.0f), point (1.0f, 0.0f) };
        case 5:  return { point (0.0f, 1.0f), point (0.2f, 1.0f), point (0.2f, 0.0f), point (1.0f, 0.0f) };
        case 6:  return { point (0.0f, 0.0f, 0.6f), point (1.0f, 1.0f) };
        case 7:  return { point (0.0f, 1.0f, -0.6f), point (1.0f, 0.0f) };
        case 8:
        case 18:
        {
            std::array<float, 8> levels {};
            // Dividing by 7 rather than 8 lets the eight levels reach both 0 and 1; index 18 is
            // the same staircase going down.
            for (size_t k = 0; k < levels.size(); ++k)
                levels[k] = index == 8 ? (float) k / 7.0f : 1.0f - (float) k / 7.0f;
            return steps (levels.data(), (int) levels.size());
        }
        case 9:
        {
            std::array<float, 16> levels {};
            for (auto& level : levels)
                level = nextRandom (random);
            return steps (levels.data(), (int) levels.size());
        }
        case 10: return randomSmooth (random);
        case 11:
        {
            std::vector<ShapePoint> points;
            for (int k = 0; k < 8; ++k)
            {
                // Both ends of a ramp are drawn independently, so adjacent ramps usually meet in a
                // jump.
                const auto from = nextRandom (random);
                const auto to = nextRandom (random);
                points.push_back (point ((float) k / 8.0f, from));
                points.push_back (point ((float) (k + 1) / 8.0f, to));
            }
            return points;
        }
        case 12: return { point (0.0f, 0.5f), point (1.0f, 0.5f) };
        case 13: return { point (0.0f, 0.0f, -0.45f), point (0.5f, 1.0f, 0.45f), point (1.0f, 0.0f) };
        case 14: return { point (0.0f, 0.0f, 0.75f), point (0.5f, 1.0f, -0.75f), point (1.0f, 0.0f) };
        case 15: return { point (0.0f, 1.0f, 0.5f), point (0.4f, 0.0f, -0.5f), point (0.6f, 0.6f, 0.5f),
                          point (0.8f, 0.0f, -0.5f), point (0.9f, 0.3f, 0.5f), point (1.0f, 0.0f) };
        case 16: return { point (0.0f, 0.0f, -0.65f), point (0.55f, 1.0f), point (1.0f, 1.0f) };
        case 17: return tranceGate();
        // Serves index 19, "Triple Steps", as well as any index out of range.
        default:
        {
            constexpr std::array<float, 3> levels { 1.0f, 0.5f, 0.0f };
            return steps (levels.data(), (int) levels.size());
        }
    }
}

// A name's position is its index in shapePreset, so the two must be changed together.
juce::StringArray Mod::shapePresetNames()
{
    return { "Sine", "Triangle", "Saw Up", "Saw Down", "Square", "Pulse", "Exp Up", "Exp Down",
             "Stairs", "Random", "Random Smooth", "Random Ramps", "Flat", "Half Sine", "Spike",
             "Bounce", "Pump", "Trance Gate", "Stairs Down", "Triple Steps" };
}

//==============================================================================
juce::String Mod::shapeToString (const std::vector<ShapePoint>& points)
{
    juce::String text;

    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& p = points[i];
        if (i > 0)
            text << ";";

        text << juce::String (p.x, 4) << "," << juce::String (p.y, 4) << "," << juce::String (p.curve, 4);

        // The four extra fields are written together or not at all, giving groups of 3 or 7
        // fields. A group of 4 is thus never produced here, and shapeFromString can take it for
        // the packed form.
        if (p.loop || p.xSource > 0 || p.ySource > 0 || p.curveSource > 0)
            text << "," << (p.loop ? 1 : 0) << "," << (int) p.xSource << "," << (int) p.ySource
                 << "," << (int) p.curveSource;
    }

    return text;
}

std::vector<Mod::ShapePoint> Mod::shapeFromString (const juce::String& text)
{
    std::vector<ShapePoint> points;

    for (const auto& group : juce::StringArray::fromTokens (text, ";", ""))
    {
        const auto fields = juce::StringArray::fromTokens (group, ",", "");
        const auto n = fields.size();
        if (n < 2)
            continue;

        auto p = point (fields[0].getFloatValue(), fields[1].getFloatValue(),
                        n >= 3 ? fields[2].getFloatValue() : 0.0f);

        if (n == 4)
        {
            // The older packed form: loop in bit 0, x source in bits 1-2, y source in bits 3-4.
            const auto packed = (std::uint32_t) fields[3].getIntValue();
            // For example, 13 is binary 01101: loop set, x source 2, y source 1. Two bits per
            // source limit this form to sources 0..3, and it leaves the curve source at its
            // default.
            p.loop = (packed & 1u) != 0;
            p.xSource = (std::int32_t) ((packed >> 1) & 3u);
            p.ySource = (std::int32_t) ((packed >> 3) & 3u);
        }
        else if (n >= 7)
        {
            p.loop = fields[3].getIntValue() != 0;
            p.xSource = readSource (fields[4]);
            p.ySource = readSource (fields[5]);
            p.curveSource = readSource (fields[6]);
        }

        points.push_back (p);
    }

    return normaliseShape (std::move (points));
}

std::vector<Mod::ShapePoint> Mod::normaliseShape (std::vector<ShapePoint> points)
{
    if (points.size() < 2)
        return shapePreset (0);

    // NaN would break the ordering the sort relies on; infinities just clamp below.
    for (auto& p : points)
    {
        p.x = numberOr (p.x, 0.0f);
        p.y = numberOr (p.y, 0.0f);
        p.curve = numberOr (p.curve, 0.0f);
    }

    // Stability matters for points sharing an x: their order in the list decides which level lies
    // before the jump and which after.
    std::stable_sort (points.begin(), points.end(),
                      [] (const ShapePoint& a, const ShapePoint& b) { return a.x < b.x; });

    for (auto& p : points)
    {
        p.x = juce::jlimit (0.0f, 1.0f, p.x);
        p.y = juce::jlimit (0.0f, 1.0f, p.y);
        p.curve = juce::jlimit (-1.0f, 1.0f, p.curve);
    }

    // Only the end points are moved: a list at 0.2, 0.5, 0.8 becomes 0, 0.5, 1. Since the x values
    // are already sorted and clamped, this cannot break the order.
    points.front().x = 0.0f;
    points.back().x = 1.0f;
    return points;
}
