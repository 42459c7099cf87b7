#pragma once

#include <vector>

/** One row of a drum loop: a drum voice (DrumVoices::renderDrumVoice) and its step text, one
    character per step: "X" hits at 1.0, "x" at 0.72, "o" at 0.45, anything else rests. */
struct DrumLoopRow
{
    int voice = 0;
    const char* pattern = "";  ///< zero-terminated static text; null counts as empty
    int stepsPerBeat = 0;      ///< 0 or less: the recipe's rate
};

/** A step-pattern drum loop: tempo, default step rate, swing (a fraction of one step that
    delays odd steps of rows running at 4 steps per beat) and the rows, mixed in order. */
struct DrumLoopRecipe
{
    double bpm = 120.0;
    int stepsPerBeat = 4;
    double swing = 0.0;
    std::vector<DrumLoopRow> rows;
};

/*  Renders a recipe into one seamless loop of mono float samples at 44100 Hz: each hit lands
    on its step with a small seeded level variation, sound ringing past the loop end is folded
    back onto its start, and the result is exactly the loop length (the longest row's beats at
    the tempo). Not normalised. Pure; any thread but the audio thread (allocates).
*/
namespace DrumLoop
{
    /** Extra samples (2.7 s) mixed past the loop end before they are folded back. */
    constexpr int tailSamples = 119070;

    /** The loop length in samples; 0 for a recipe without steps or without a positive tempo. */
    int loopLength (const DrumLoopRecipe& recipe);

    /** The loop; empty when loopLength is 0. */
    std::vector<float> renderDrumLoop (const DrumLoopRecipe& recipe);
}
