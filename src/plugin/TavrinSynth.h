#pragma once

#include "engine/ParamRef.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

struct EngineState;
class SynthVoice;

/** The synthesiser that owns the 64 voices and the one sound, with its own note handling.

    Owned by the processor, which adds the voices and the sound and hands over the engine
    state and the voice-allocation parameters once at construction. Notes and rendering run
    on the audio thread, inside the base class's renderNextBlock.

    On top of the base class it keeps a stack of the held keys (oldest first) and the last
    note played, from which it sets up the glide of every new note; it plays monophonically
    on the first voice (legato moves, and a fall-back to the previous held key on release);
    and it holds polyphony to "polyVoices" by fading the oldest released (else the oldest
    held) voice out over a few milliseconds instead of cutting it, while the new note starts
    on a free voice. Pedals, wheels, controllers and rendering are the base class's.
*/
class TavrinSynth : public juce::Synthesiser
{
public:
    static constexpr int maxHeldNotes = 128;

    TavrinSynth() = default;
    ~TavrinSynth() override;

    /** [message] Hands over the engine state and the voice-allocation parameters. */
    void setEngine (EngineState* state, ParamRef polyVoices, ParamRef mono, ParamRef legato, ParamRef portaAlways) noexcept
    {
        engineState = state;
        polyVoicesRef = polyVoices;
        monoRef = mono;
        legatoRef = legato;
        portaAlwaysRef = portaAlways;
    }

    /** [message] The lock the rendering holds, for changing the voices while audio may run. */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    /** [audio] Voice `index` (null out of range) for a caller that holds getLock() already:
        the base class's getVoice takes the lock again for every voice. */
    juce::SynthesiserVoice* getVoiceWhileLocked (int index) const noexcept { return voices[index]; }

    /** [audio] Incremented by every note-on the synthesiser receives. */
    uint32_t getNoteOnCounter() const noexcept { return noteOnCounter; }

    //==============================================================================
    /** [audio] Pushes the key on the held stack, sets up the glide and starts or moves a voice. */
    void noteOn (int midiChannel, int midiNoteNumber, float velocity) override;

    /** [audio] Takes the key off the held stack; in mono mode falls back to the previous held key. */
    void noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff) override;

    //==============================================================================
    /** One held key. */
    struct HeldNote
    {
        int note = 0;
        float velocity = 0.0f;
    };

    /** [audio] The number of held keys, 0..maxHeldNotes. */
    int getNumHeldNotes() const noexcept            { return heldCount; }

    /** [audio] Held key 0..getNumHeldNotes() - 1, oldest first. */
    HeldNote getHeldNote (int index) const noexcept { jassert (index >= 0 && index < heldCount); return held[(size_t) juce::jlimit (0, maxHeldNotes - 1, index)]; }

    /** [audio] The note most recently played or fallen back to, -1 before the first. */
    int getLastNote() const noexcept                { return lastNote; }

    /** [audio] The note the monophonic voice sounds, -1 before the first mono note. */
    int getMonoNote() const noexcept                { return monoNote; }

    /** [audio] Renders the voices in turn; after note-ons each asks the cache for the next
        active voice's state while it renders. Otherwise the base class's loop. */
    void renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;
    using juce::Synthesiser::renderVoices;

    /** [audio] The base class's block, inside which the note-ons that follow each other with
        nothing between them (a chord) choose their voices from the facts kept of the last
        choice instead of reading every voice again. */
    void renderNextBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int startSample, int numSamples);
    using juce::Synthesiser::renderNextBlock;

    /** [audio] The base class's handling; any event but a note-on drops the facts kept. */
    void handleMidiEvent (const juce::MidiMessage& message) override;

protected:
    /** [audio] A free voice below the "polyVoices" limit; at the limit it fades a victim out
        and hands back a free or already fading voice instead. */
    juce::SynthesiserVoice* findFreeVoice (juce::SynthesiserSound* sound, int midiChannel,
                                           int midiNoteNumber, bool stealIfNoneAvailable) const override;

