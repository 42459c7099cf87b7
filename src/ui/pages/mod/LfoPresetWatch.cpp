#include "ui/pages/mod/LfoPresetWatch.h"

#include "engine/mod/ModShape.h"
#include "plugin/TavrinAudioProcessor.h"

bool LfoPresetWatch::stillMatches (TavrinAudioProcessor& processor, int lfo, int preset)
{
    lfo = juce::jlimit (0, (int) processor.lfoShapes.size() - 1, lfo);
    if (lfo == checkedLfo && preset == checkedPreset && processor.lfoShapeVersion.load() == checkedVersion)
        return matches;

    std::vector<Mod::ShapePoint> stored;
    int version = 0;
    // Read under the lock with the shape, so the two belong together.
    if (! processor.tryReadUnderStateLock ([&]
                                           {
                                               version = processor.lfoShapeVersion.load();
                                               stored = processor.lfoShapes[(size_t) lfo];
                                           }))
        return true;    // no news: the box stays as it is, and the next frame asks again

    matches = Mod::shapeToString (Mod::shapePreset (preset)) == Mod::shapeToString (stored);
    checkedVersion = version;
    checkedLfo = lfo;
    checkedPreset = preset;
    return matches;
}
