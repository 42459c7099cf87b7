#include "plugin/OscCurveServices.h"

std::vector<Mod::ShapePoint> flatSpecCurve()
{
    Mod::ShapePoint a, b;
    a.y = 0.5f;
    b.x = 1.0f;
    b.y = 0.5f;
    return { a, b };
}

bool isFlatSpecCurve (const std::vector<Mod::ShapePoint>& points)
{
    return std::all_of (points.begin(), points.end(),
                        [] (const Mod::ShapePoint& p) { return std::abs (p.y - 0.5f) <= 0.0001f; });
}

juce::Identifier oscFileId (int oscillator, const juce::String& contentName)
{
    return "osc" + juce::String (oscillator + 1) + contentName + "File";
}