private:
    EngineState* engineState = nullptr;
    ParamRef polyVoicesRef, monoRef, legatoRef, portaAlwaysRef;
    uint32_t noteOnCounter = 0;
    uint32_t noteOnsRendered = 0;   ///< noteOnCounter at the last renderVoices

    std::array<HeldNote, maxHeldNotes> held {};
    int heldCount = 0;
    /** A bit per MIDI key 0..127 that is on the held stack (keys are on it at most once). */
    std::array<uint64_t, 2> heldKeys {};
    int lastNote = -1;
    int monoNote = -1;
    /** The voice the last note-on asked the cache for: the one the next note will most likely take. */
    juce::SynthesiserVoice* prefetchedVoice = nullptr;

    bool isMono() const noexcept { return monoRef.on(); }
    void removeHeld (int note) noexcept;
    void markHeld (int note, bool isHeld) noexcept;
    void setGlide (int fromNote, bool glide) noexcept;
    void monoNoteOn (int midiChannel, int midiNoteNumber, float velocity, bool glide, int countBefore);
    void polyNoteOn (int midiChannel, int midiNoteNumber, float velocity);
    void monoNoteOff (float velocity, bool allowTailOff, int midiNoteNumber);
    void polyNoteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff);

    /** What one pass over the voices finds for the choice of a voice for a new note. */
    struct VoiceScan
    {
        int sounding = 0;                              ///< voices that sound and are not fading
        juce::SynthesiserVoice* firstFree = nullptr;   ///< the first free voice that plays the sound
        juce::SynthesiserVoice* secondFree = nullptr;  ///< and the next one
        int firstFreeIndex = -1;
        juce::SynthesiserSound* sound = nullptr;       ///< the sound of the pass
        bool synthVoicesPlay = false;                  ///< whether the engine's voices play it
    };

    /** The voices the choice looks at when the voices that sound reach the limit. */
    struct Victims
    {
        SynthVoice* victim = nullptr;        ///< the voice to fade at the limit
        SynthVoice* oldestFading = nullptr;  ///< the oldest voice already fading
        int victimIndex = -1;
    };

    /** What the choice of a voice reads of one voice. */
    struct VoiceFacts
    {
        int64_t noteStamp = 0;      ///< the engine voice's note stamp, 0 for another type
        int note = -1;              ///< the note it plays, -1 when free
        bool active = false;
        bool fading = false;
        bool keyUp = true;
        bool engineVoice = false;   ///< a SynthVoice (others are asked canPlaySound)
    };

    /** The facts of 64 voices side by side, a bit per voice for the flags: a chord's
        note-ons each pass over these few lines instead of over every voice object, which
        the note starts in between push out of the cache. */
    struct FactWord
    {
        uint64_t active = 0, fading = 0, keyUp = 0, engine = 0;
        // Left unset in a word made for one pass: it sets those of the voices it holds.
        std::array<int, 64> notes;
        std::array<int64_t, 64> stamps;

        /** [any] Sets voice j's (0..63) facts. */
        void store (int j, const VoiceFacts& f) noexcept;
    };
    static constexpr int maxKeptVoices = 128;

    /** The facts of voices 0..maxKeptVoices - 1. They hold from one note-on to the next inside
        renderNextBlock while nothing else runs in between (the lock is held, and a render or
        any other event drops them); each note-on updates those of the voices it changes. */
    mutable std::array<FactWord, maxKeptVoices / 64> keptFacts {};
    mutable bool voiceFactsHold = false;
    bool insideBlock = false;

    /** [audio] The facts of voices first..first + 63: the kept ones, or `fresh` filled from
        the voices past those kept. */
    FactWord& factsOf (int first, FactWord& fresh) const noexcept;
    /** [audio] A bit per voice of w (voices first..) that plays the sound. */
    uint64_t playsMask (const FactWord& w, int first, juce::SynthesiserSound* sound, bool synthVoicesPlay) const noexcept;
    /** [audio] The victim and (withOldestFading) the oldest fading voice among those of the
        pass's sound, right after the pass. */
    Victims findVictims (const VoiceScan& scan, bool withOldestFading) const noexcept;

    /** [audio] Voice `index`'s facts as the voice states them now. */
    VoiceFacts readFacts (int index) const noexcept;
    /** [audio] Re-reads voice `index`'s facts after a change to it; nothing for an index out of range. */
    void refreshFacts (int index) const noexcept;

    /** What the pass does on its way to a voice that plays the new note on its channel. */
    enum SameNote
    {
        sameNoteKeep,         ///< nothing
        sameNoteStop,         ///< releases it
        sameNoteFadeAndStop   ///< starts its fade-out and releases it
    };

    /** [audio] The pass over the voices for a note of `sound`, with the lock held. */
    VoiceScan scanVoices (juce::SynthesiserSound* sound, int midiChannel, int midiNoteNumber, SameNote sameNote) const noexcept;

    /** [audio] The voice for the note from a pass: a free voice below the "polyVoices"
        limit; at the limit it fades the victim out and hands back a free or already fading
        voice instead; the base class's choice when the pass found none of those. */
    juce::SynthesiserVoice* chooseVoice (const VoiceScan& scan, juce::SynthesiserSound* sound, int midiNoteNumber,
                                         bool stealIfNoneAvailable) const noexcept;
    juce::SynthesiserVoice* stealOldest (juce::SynthesiserSound* sound, int midiNoteNumber) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinSynth)
};
