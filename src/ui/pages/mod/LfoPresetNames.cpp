/*
 * Forwards the built-in preset names, keeping engine headers out of the interface.
 */
#include "ui/pages/mod/LfoPresetNames.h"

#include "engine/mod/LfoPath.h"
#include "engine/mod/ModShape.h"

juce::StringArray lfoShapeNames()
{
    return Mod::shapePresetNames();
}

juce::StringArray lfoPathShapeNames()
{
    return LfoPath::presetNames();
}
