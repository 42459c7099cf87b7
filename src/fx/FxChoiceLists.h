#pragma once

#include <juce_core/juce_core.h>

/*  The texts of the effect units' choice parameters, in stored-index order.

    Each function returns a new list (it allocates), so call them on the message thread or
    while the parameter layout is built. The tempo divisions come from the engine's tempo
    tables (syncDivisionNames, noteDivisionNames).
*/
namespace Fx
{
    /** Distortion "Mode": "Tube" .. "X-Shaper (Asym)", 14 entries. */
    juce::StringArray distortionModeNames();

    /** Distortion "FiltMode": "Off", "Pre", "Post". */
    juce::StringArray filterModeNames();

    /** Filter "Type": the 119 types of the engine's multi-mode filter. */
    juce::StringArray filterTypeNames();

    /** Filter "AType" and "BType": "Low Pass", "High Pass", "Band Pass", "Notch". */
    juce::StringArray filterResponseNames();

    /** Filter "Routing": "Serial", "Parallel". */
    juce::StringArray filterRoutingNames();

    /** EQ "LowType": "Shelf", "Peak", "High Pass". */
    juce::StringArray eqLowTypeNames();

    /** EQ "HighType": "Shelf", "Peak", "Low Pass". */
    juce::StringArray eqHighTypeNames();

    /** Phaser "Stages": "4", "6", "8", "12". */
    juce::StringArray phaserPoleNames();

    /** Delay "Mode": "Normal", "Ping-Pong", "Mono", "Tap > Delay". */
    juce::StringArray delayModeNames();

    /** Reverb "Type": "Room" .. "Basin", 9 entries. */
    juce::StringArray reverbTypeNames();

    /** Reverb "Shape" (the Nitrous mode): "Space" .. "Box", 5 entries. */
    juce::StringArray reverbShapeNames();

    /** Compressor "Mode": "Single", "Multiband". */
    juce::StringArray compressorModeNames();

    /** Convolve "IR": the 15 generated impulses and "User IR", 16 entries. */
    juce::StringArray irPresetNames();
}
