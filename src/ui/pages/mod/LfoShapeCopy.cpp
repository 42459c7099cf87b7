/*
 * Fetches one LFO's shape points or its path from the processor's shape state and returns them by
 * value.
 */
#include "ui/pages/mod/LfoShapeCopy.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/LfoShapeState.h"

namespace LfoShapeCopy
{
    std::vector<Mod::ShapePoint> shape (TavrinAudioProcessor& processor, int lfo)
    {
        return processor.lfoShapes().shape (lfo);
    }

    LfoPath path (TavrinAudioProcessor& processor, int lfo)
    {
        return processor.lfoShapes().path (lfo);
    }
}
