#pragma once

#include <array>

/** Which of a voice's key-mapped sources (Sub, A, B, C, Noise) its note plays: each map's key
    and velocity windows, with the octave folding that brings a note outside the key window
    into it. A plain value the voice owns and reads again once per block it renders (the
    windows hold still over a block, and the note changes only between blocks: see
    SynthVoice::updateKeyMap). Audio thread only. */
struct VoiceKeyMap
{
    static constexpr int numSources = 5;

    std::array<bool, numSources> enabled { true, true, true, true, true };  ///< the note lies in the key and velocity windows
    std::array<bool, numSources> warpOut {};     ///< outside them, but the source still feeds the warps
    std::array<float, numSources> transpose {};  ///< the folding's shift in semitones, 0 without one
};
