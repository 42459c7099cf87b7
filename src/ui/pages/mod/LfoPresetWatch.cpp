/*
 * Compares the stored shape with the preset by their text forms and remembers the result together
 * with the version, LFO and preset it was worked out for.
 */
#include "ui/pages/mod/LfoPresetWatch.h"

#include "engine/mod/ModShape.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/LfoShapeState.h"

bool LfoPresetWatch::stillMatches (TavrinAudioProcessor& processor, int lfo, int preset)
{
    const auto& shapes = processor.lfoShapes();
    lfo = juce::jlimit (0, LfoShapeState::numLfos - 1, lfo);
    if (lfo == checkedLfo && preset == checkedPreset && shapes.version() == checkedVersion)
        return matches;

    std::vector<Mod::ShapePoint> stored;
    int version = 0;
    if (! shapes.tryCopyShape (lfo, stored, version))
        return true;    // no news: the box stays as it is, and the next frame asks again

    matches = Mod::shapeToString (Mod::shapePreset (preset)) == Mod::shapeToString (stored);
    // Keeps the version delivered with the copy, so a later write shows up on the next call.
    checkedVersion = version;
    checkedLfo = lfo;
    checkedPreset = preset;
    return matches;
}
