#pragma once

#include "engine/mod/ModShape.h"

class TavrinAudioProcessor;

/*  The five buses of an LFO as the shape editor sees them: the float parameters
    "lfo" + n + "Bus1" .. "Bus5" (-1..1) that drawn points can follow. Each is a modulation
    destination; these functions find it, the source feeding it, the range the matrix can move
    it through and its present value, in bus units (a matrix amount a moves a bus by 2a).
    [message] Values the audio thread publishes are read without locks.
*/
namespace LfoBuses
{
    /** A bus's range in bus units: lo and hi around the bus's rest value 0. */
    struct Range
    {
        float lo = 0.0f, hi = 0.0f;
    };

    /** The destination index of bus (1..5) of LFO lfoIndex (0..14); -1 for another bus or
        an unknown id. */
    int destination (const TavrinAudioProcessor&, int lfoIndex, int bus);

    /** The source of the first matrix slot aimed at the bus; -1 when none is. */
    int source (const TavrinAudioProcessor&, int lfoIndex, int bus);

    /** Over all slots aimed at the bus: a bipolar slot widens both ends by 2 |amount|, a
        unipolar one moves one end by 2 amount. hi is never below lo. */
    Range range (const TavrinAudioProcessor&, int lfoIndex, int bus);

    /** The bus's value: the newest voice's offset times 2 while a voice sounds; otherwise an
        estimate from the slots fed by a macro or the mod wheel (other sources count 0). */
    float value (TavrinAudioProcessor&, int lfoIndex, int bus);

    /** The newest voice's offset of the bus times 2 while a voice sounds, else 0. */
    float liveValue (const TavrinAudioProcessor&, int lfoIndex, int bus);

    /** True for the sources a bus follows both ways: the LFOs and their X and Y outputs. */
    bool isBipolarSource (int source) noexcept;

    /** The inputs of Mod::modulateShape: entry k is value (bus k). */
    Mod::ShapeInputs inputs (TavrinAudioProcessor&, int lfoIndex);
}
