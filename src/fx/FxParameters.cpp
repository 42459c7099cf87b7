#include "fx/FxParameters.h"

namespace Fx
{
    void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout&)
    {
        // The effect types register their parameters here once the effect registry exists.
    }
}
