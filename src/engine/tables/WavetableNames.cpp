#include "engine/tables/WavetableNames.h"

namespace
{
    constexpr std::array<const char*, numFactoryWavetables> names {
        "Basic Shapes", "Pulse Width", "Harmonic Sweep", "Wavefold", "Sync Sweep", "Formant",
        "Digital Steps", "Vowels", "Odd Harmonics", "Organ", "Metallic", "Saw Filter",
        "Resonant", "Chip", "Growl", "Random Spectra", "Phase Distortion", "Saturate", "Comb",
        "Rectify", "Analog Saw", "Analog Square", "Sine to Saw", "Sine to Square", "Tri to Saw",
        "Warm Pulse", "Bit Saw", "Hard Sync Square", "PWM Saw", "Pulse Train", "Digital Harsh",
        "FM 1:1", "FM 1:2", "FM 1:3 Bell", "FM Feedback", "FM Bass", "Even Harmonics",
        "Prime Harmonics", "Harmonic Ladder", "Spectral Bands", "Fibonacci", "Octaves",
        "Bright Noise", "Vowels Female", "Choir", "Talk Box"
    };
}

const std::array<const char*, numFactoryWavetables>& factoryWavetableNames() noexcept
{
    return names;
}

juce::StringArray wavetableChoiceNames()
{
    juce::StringArray choices;

    for (const auto* name : names)
        choices.add (name);

    choices.add ("Imported (WAV)");
    return choices;
}
