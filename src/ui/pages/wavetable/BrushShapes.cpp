/*
 * Computes brush shapes as pure functions of position. cell() scales a shape by the mouse value v
 * for writing into a frame, while picture() gives a similar shape at a fixed size for the button.
 * Neither keeps state, so the caller supplies the random number for Noise.
 */
#include "ui/pages/wavetable/BrushShapes.h"

#include <cmath>

namespace BrushShapes
{
namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float pi = 3.1415927f;

float noise (float r) noexcept
{
    // Maps 0 … 1 to -1 … 1; the cap keeps the result just below 1 even when r is 1.
    return std::min (r, 0.9999999f) * 2.0f - 1.0f;
}
}

const char* name (int brush) noexcept
{
    static const char* const names[count] = { "Pencil", "Flat", "Sine", "Ramp up", "Ramp down", "S-curve up",
                                              "S-curve down", "Hump", "Dip", "Steps up", "Steps down", "Noise" };
    return names[juce::jlimit (0, count - 1, brush)];
}

float cell (int brush, float t, float v, float r) noexcept
{
    switch (brush)
    {
        case 1: return v;
        case 2: return std::sin (twoPi * t) * v;
        case 3: return v * (2.0f * t - 1.0f);
        case 4: return v * (1.0f - 2.0f * t);
        case 5: return 2.0f * v * smooth (t) - v;
        case 6: return v - 2.0f * v * smooth (t);
        case 7: return std::sin (pi * t) * v;
        case 8: return -v * std::sin (pi * t);
        // Four equal steps for t below 1: with v = 0.6 they are -0.6, -0.2, 0.2 and 0.6.
        case 9: return std::floor (4.0f * t) * 2.0f * v / 3.0f - v;
        case 10: return v - std::floor (4.0f * t) * 2.0f * v / 3.0f;
        case 11: return noise (r) * v;
        default: return v;
    }
}

float picture (int brush, float o, float r) noexcept
{
    switch (brush)
    {
        case 0: return std::sin (twoPi * o) * 0.6f * (1.0f - o) + std::sin (9.0f * o) * 0.3f;
        case 1: return 0.0f;
        case 2: return std::sin (twoPi * o);
        case 3: return 2.0f * o - 1.0f;
        case 4: return 1.0f - 2.0f * o;
        case 5: return 2.0f * smooth (o) - 1.0f;
        case 6: return 1.0f - 2.0f * smooth (o);
        case 7: return 2.0f * std::sin (pi * o) - 1.0f;
        case 8: return 1.0f - 2.0f * std::sin (pi * o);
        // The factor 3.999 keeps o = 1, the picture's last point, on the fourth step; with 4 it
        // would start a fifth.
        case 9: return 2.0f * std::floor (3.999f * o) / 3.0f - 1.0f;
        case 10: return 1.0f - 2.0f * std::floor (3.999f * o) / 3.0f;
        case 11: return noise (r);
        default: return 0.0f;
    }
}
}
