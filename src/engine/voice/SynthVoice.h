#pragma once

#include "engine/ParamRef.h"
#include "engine/mod/Envelope.h"
#include "engine/mod/UnaryMemo.h"
#include "engine/osc/SampleSourceState.h"
#include "engine/osc/SpectralOscillator.h"
#include "engine/tables/WarpParams.h"
#include "engine/voice/OscRenderSettings.h"
#include "engine/voice/VoiceEnvelopes.h"
#include "engine/voice/VoiceFilters.h"
#include "engine/voice/VoiceKeyMap.h"
#include "engine/voice/VoiceLfos.h"
#include "engine/voice/VoiceMatrix.h"
#include "engine/voice/VoiceMix.h"
#include "engine/voice/VoiceMixPlan.h"
#include "engine/voice/VoiceModulation.h"
#include "engine/voice/VoiceNoise.h"
#include "engine/voice/VoiceNote.h"
#include "engine/voice/VoiceOscBank.h"
#include "engine/voice/VoiceOscillator.h"
#include "engine/voice/VoiceReadOut.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>
#include <cmath>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

struct EnvelopeSettings;
class VoiceArena;

struct EngineState;
struct EngineMonitor;
struct VoiceParamRefs;

/** One of the 64 voices. Built once with the processor's parameter cache and engine state,
    which it only reads; renders on the audio thread and never allocates after construction.

    A note starts with startNote (or changes with legatoNote while held), releases with
    stopNote, and ends by itself once its envelopes are over and its output has died away:
    the voice then clears its own note. Blocks are rendered in sub-blocks of at most 32
    samples; the modulation step runs once per sub-block, the amplitude envelope per sample.
*/
class SynthVoice final : public juce::SynthesiserVoice
{
public:
    static constexpr int numSources = VoiceMatrix::numSources;
    static constexpr int maxDestinations = VoiceMatrix::maxDestinations;
    static constexpr int maxSubBlock = 32;

    SynthVoice (const VoiceParamRefs& params, const EngineState& engine);
    ~SynthVoice() override;

    /** A voice is made on the heap, or with an arena in its next slot (on the heap when the
        arena is full); either is deleted as any, the arena's slot going with the arena. */
    static void* operator new (size_t bytes);
    static void* operator new (size_t bytes, VoiceArena& arena);
    static void operator delete (void* p) noexcept;
    static void operator delete (void* p, VoiceArena& arena) noexcept;
    /** The bytes an arena's slot takes for a voice: the voice and the line before it. */
    static size_t arenaSlotBytes() noexcept;

