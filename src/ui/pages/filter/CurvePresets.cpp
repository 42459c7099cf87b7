/*
 * Builds ready-made point lists for the two curve editors. Each public preset call picks a raw
 * list by number and passes it through Mod::normaliseShape, so the tables need not be in final
 * form themselves. The name lists and the switch statements are tied only by position: entry n
 * names case n, and entry 0 is the default case. Adding or moving a preset means changing both.
 */
#include "ui/pages/filter/CurvePresets.h"

#include "engine/mod/ModShape.h"
#include "plugin/OscCurveServices.h"

#include <cmath>

namespace
{
    // One table entry. Its curve bends the segment that starts at this node, so the value on a
    // list's last node has no segment to act on.
    struct Node
    {
        float x, y, curve = 0.0f;
    };

    std::vector<Mod::ShapePoint> toPoints (std::initializer_list<Node> nodes)
    {
        std::vector<Mod::ShapePoint> points;
        points.reserve (nodes.size());
        for (const auto& n : nodes)
        {
            Mod::ShapePoint p;
            p.x = n.x;
            p.y = n.y;
            p.curve = n.curve;
            points.push_back (p);
        }
        return points;
    }

    Mod::ShapePoint point (float x, float y)
    {
        Mod::ShapePoint p;
        p.x = x;
        p.y = y;
        return p;
    }

    // Short form that lets the tables below give x in hertz: hz (900) is ln 45 / ln 1000, about
    // 0.551.
    float hz (float f) noexcept { return freqToPosition (f); }

    /** Eight flat steps, each two points; the very last point moved to x 1. */
    std::vector<Mod::ShapePoint> steps (const std::array<float, 8>& levels, float gap)
    {
        // Step k runs from k / 8 to just short of (k + 1) / 8. With a gap of 0.001, step 2 covers
        // 0.25 to 0.374 and step 3 starts at 0.375, so the jump is a very steep segment between
        // two distinct x values.
        std::vector<Mod::ShapePoint> points;
        for (int k = 0; k < 8; ++k)
        {
            points.push_back (point ((float) k / 8.0f, levels[(size_t) k]));
            points.push_back (point ((float) (k + 1) / 8.0f - gap, levels[(size_t) k]));
        }
        // The last step would otherwise stop at 1 - gap. Moving its end keeps the level flat right
        // up to x 1.
        points.back().x = 1.0f;
        return points;
    }

    std::vector<Mod::ShapePoint> rawSpecPreset (int n)
    {
        switch (n)
        {
            // Level 0.5 up to 900 Hz, then a bent fall to 0 at 3500 Hz. The 0.4 stands on the 900
            // Hz node because the falling segment starts there.
            case 1:  return toPoints ({ { 0, 0.5f }, { hz (900), 0.5f, 0.4f }, { hz (3500), 0 }, { 1, 0 } });
            case 2:  return toPoints ({ { 0, 0 }, { hz (250), 0, -0.4f }, { hz (900), 0.5f }, { 1, 0.5f } });
            case 3:  return toPoints ({ { 0, 0 }, { hz (400), 0, -0.3f }, { hz (1200), 0.5f, 0.3f }, { hz (3500), 0 }, { 1, 0 } });
            case 4:  return toPoints ({ { 0, 0.5f }, { hz (700), 0.5f, 0.4f }, { hz (1200), 0, -0.4f }, { hz (2000), 0.5f }, { 1, 0.5f } });
            case 5:
            {
                std::vector<Mod::ShapePoint> points;
                // Thirteen points make twelve straight segments. Even points sit at 0.5 and odd
                // ones at 0.075, which gives six dips and leaves both ends at 0.5.
                for (int k = 0; k <= 12; ++k)
                    points.push_back (point ((float) k / 12.0f, k % 2 == 0 ? 0.5f : 0.075f));
                return points;
            }
            case 6:  return toPoints ({ { 0, 0.1f }, { hz (800), 0.5f }, { hz (1150), 0.35f }, { hz (1800), 0.125f }, { hz (2900), 0.3f }, { hz (4500), 0.05f }, { 1, 0.025f } });
            case 7:  return toPoints ({ { 0, 0.1f }, { hz (400), 0.5f }, { hz (900), 0.15f }, { hz (1700), 0.4f }, { hz (2600), 0.25f }, { hz (4500), 0.05f }, { 1, 0.025f } });
            case 8:  return toPoints ({ { 0, 0.1f }, { hz (450), 0.5f }, { hz (800), 0.4f }, { hz (1500), 0.1f }, { hz (2830), 0.225f }, { hz (4500), 0.05f }, { 1, 0.025f } });
            case 9:  return toPoints ({ { 0, 0.5f, 0.3f }, { 1, 0.075f } });
            case 10: return toPoints ({ { 0, 0.075f, -0.3f }, { 1, 0.5f } });
            case 11:
            {
                std::array<float, 8> levels {};
                // Steps 0, 3 and 6 are at 0.5 and the other five at 0.175.
                for (int k = 0; k < 8; ++k)
                    levels[(size_t) k] = k % 3 == 0 ? 0.5f : 0.175f;
                return steps (levels, 0.0001f);
            }
            case 12: return toPoints ({ { 0, 0 }, { hz (300), 0, -0.5f }, { hz (600), 0.5f }, { hz (3000), 0.5f, 0.5f }, { hz (4000), 0 }, { 1, 0 } });
            case 13: return toPoints ({ { 0, 0.275f }, { hz (5000), 0.3f, -0.3f }, { hz (12000), 0.5f }, { 1, 0.5f } });
            // Takes 0, the flat preset, as well as any number outside the table.
            default: return flatSpecCurve();
        }
    }

