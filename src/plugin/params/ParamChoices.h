#pragma once

#include <juce_core/juce_core.h>

/*  Choice lists of the instrument's parameters, index order = choice value.

    Each function builds a new juce::StringArray, so all of them allocate; they are pure
    and may be called on any thread that may allocate (the editor uses them for its menus).
*/

juce::StringArray oscTypeChoices();          ///< "Wavetable", "Sample", "Multisample", "Granular", "Spectral"
juce::StringArray unisonModeChoices();       ///< "Linear", "Super", "Exp", "Inv", "Random"
juce::StringArray unisonStackChoices();      ///< "Off", "12", "12 + 24", "-12", "-12 - 24", "12 + 19"
juce::StringArray warpFmChoices();           ///< "Thru-Zero", "Exp", "Linear"
juce::StringArray loopModeChoices();         ///< "One-shot", "Fwd Loop", "Fwd/Rev Loop", "Rev Loop", "Tailed"
juce::StringArray grainWindowChoices();      ///< "Hann", "Triangle", "Sine", "Gauss", "Blackman", "Welch"
juce::StringArray subShapeChoices();         ///< "Sine" .. "Pulse 12%"
juce::StringArray noiseTypeNames();          ///< the 13 noise types, "White" .. "Metallic"
juce::StringArray sourceRouteChoices();      ///< "Global Flt", "Main", "Bus 1", "Bus 2", "Direct"

/** "Main", "Global Flt", "Bus 1", "Bus 2", "Direct", and "Filter 2" for filter 1 only. */
juce::StringArray routeChoices (bool isFilter2);

juce::StringArray globalFilterTypeChoices(); ///< "Low Pass", "High Pass", "Band Pass", "Notch"
juce::StringArray lfoTriggerChoices();       ///< "Trigger", "Free", "Envelope"
juce::StringArray lfoDirectionChoices();     ///< "Forward", "Reverse", "Ping-Pong"
juce::StringArray chaosAxisChoices();        ///< "X", "Y", "Z"
juce::StringArray chaosStartChoices();       ///< "Left", "Right"
juce::StringArray seqModeChoices();          ///< "Off", "Arpeggiator", "Sequencer"
juce::StringArray arpDirectionChoices();     ///< "Up", "Down", "Up/Down", "Random", "As Played"
juce::StringArray scaleKeyChoices();         ///< "C" .. "B"
juce::StringArray scaleTypeChoices();        ///< "Off", "Major" .. "Blues"
juce::StringArray bus1OutputChoices();       ///< "Main", "Direct", "Bus 2"
juce::StringArray bus2OutputChoices();       ///< "Main", "Direct", "Bus 1"
juce::StringArray clipQuantNames();          ///< "Clip's", "Off", "1/32T" .. "4 bars"

/** The number of voice filter types. */
constexpr int numFilterTypes = 119;

/** The 119 filter type names in type order ("MG Low 6" .. "Exp Band"). */
juce::StringArray filterTypeNames();
