#pragma once

/** The note a voice plays, as its note events left it: a plain value the voice owns and its
    stages read (the modulation step's fixed sources, the oscillators' set-up, the filters'
    key tracking). Audio thread only. */
struct VoiceNote
{
    int note = 60;                 ///< MIDI note 0..127
    float velocity = 0.0f;         ///< the note-on velocity, 0..1
    float curvedVelocity = 0.0f;   ///< ... through the engine's velocity curve and the patch's
    float releaseVelocity = 0.0f;  ///< the note-off velocity, 0..1; 0 while held
    int channel = 1;               ///< MIDI channel 1..16
    float keyCurveValue = 0.0f;    ///< the tuning offset in semitones of the note at its start
};