    bool canPlaySound (juce::SynthesiserSound*) override;
    /** [any] Whether every voice of this type plays `sound`: canPlaySound asks nothing of the voice. */
    static bool playsSound (const juce::SynthesiserSound* sound) noexcept;
    /** The base class's test, here where the voice loops of every note-on can inline it. */
    bool isVoiceActive() const override { return getCurrentlyPlayingNote() >= 0; }
    void startNote (int midiNote, float velocity, juce::SynthesiserSound*, int pitchWheel) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int value) override;
    void controllerMoved (int controller, int value) override;
    void aftertouchChanged (int value) override;
    void channelPressureChanged (int value) override;
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    /** [message] Sets the rate and prepares the filters; called while audio is stopped. */
    void prepare (double sampleRate);

    /** [message] Commits the memory oscillator `slot` (0..2) writes as a Spectral oscillator,
        before a note writes it (see PlayedPages). */
    void commitSpectralPages (size_t slot) noexcept { oscBank.commitSpectralPages (slot); }

    /** [message] The same for the delay lines of oscillator `slot`'s output warps. */
    void commitOutputWarpPages (size_t slot) noexcept { oscBank.commitOutputWarpPages (slot); }

    /** [message] The same for the lines filter `lane` (0, 1) writes with a filter type. */
    void commitFilterPages (size_t lane, int filterType) noexcept { filters.commitPages (lane, filterType); }

    /** The seed of a voice nobody seeded yet. */
    static constexpr juce::int64 defaultRandomSeed = 0x5eed7a4e1;

    /** [audio, or message while the voice does not render] Seeds the voice's random numbers
        (start phases, spreads, noise, the geiger clicks, the LFOs' random draws). A new voice
        has defaultRandomSeed; its processor gives each of its voices a seed of its own at
        prepare and at each state load, so that a render repeats. */
    void setRandomSeed (juce::int64 seed) noexcept
    {
        random.setSeed (seed);
        xorshift = 0x9E3779B9u;
    }

    /** [audio] Moves a held voice to another note without going through the synthesiser. */
    void legatoNote (int midiNote, float velocity, bool glide, bool retrigger) noexcept;

    /** [audio] The bend, MPE bend and expression pitch of the note, in semitones. */
    float currentPitchOffset() const noexcept;

    /** [audio] The tuning offset in semitones of a (possibly fractional) note. */
    float keyCurve (float note) const noexcept;

    /** [audio] The pitch that key tracking follows and the read-outs show, as a MIDI note:
        the glided note with its bend, expression and tuning. */
    float keyPitch() const noexcept
    {
        const auto glidePitch = modulation.glidePitch();
        return glidePitch + currentPitchOffset() + (engine.retuneAtNoteOnOnly ? played.keyCurveValue : keyCurve (glidePitch));
    }

    /** [audio] A parameter read through this voice's modulation sums. Most destinations
        carry no modulation (a sum of exactly zero) and read their raw value here: at once
        when the matrix wrote nothing, else after a look at the mask of what it wrote. */
    [[gnu::always_inline]] float modulatedValue (const ParamRef& ref) const noexcept
    {
        const auto x = ref.raw();
        const auto d = (unsigned) ref.modIndex;
        if (! matrix.modulates (d))
            return x;
        return applyModulation (x, (int) d);
    }

    /** [audio] Publishes the playheads, zones and grains of voice slot 0..15. A silent voice
        publishes "nothing to show" once and is then skipped until it sounds again: the
        monitor starts with nothing shown, and only this voice writes its slot. A sounding
        voice's oscillator with no content (a wavetable), or with content but no grains,
        writes its blank playhead or grains once as well, until it has something to show. */
    void publishPlayheads (EngineMonitor& monitor, int voiceSlot, float* oscPeaks) noexcept;

    /** [audio] Asks the cache for the state a note start reads and writes, about a hundred
        lines spread over the voice: called for the voice the next note will most likely
        take, so that its misses overlap with the start of this one. Changes nothing. */
    void prefetchNoteStart() const noexcept;

    /** [audio] Asks the cache for the state the first block after a note start reads and
        writes that the note start left alone (the oscillators' settings and ring primes,
        the read-outs, the mixer's memos): called for the next voice to render while this
        one renders. Changes nothing. */
    void prefetchFirstRender() const noexcept;

    /** [audio] Starts the 3 ms fade-out that ends a stolen or re-struck voice. */
    void startFadeOut() noexcept { if (fadeOutCounter < 0) fadeOutCounter = 0; }

    /** [audio] True while the voice sounds but is already on its way out. */
    bool isFading() const noexcept { return isVoiceActive() && (fadeOutCounter >= 0 || tailCounter >= 0); }

    //==============================================================================
    // Read by the allocator and the block processing (audio thread).

    int fadeOutCounter = -1;      ///< -1 = not fading; counts the samples of the kill fade
    VoiceReadOut readOut;         ///< what the read-outs last showed of this voice, and its filter peaks
    int tailCounter = -1;         ///< samples since the envelopes ended, -1 = still running
    int64_t noteStamp = 0;        ///< grows with every note started in the process (the notes' order, not their sound)
    bool released = false;

    VoiceNote played;             ///< the note, its velocities, channel and tuning
    double sampleRate = 44100.0;

    /** The modulation step with its state: the controllers, the glide, the voice-control
        offsets, the scales, the sources and the note's clock. */
    VoiceModulation modulation;

    VoiceEnvelopes envelopes;  ///< the amplitude envelope with its fades, and the 15 modulation envelopes

    VoiceLfos lfos;  ///< the 15 LFOs: clocks, outputs, attractors and trails

    VoiceMatrix matrix;  ///< the destination sums of the last modulation step, made from the sources

    VoiceKeyMap keyMap;  ///< which of Sub, A, B, C and Noise the note plays

    /** The two voice filters, the global filter and the filter envelope, with the voice
        filters' outputs and history. */
    VoiceFilters filters;

    /** The mixer: the strips with their ramps, the sub and the ring, the output pass, the
        scope ring and the sources' peaks. The filters and the mixer are built before the
        oscillator bank, whose warps read their outputs. */
    VoiceMix mixer;

    VoiceOscBank oscBank;  ///< Osc A, B and C: their state, set-up and renders

    float noiseOutput = 0.0f;  ///< the noise source's last sample, which the warps read

    /** [audio] What the modulation step reads and moves of the voice now. */
    VoiceModulation::Inputs modulationInputs() noexcept
    {
        return { params, engine, matrix, lfos, envelopes, filters, mixer, played, setupSerial, sampleRate };
    }

    /** [audio] Runs the modulation step for n samples at startSample. */
    void updateModulation (int numSamples, int startSample) noexcept;

    /** [audio] Replays the steps that the modulation envelopes no slot reads have only
        logged, so that their state is what stepping them would have left (VoiceEnvelopes::
        catchUp). Whatever reads or changes them from outside the modulation step calls it
        first: a note start, a legato note and a note stop do, and so does whoever shows the
        envelopes. */
    void catchUpSkippedEnvelopes() noexcept { envelopes.catchUp (modulation.sources()); }

    /** [audio] What the envelopes read of the voice, at the envelope time scale timeScale. */
    VoiceEnvelopes::Inputs envelopeInputs (float timeScale) const noexcept
    {
        return { params, engine, matrix, setupSerial, timeScale };
    }

    /** [audio] Steps the 15 LFOs over dt seconds of the sub-block at startSample and
        writes their sources (main, X and Y). */
    void updateLfos (double dt, int startSample) noexcept { modulation.stepLfos (modulationInputs(), dt, startSample); }

    /** [audio] The length of the next sub-block of at most n samples at startSample,
        shortened so that an unsmoothed stepped LFO changes value at its start. */
    int steppedLfoCut (int n, int startSample) const noexcept;

    /** [audio] What the oscillators' set-up reads of the voice now, with the FM depth each
        oscillator receives (A, B, C). */
    VoiceOscBank::SetupInputs oscInputs (std::array<float, 3> fmDepths = {}) const noexcept;

    /** [audio] What the LFOs read of the voice for a step or a cut now. */
    VoiceLfos::Inputs lfoInputs() const noexcept
    {
        return modulation.lfoInputs (params, engine, matrix, sampleRate, setupSerial);
    }

    /** [audio] Re-reads the key and velocity windows of the key-mapped sources: once per
        block the voice renders, before its first sub-block. */
    void updateKeyMap() noexcept;

    /** [audio] The per-voice offsets of the voice-control settings. */
    void applyVoiceCtl() noexcept { modulation.applyVoiceCtl (engine, setupSerial); }

    /** [audio] The amplitude and filter envelope settings of the sub-block: kept while the
        envelopes keep the amplitude settings, else read again (readEnvelopeSettings). */
    void updateEnvelopeSettings() noexcept
    {
        if (! envelopes.ampKept (setupSerial, modulation.kept()))
            readEnvelopeSettings();
    }

    /** [audio] Renders one sub-block (1..32 samples) into the output and the bus buffers. */
    void renderSubBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept;

    //==============================================================================
    // Noise and geiger

    /** The noise source and its geiger clicks; draw on this voice's random numbers. */
    VoiceNoise noise;

