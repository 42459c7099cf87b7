#pragma once

#include "engine/mod/ShapePoint.h"

#include <juce_core/juce_core.h>

#include <vector>

/*  The drawn X-Shaper curves of the Distortion units: their state keys and defaults.

    Every Distortion unit of the three racks (bus 0..2, instance 0..2) has two curves, A (0)
    and B (1), kept by the processor as point lists and baked into the unit's shaper tables.
    The functions are pure and may run on any thread; they allocate what they return.
*/
namespace Fx
{
    /** The state key of one curve: "fxShaper", the bus digit, the instance digit, then "A"
        for curve 0 and "B" for any other value ("fxShaper01B"). Bus and instance are
        clamped to 0..2. [any] */
    juce::Identifier shaperCurveKey (int bus, int instance, int curve);

    /** The default points of a curve, all straight: A (curve 0) is the line (0, 0)..(1, 1),
        B (any other value) rises steeply through (0.22, 0.55) and (0.5, 0.86) to (1, 1). [any] */
    std::vector<Mod::ShapePoint> defaultShaperCurve (int curve);
}
