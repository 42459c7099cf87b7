/*
 * Builds the name lists behind the choice parameters and some value texts; a name's index is the
 * parameter's value. New names therefore belong at the end of a list, since inserting one earlier
 * gives stored values another meaning. The defaults in the parameter layout are indexes into these
 * lists as well.
 */
#include "plugin/params/ParamChoices.h"

#include "engine/filter/FilterTypeCatalogue.h"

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

// Index 0 is "Global Flt" here but "Main" in routeChoices, so values of the two lists are not
// interchangeable.
juce::StringArray sourceRouteChoices() { return { "Global Flt", "Main", "Bus 1", "Bus 2", "Direct" }; }

juce::StringArray globalFilterTypeChoices() { return { "Low Pass", "High Pass", "Band Pass", "Notch" }; }

juce::StringArray lfoTriggerChoices() { return { "Trigger", "Free", "Envelope" }; }

juce::StringArray lfoDirectionChoices() { return { "Forward", "Reverse", "Ping-Pong" }; }


juce::StringArray chaosAxisChoices() { return { "X", "Y", "Z" }; }

juce::StringArray chaosStartChoices() { return { "Left", "Right" }; }

juce::StringArray seqModeChoices() { return { "Off", "Arpeggiator", "Sequencer" }; }

juce::StringArray arpDirectionChoices() { return { "Up", "Down", "Up/Down", "Random", "As Played" }; }

// The index equals the semitones above C, so "A" is 9.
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

// Index 2 names the opposite bus: "Bus 2" in the list for bus 1, "Bus 1" in this one.
juce::StringArray bus2OutputChoices() { return { "Main", "Direct", "Bus 1" }; }

juce::StringArray clipQuantNames()
{
    // Fourteen entries, 0 to 13; clipQuantText and the "Clip Launch Quant" parameter both carry
    // that 13 as a literal.
    return { "Clip's", "Off", "1/32T", "1/32", "1/16T", "1/16", "1/8T", "1/8", "1/4T", "1/4",
             "1/2", "1 bar", "2 bars", "4 bars" };
}

juce::StringArray routeChoices (bool isFilter2)
{
    juce::StringArray choices { "Main", "Global Flt", "Bus 1", "Bus 2", "Direct" };

    // Only filter 1 can feed filter 2.
    if (! isFilter2)
        choices.add ("Filter 2");

    // With the optional name last, indexes 0 to 4 mean the same for both filters.
    return choices;
}

juce::StringArray filterTypeNames()
{
    // numFilterTypes in the header is a separate constant and has to change along with this
    // catalogue.
    return FilterTypes::names();
}
