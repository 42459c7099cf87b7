#include "ui/pages/mod/LfoPresetWatch.h"

#include "engine/mod/ModShape.h"
#include "plugin/mod/LfoShapeState.h"

bool LfoPresetWatch::stillMatches (const LfoShapeState& shapes, int lfo, int preset)
{
    lfo = juce::jlimit (0, LfoShapeState::numLfos - 1, lfo);
    if (lfo == checkedLfo && preset == checkedPreset && shapes.version() == checkedVersion)
        return matches;

    std::vector<Mod::ShapePoint> stored;
    int version = 0;
    if (! shapes.tryCopyShape (lfo, stored, version))
        return true;    // no news: the box stays as it is, and the next frame asks again

    matches = Mod::shapeToString (Mod::shapePreset (preset)) == Mod::shapeToString (stored);
    checkedVersion = version;
    checkedLfo = lfo;
    checkedPreset = preset;
    return matches;
}