private:
    /** The envelope settings read again from the modulation step's sums (updateEnvelopeSettings). */
    void readEnvelopeSettings() noexcept;

    const VoiceParamRefs& params;
    const EngineState& engine;

    juce::Random random;
    uint32_t xorshift = 0x9E3779B9u;
    int blockStart = 0;

    // The sub oscillator's and the mixer's memos are the mixer's (VoiceMix); the voice's
    // pitch reads take the oscillator bank's memo type.
    using PitchMemo = VoiceOscBank::PitchMemo;
    using CosSin = VoiceOscBank::CosSin;

    int quietSamples = 0;  ///< samples of the tail in a row below the silence threshold

    /** [audio] x moved by destination d's non-zero modulation sum. */
    float applyModulation (float x, int d) const noexcept;

    /** [audio] For the plain path's note start: every reset the note start could skip, as
        state that was touched, runs. */
    [[gnu::cold, gnu::noinline]] void markAllTouched() noexcept;
    float curveVelocity (float v) const noexcept;
    void endVoice() noexcept;
    double pitchToFrequency (float offsetSemitones) const noexcept;
    /** pitchToFrequency, its power of two kept in memo. */
    double pitchToFrequency (float offsetSemitones, PitchMemo& memo) const noexcept;

    // What lets a sub-block keep the set-up of the one before. The parameters a voice reads
    // change only between its calls of renderNextBlock (the processor copies them once per
    // block), and so do the note, the bend, the key maps and the voice control. Inside one
    // call, a modulation step whose sums, glide pitch and envelope time scale equal the step
    // before's (the pitch and the scale are read through the sums of the step before) leaves
    // every input of the set-up as it was: the oscillators' wavetable set-up, the envelope
    // settings, the mixer's values and the voice control then still hold what the last
    // sub-block made of them.
    // The modulation stage keeps whether its last step kept all of that (VoiceModulation::kept).
    uint32_t setupSerial = 0;        ///< odd inside renderNextBlock: bumped on entry and on exit

    // The steps of renderSubBlock, in its order. What each stage keeps over a call of
    // renderNextBlock, and what makes it set up again, its own header says.

    /** [audio] The mixer's strips for the sub-block (VoiceMix::setupStrips), from the
        oscillators as their set-up left them (oscSetUp: set up again); whether the plan was
        kept. */
    [[gnu::always_inline]] bool setupStrips (const VoiceMix::Inputs& mixIn, bool oscSetUp) noexcept;
    /** [audio] The filters' set-up for the sub-block (VoiceFilters::setup); inverseN is 1 / its
        length. Before the level ramps start. */
    [[gnu::always_inline]] void setupFilters (bool planKept, float inverseN) noexcept;
    /** [audio] The noise's and the clicks' set-up for the sub-block (VoiceNoise::setup); the
        noise's pan gains. */
    [[gnu::always_inline]] VoiceMixPlan::PanGains setupNoise (bool planKept) noexcept;

    /** [audio] The way the samples of the sub-block run (VoiceMix::planSpans), made again
        unless the plan was kept; the oscillators' part of it either way. */
    [[gnu::always_inline]] VoiceMix::SpanInputs planSpans (bool planKept, const VoiceOscBank::CrossMod& crossMod) noexcept;
    /** [audio] Renders the sub-block of n samples straight from its one oscillator to the
        output when the last sub-block did so and all of its set-up holds (the mixer's, mixIn,
        and the oscillators'); whether it did. */
    [[gnu::always_inline]] bool renderKeptSole (const VoiceMix::Inputs& mixIn, juce::AudioBuffer<float>& output, int startSample,
                                                int n) noexcept;

    /** [audio] One oscillator's sub-block (oscL, oscR) straight to the output: the amplitude
        envelope and its fades, the mixer's output pass (the scope with it) and the filter
        envelope. */
    void renderSoleWhole (int sole, const float* oscL, const float* oscR, float* outL, float* outR, int n) noexcept;
    /** [audio] The end of a sub-block: the output marked as written, and the voice ended
        once its envelopes have ended and it has gone quiet or its tail has run out. */
    void finishSubBlock (juce::AudioBuffer<float>& output, int n) noexcept;

    /** [audio] True inside renderNextBlock when the set-up made at `serial` still holds:
        made in this call, and the modulation step since changed nothing it reads. */
    bool setupKept (uint32_t serial) const noexcept { return modulation.kept() && serial == setupSerial && (serial & 1u) != 0; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthVoice)
};
