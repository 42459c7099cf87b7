#pragma once

// Precompiled JUCE headers for our libraries and tests: parsing them dominates the
// compile time of every file that includes them.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>
