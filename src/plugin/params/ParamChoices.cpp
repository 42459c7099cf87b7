#include "plugin/params/ParamChoices.h"

namespace
{
    constexpr const char* filterTypes[numFilterTypes] = {
        "MG Low 6", "MG Low 12", "MG Low 18", "MG Low 24", "Low 12", "Low 24", "High 12",
        "High 24", "Band 12", "Band 24", "Peak 12", "Notch 12", "Notch 24", "Low <> High",
        "Low <> Band", "Band <> High", "Dual Band", "Dual Notch", "Low + Notch", "High + Notch",
        "Low + High", "Comb +", "Comb -", "Flange +", "Flange -", "Phaser", "Formant-I",
        "Ring Mod", "Sample Hold", "Diffusor", "Reverb", "Acid", "Distort LP", "Low 6", "Low 18",
        "High 6", "High 18", "Peak 24", "LH 6", "LH 12", "LB 12", "LP 12", "LN 12", "HB 12",
        "HP 12", "HN 12", "BP 12", "BN 12", "PP 12", "PN 12", "NN 12", "L/B/H 12", "L/B/H 24",
        "L/P/H 12", "L/P/H 24", "L/N/H 12", "L/N/H 24", "B/P/N 12", "B/P/N 24", "Comb L6+",
        "Comb L6-", "Comb H6+", "Comb H6-", "Comb HL6+", "Comb HL6-", "Flange L6+", "Flange L6-",
        "Flange H6+", "Flange H6-", "Flange HL6+", "Flange HL6-", "Phase 12+", "Phase 12-",
        "Phase 24+", "Phase 24-", "Phase 36+", "Phase 36-", "Phase 48+", "Phase 48-",
        "Phase 48L6+", "Phase 48L6-", "Phase 48H6+", "Phase 48H6-", "Phase 48HL6+", "Phase 48HL6-",
        "FPhase 12HL6+", "FPhase 12HL6-", "Low Shelf 6", "Low Shelf 12", "Band EQ 12",
        "High Shelf 6", "High Shelf 12", "Ring Mod x2", "Sample Hold-", "Combs", "Allpasses",
        "Paris LP", "Berlin LP", "Bass Boost", "Formant-II", "Formant-III", "Band Reject",
        "Drive Comb 1 LP", "Drive Comb 1 BP", "Drive Comb 2 LP", "Drive Comb 2 BP", "Shriek LP",
        "Shriek BP", "Buzz SVF", "DJ Mixer", "Diffusor II", "PF Ladder", "Acid Ladder",
        "Diode Ladder", "Dirty Ladder", "Draw SVF", "Comb II", "Exp Multi", "Exp Band"
    };
}

juce::StringArray oscTypeChoices()
{
    return { "Wavetable", "Sample", "Multisample", "Granular", "Spectral" };
}

juce::StringArray unisonModeChoices() { return { "Linear", "Super", "Exp", "Inv", "Random" }; }

juce::StringArray unisonStackChoices() { return { "Off", "12", "12 + 24", "-12", "-12 - 24", "12 + 19" }; }

juce::StringArray warpFmChoices() { return { "Thru-Zero", "Exp", "Linear" }; }

juce::StringArray loopModeChoices()
{
    return { "One-shot", "Fwd Loop", "Fwd/Rev Loop", "Rev Loop", "Tailed" };
}

juce::StringArray grainWindowChoices()
{
    return { "Hann", "Triangle", "Sine", "Gauss", "Blackman", "Welch" };
}

juce::StringArray subShapeChoices()
{
    return { "Sine", "Triangle", "Saw", "Square", "Pulse 25%", "Pulse 12%" };
}

juce::StringArray noiseTypeNames()
{
    return { "White", "Pink", "Brown", "Crackle", "Digital", "Sample / Custom", "Blue", "Violet",
             "Velvet", "Vinyl", "Wind", "Rain", "Metallic" };
}

juce::StringArray sourceRouteChoices() { return { "Global Flt", "Main", "Bus 1", "Bus 2", "Direct" }; }

juce::StringArray globalFilterTypeChoices() { return { "Low Pass", "High Pass", "Band Pass", "Notch" }; }

juce::StringArray lfoTriggerChoices() { return { "Trigger", "Free", "Envelope" }; }

juce::StringArray lfoDirectionChoices() { return { "Forward", "Reverse", "Ping-Pong" }; }

juce::StringArray lfoModeNames() { return { "Normal", "Path", "Chaos Lorenz", "Chaos Rossler", "S&H" }; }

juce::StringArray chaosAxisChoices() { return { "X", "Y", "Z" }; }

juce::StringArray chaosStartChoices() { return { "Left", "Right" }; }

juce::StringArray seqModeChoices() { return { "Off", "Arpeggiator", "Sequencer" }; }

juce::StringArray arpDirectionChoices() { return { "Up", "Down", "Up/Down", "Random", "As Played" }; }

juce::StringArray scaleKeyChoices()
{
    return { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
}

juce::StringArray scaleTypeChoices()
{
    return { "Off", "Major", "Minor", "Harmonic Minor", "Dorian", "Phrygian", "Lydian",
             "Mixolydian", "Pentatonic Major", "Pentatonic Minor", "Blues" };
}

juce::StringArray bus1OutputChoices() { return { "Main", "Direct", "Bus 2" }; }

juce::StringArray bus2OutputChoices() { return { "Main", "Direct", "Bus 1" }; }

juce::StringArray clipQuantNames()
{
    return { "Clip's", "Off", "1/32T", "1/32", "1/16T", "1/16", "1/8T", "1/8", "1/4T", "1/4",
             "1/2", "1 bar", "2 bars", "4 bars" };
}

juce::StringArray routeChoices (bool isFilter2)
{
    juce::StringArray choices { "Main", "Global Flt", "Bus 1", "Bus 2", "Direct" };

    // Only filter 1 can feed filter 2.
    if (! isFilter2)
        choices.add ("Filter 2");

    return choices;
}

juce::StringArray filterTypeNames()
{
    return juce::StringArray (filterTypes, numFilterTypes);
}

juce::String filterTypeName (int index)
{
    return filterTypes[juce::jlimit (0, numFilterTypes - 1, index)];
}
