/*
 * Builds the state key of one drawn shaper curve and the points that curve starts from.
 */
#include "fx/FxShaperCurves.h"

#include "fx/FxParamId.h"

#include <initializer_list>
#include <utility>

juce::Identifier Fx::shaperCurveKey (int bus, int instance, int curve)
{
    return "fxShaper" + juce::String (juce::jlimit (0, numRacks - 1, bus))
           + juce::String (juce::jlimit (0, numInstances - 1, instance)) + (curve == 0 ? "A" : "B");
}

std::vector<Mod::ShapePoint> Fx::defaultShaperCurve (int curve)
{
    const auto line = { std::pair { 0.0f, 0.0f }, { 1.0f, 1.0f } };
    const auto bend = { std::pair { 0.0f, 0.0f }, { 0.22f, 0.55f }, { 0.5f, 0.86f }, { 1.0f, 1.0f } };

    std::vector<Mod::ShapePoint> points;
    // Both lists have the same type, whatever their length, so one conditional can pick either:
    // two points for A, four for B.
    for (const auto& [x, y] : curve == 0 ? line : bend)
    {
        Mod::ShapePoint p;
        p.x = x;
        p.y = y;
        points.push_back (p);
    }
    return points;
}
