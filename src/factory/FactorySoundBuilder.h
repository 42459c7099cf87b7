#pragma once

#include <functional>
#include <initializer_list>
#include <utility>

#include <juce_core/juce_core.h>

class TavrinAudioProcessor;
struct B;

/** One factory sound: its texts and the recipe that configures a processor for it.

    The texts are constant strings owned by the program; copying a Def copies the pointers
    and the function object. The factory library writer runs build on its temporary
    processor after resetting it, then stores the result as a preset named after the sound
    in the sound's folder.
*/
struct Def
{
    const char* name;                  ///< preset name and file name ("BA - Reese Classic")
    const char* folder;                ///< sub-folder of the factory folder ("Bass")
    const char* category;              ///< preset category
    const char* description;           ///< shown in the browser
    const char* tags;                  ///< joined by ", "
    std::function<void (B&)> build;    ///< the recipe
};

/** The vocabulary of the factory recipes: each call turns one compact step into writes on
    a processor (parameter values, modulation slots, macro names, LFO shapes, effect units,
    sequencer steps).

    Values are plain values in each parameter's own units (seconds, hertz, semitones, choice
    indices, 0..1 levels); set() converts them to the host's normalised value, clamping and
    rounding to the parameter's range. Oscillator, LFO and macro indices are 0-based; the
    parameter ids they form are 1-based ("osc1Pos", "lfo12Rate", "macroName3"). Steps that
    name a parameter, destination or effect that does not exist are skipped silently.

    A B lives for one recipe call and does not own its processor. It runs on whichever
    thread alone drives that processor (the factory writer's workers run recipes side by
    side, each on a processor of its own); the processor is never prepared for playback
    while recipes run on it. Most calls allocate.
*/
struct B
{
    /** One effect parameter write: the parameter's suffix ("Mix") and its value. */
    using FxPair = std::pair<const char*, float>;

    TavrinAudioProcessor* proc = nullptr;

    //==============================================================================
    /** A parameter by id, in its own units; nothing happens for an unknown id. */
    void set (const juce::String& id, float value) const;

    /** One modulation slot from a matrix source (0..83) to a parameter id; skipped when
        the id is no destination, refused quietly by the processor (duplicate, full). */
    void mod (int source, const juce::String& destinationId, float amount) const;

    /** A slot from macro index (0..7) to the destination, then the macro's label in the
        patch state ("macroName" + index + 1). Macros 5..8 are sources 42..45. */
    void macro (int index, const juce::String& name, const juce::String& destinationId, float amount) const;

    //==============================================================================
    /** Oscillator index (0..2) on as a wavetable: table index, position 0..1, level 0..1,
        octave and semitone transposition. */
    void osc (int index, int table, float position, float level, int octave, int semitone) const;

    /** An oscillator's unison: voices (1..16), detune, blend and width (0..1). */
    void unison (int index, int voices, float detune, float blend, float width) const;

    /** The global filter on: type (0 Low Pass, 1 High Pass, 2 Band Pass, 3 Notch), cutoff
        in hertz, resonance, envelope amount and its envelope (seconds, sustain 0..1). */
    void filter (int type, float cutoffHz, float resonance, float envAmount,
                 float attackS, float decayS, float sustain, float releaseS) const;

    /** The amplitude envelope (seconds, sustain 0..1); its hold goes to 0. */
    void env1 (float attackS, float decayS, float sustain, float releaseS) const;

    /** Envelope 2 (seconds, sustain 0..1); its hold is left as it is. */
    void env2 (float attackS, float decayS, float sustain, float releaseS) const;

    //==============================================================================
    /** LFO index (0..14) free of the tempo at rateHz; mode 0 Trigger, 1 Free, 2 Envelope. */
    void lfoRate (int index, float rateHz, int mode) const;

    /** LFO index synced to a division of the "Div" list (0 "8 bars" .. 14 "1/16 D"); the
        nearest sync rate and its triplet or dotted flags follow the division's length. */
    void lfoSync (int index, int division, int mode) const;

    /** LFO index takes built-in shape preset 0..19. The random presets 9..11 differ on
        each call. */
    void lfoShape (int index, int preset) const;

    /** Instance 0 of the main rack's effect of that short id ("Rev", "Dly"...), added at
        the end of the rack when missing, then one parameter per pair ("fxRevMix"). An
        unknown short id changes nothing. */
    void fx (const char* shortId, std::initializer_list<FxPair> pairs) const;

    //==============================================================================
    /** LFO 1 as a delayed sine vibrato on oscillator 1's fine tune. */
    void vibrato (float rateHz, float depth, float delayS) const;

    /** Mono legato play with a glide time in seconds. */
    void monoGlide (float timeS) const;

    /** The first sixteen step-sequencer steps from pitches in semitones (-99 for a rest),
        all at one velocity, with a modulation ramp over the steps; "seqSteps" takes the
        number of entries. Steps past the list keep their values. */
    void steps (std::initializer_list<int> values, float velocity) const;

    /** An enveloped partial on oscillator 3: frequency ratio, peak level, decay and
        sustain of envelope 3, which raises the oscillator's level from 0. */
    void partial (float ratio, float amount, float decayS, float sustain) const;

    /** Two operators: oscillator 2 (level 0) modulates oscillator 1 at modRatio times the
        carrier, "fmAmount" = amount, envelope 2 (a, d, s, r) and velocity adding to it. */
    void fm (float modRatio, float amount, float envAmount, float attackS, float decayS,
             float sustain, float releaseS, float velAmount, float carrierRatio) const;
};

/** A frequency ratio in semitones: 12 log2 (ratio). [any] */
float ratioToSemis (float ratio) noexcept;
