#pragma once

#include "content/wtedit/WTEditFft.h"

#include <juce_core/juce_core.h>

/*  The wavetable editor's morph: a table of 256 frames filled from the key frames, by
    crossfading samples or by interpolating each harmonic's magnitude and phase. Stateless,
    message thread.
*/
namespace WTEdit
{
    /** The number of frames a morph produces. */
    constexpr int morphFrames = 256;

    /** Fills 256 frames from the key frames (in table order) in one of the modes of
        wtMorphModeNames (0 … 3; other values are clamped):
        - 0 crossfades samples: frame 0 is key 0 and frame 255 the last key, exactly;
        - 1 interpolates magnitudes and phases, each phase the shorter way round;
        - 2 does the same after turning every key in time so its fundamental is a rising sine;
        - 3 interpolates magnitudes only, every phase a rising sine.
        The spectral modes drop DC and harmonic 1024. Fewer than 2 keys: a copy of the keys.
        Allocates. */
    Table morph (Fft& fft, const Table& keys, int mode);
}

/** The 4 morph mode texts, in mode order. */
juce::StringArray wtMorphModeNames();
