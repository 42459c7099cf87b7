#pragma once

#include <juce_core/juce_core.h>

/** What the sound cloner learned about the sound it imitates: the note to play, its
    classification, its falling pitch sweep and where oscillator 3's material comes from.

    A plain value owned by TavrinClone and rewritten by each successful analysis; the
    cloner panel keeps a copy to write genomes into the live processor.
*/
struct CloneTarget
{
    int note = 60;                  ///< MIDI note played and tuned to, 24..96
    float fineCents = 0.0f;         ///< detected pitch minus note, cents
    bool pitched = false;           ///< a periodic pitch was found in the sustained part
    bool tableAvailable = false;    ///< the sound was made into a wavetable for oscillator 3
    bool stereo = false;            ///< the source had more than one channel
    bool noisy = false;             ///< mostly noise
    bool percussive = false;        ///< a short hit or a fast-decaying note
    float flatness = 0.0f;          ///< loudness-weighted spectral flatness, 0..1
    float attackSeconds = 0.0f;     ///< time of the loudest point of the attack, 0..0.15 s
    float tailFlatness = 0.0f;      ///< flatness of the decay after the peak
    bool noisyTail = false;         ///< percussive with a noisy decay
    int frameCount = 0;             ///< frames of the target's feature set
    float pitchDrop = 0.0f;         ///< depth of a falling pitch sweep, semitones (0..48)
    float pitchDropSeconds = 0.0f;  ///< time the sweep takes to fall half-way, seconds
    bool sampleInOscC = false;      ///< the audio file itself plays in oscillator 3
    juce::File file;                ///< the file the sound came from; empty when none
};
