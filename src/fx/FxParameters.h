#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Fx
{
    /** Appends the parameters of every effect type for the three racks (main output,
        bus 1, bus 2) after the instrument's own parameters. [any] Allocates. */
    void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);
}
