/*
 * Supplies the texts of the choice parameters as fresh string lists. An entry's position is the
 * stored value it labels, so moving or inserting one would relabel existing values.
 */
#include "fx/FxChoiceLists.h"

#include "engine/filter/FilterTypeCatalogue.h"

juce::StringArray Fx::distortionModeNames()
{
    return { "Tube", "Soft Clip", "Hard Clip", "Diode 1", "Lin. Fold", "Bitcrush", "Downsample",
             "Diode 2", "Sine Fold", "Zero-Square", "Asym", "Rectify", "X-Shaper", "X-Shaper (Asym)" };
}

juce::StringArray Fx::filterModeNames() { return { "Off", "Pre", "Post" }; }

// Forwards to the engine's catalogue, so the texts follow its type order and no second copy has to
// be kept in step.
juce::StringArray Fx::filterTypeNames() { return FilterTypes::names(); }

juce::StringArray Fx::filterResponseNames() { return { "Low Pass", "High Pass", "Band Pass", "Notch" }; }

juce::StringArray Fx::filterRoutingNames() { return { "Serial", "Parallel" }; }

juce::StringArray Fx::eqLowTypeNames() { return { "Shelf", "Peak", "High Pass" }; }

juce::StringArray Fx::eqHighTypeNames() { return { "Shelf", "Peak", "Low Pass" }; }

juce::StringArray Fx::phaserPoleNames() { return { "4", "6", "8", "12" }; }

juce::StringArray Fx::delayModeNames() { return { "Normal", "Ping-Pong", "Mono", "Tap > Delay" }; }

juce::StringArray Fx::reverbTypeNames()
{
    return { "Room", "Hall", "Plate", "Chamber", "Spring", "Cathedral", "Vintage", "Nitrous", "Basin" };
}

juce::StringArray Fx::reverbShapeNames() { return { "Space", "Marble", "Rectangle", "Hexagon", "Box" }; }

juce::StringArray Fx::compressorModeNames() { return { "Single", "Multiband" }; }

juce::StringArray Fx::irPresetNames()
{
    // The first fifteen texts follow the order of the impulse generator's kinds, so index 6 is its
    // spring; the last sits at index 15, which is userIrKind.
    return { "Small Room", "Bright Room", "Chamber", "Large Hall", "Cathedral", "Plate",
             "Spring", "Tunnel", "Metal Tank", "Glass Box", "Reverse Swell", "Gated Hall",
             "Speaker Cab", "Telephone", "Noise Burst", "User IR" };
}
