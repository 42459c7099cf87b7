#pragma once

/** The expression of the note on one MIDI channel, as the clip player publishes it for the
    voices: six floats, the first read as on when above 0.5. */
struct NoteExpression
{
    float active = 0.0f;
    float pitchOffset = 0.0f; ///< semitones
    float gain = 1.0f;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