    std::vector<Mod::ShapePoint> rawRemapPreset (int n)
    {
        // With a count of 4 the levels are 0, 0.25, 0.5 and 0.75, each held until 0.001 before the
        // next. Unlike steps(), it adds a closing point at (1, 1), so the graph jumps to the top
        // at the very end and has 2 * count + 1 points.
        const auto stairs = [] (int count) {
            std::vector<Mod::ShapePoint> points;
            for (int k = 0; k < count; ++k)
            {
                const auto level = (float) k / (float) count;
                points.push_back (point (level, level));
                points.push_back (point ((float) (k + 1) / (float) count - 0.001f, level));
            }
            points.push_back (point (1.0f, 1.0f));
            return points;
        };

        switch (n)
        {
            case 1:  return toPoints ({ { 0, 0, 0.6f }, { 0.5f, 0.5f, -0.6f }, { 1, 1 } });
            case 2:  return toPoints ({ { 0, 0, -0.6f }, { 0.5f, 0.5f, 0.6f }, { 1, 1 } });
            case 3:  return toPoints ({ { 0, 0, 0.7f }, { 1, 1 } });
            case 4:  return toPoints ({ { 0, 0, -0.7f }, { 1, 1 } });
            case 5:  return stairs (4);
            case 6:  return stairs (8);
            case 7:  return toPoints ({ { 0, 1 }, { 1, 0 } });
            case 8:  return toPoints ({ { 0, 0 }, { 0.5f, 1 }, { 1, 0 } });
            case 9:  return toPoints ({ { 0, 0 }, { 0.35f, 0.5f }, { 0.65f, 0.5f }, { 1, 1 } });
            // Climbs to 1 in the first half, drops back within 0.0001 of x and climbs again, so
            // the full range is covered twice.
            case 10: return toPoints ({ { 0, 0 }, { 0.4999f, 1 }, { 0.5f, 0 }, { 1, 1 } });
            case 11:
            {
                // A fixed seed: the same eight levels every time.
                juce::Random random (7);
                std::array<float, 8> levels {};
                for (auto& level : levels)
                    level = random.nextFloat();
                return steps (levels, 0.001f);
            }
            default: return identityCurve();
        }
    }
}

float freqToPosition (float hz) noexcept
{
    // 200 Hz gives ln 10 / ln 1000, one third. Values below 20 Hz come out negative, and 0 gives
    // minus infinity, so hz must be above zero.
    return std::log (hz / 20.0f) / std::log (1000.0f);
}

juce::StringArray specFilterPresetNames()
{
    return { "Flat", "Low Pass", "High Pass", "Band Pass", "Notch", "Comb", "Formant A", "Formant E",
             "Formant O", "Tilt Dark", "Tilt Bright", "Steps", "Telephone", "Air" };
}

std::vector<Mod::ShapePoint> specFilterPreset (int n)
{
    return Mod::normaliseShape (rawSpecPreset (n));
}

juce::StringArray remapPresetNames()
{
    return { "Straight (no change)", "S-Curve", "Inverse S", "Exponential", "Logarithmic", "Steps 4",
             "Steps 8", "Reverse", "Up and Back", "Pinch Middle", "Double Speed", "Random Steps" };
}

std::vector<Mod::ShapePoint> remapPreset (int n)
{
    return Mod::normaliseShape (rawRemapPreset (n));
}
