#include "engine/tables/WarpModeNames.h"

namespace
{
    constexpr const char* plainModeNames[] = {
        "Off", "Sync", "Sync Window", "Bend +", "Bend -", "Bend +/-", "PWM", "Asym +", "Asym -",
        "Flip", "Mirror", "Quantize", "PD (other osc)", "AM (other osc)", "RM (other osc)",
        "Soft Clip", "Rectify", "Sine Fold", "Downsample", "Bitcrush", "LPF", "HPF", "Asym +/-",
        "Remap 1", "Remap 2", "Remap 3", "Remap 4", "Odd/Even",
        "Tube", "Hard Clip", "Diode 1", "Diode 2", "Linear Fold", "Zero-Square", "Asym",
        "Sine Shaper", "Stomp Box", "Tape Sat.", "Soft Sat."
    };

    constexpr const char* spectralModeNames[] = {
        "Detune +/-", "Smear", "Spread +/-", "Harmonics", "Subharm", "Gate", "Robotize", "Shift",
        "Mirror", "Peak Follow", "Peak Oct +12", "Peak Oct -12", "Peak Hmx +12", "Peak Hmx -12",
        "Harm Sweep", "Shepard", "Shepard W", "Comb", "Pitch Blend", "Pitch Shift", "Phase Twist",
        "Formant"
    };

    // Modes 12..14 act on source 0; for a known oscillator they name it.
    constexpr int firstOtherOscMode = 12;

    juce::String sourceMode (const char* prefix, const juce::String& source)
    {
        return juce::String (prefix) + " (" + source + ")";
    }

    void addSourceModes (juce::StringArray& names, const char* prefix,
                         const juce::StringArray& sources, int count)
    {
        for (int k = 0; k < count; ++k)
            names.add (sourceMode (prefix, sources[k]));
    }
}

juce::StringArray warpSourceNames (int oscIndex)
{
    juce::StringArray names;

    if (oscIndex < 0)
    {
        names.addArray ({ "Osc 1", "Osc 2" });
    }
    else
    {
        const auto own = juce::jmin (oscIndex, 2);

        for (int other = 0; other < 3; ++other)
            if (other != own)
                names.add (juce::String::charToString ((juce::juce_wchar) ('A' + other)));
    }

    names.addArray ({ "Noise", "Sub", "Filter 1", "Filter 2", "Self" });
    return names;
}

juce::StringArray warpModeNames (int oscIndex)
{
    const auto sources = warpSourceNames (oscIndex);
    juce::StringArray names;

    for (const auto* name : plainModeNames)
        names.add (name);

    addSourceModes (names, "FM", sources, 6);
    addSourceModes (names, "PD", sources, 7);
    addSourceModes (names, "AM", sources, 6);
    addSourceModes (names, "RM", sources, 6);
    names.add ("Mirror INV");

    for (const auto* name : spectralModeNames)
        names.add (name);

    addSourceModes (names, "Mask", sources, 6);
    addSourceModes (names, "Voc", sources, 6);

    if (oscIndex >= 0)
    {
        names.set (firstOtherOscMode, sourceMode ("PD", sources[0]));
        names.set (firstOtherOscMode + 1, sourceMode ("AM", sources[0]));
        names.set (firstOtherOscMode + 2, sourceMode ("RM", sources[0]));
    }

    jassert (names.size() == numWarpModes);
    return names;
}
