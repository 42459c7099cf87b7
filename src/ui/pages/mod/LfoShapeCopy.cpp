#include "ui/pages/mod/LfoShapeCopy.h"

#include "plugin/TavrinAudioProcessor.h"

namespace LfoShapeCopy
{
    namespace
    {
        size_t index (const TavrinAudioProcessor& processor, int lfo)
        {
            return (size_t) juce::jlimit (0, (int) processor.lfoShapes.size() - 1, lfo);
        }
    }

    std::vector<Mod::ShapePoint> shape (TavrinAudioProcessor& processor, int lfo)
    {
        return processor.readUnderStateLock ([&] { return processor.lfoShapes[index (processor, lfo)]; });
    }

    LfoPath path (TavrinAudioProcessor& processor, int lfo)
    {
        return processor.readUnderStateLock ([&] { return processor.lfoPaths[index (processor, lfo)]; });
    }
}
