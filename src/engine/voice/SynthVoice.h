#pragma once

#include "engine/ParamRef.h"
#include "engine/filter/MultiFilter.h"
#include "engine/filter/SvfCoefficients.h"
#include "engine/mod/Envelope.h"
#include "engine/mod/UnaryMemo.h"
#include "engine/osc/SampleSourceState.h"
#include "engine/osc/SpectralOscillator.h"
#include "engine/tables/WarpParams.h"
#include "engine/voice/OscRenderSettings.h"
#include "engine/voice/VoiceLfos.h"
#include "engine/voice/VoiceMatrix.h"
#include "engine/voice/VoiceMix.h"
#include "engine/voice/VoiceMixPlan.h"
#include "engine/voice/VoiceNoise.h"
#include "engine/voice/VoiceOscillator.h"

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
    static constexpr int noFadeIn = 0x100000;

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
    void commitSpectralPages (size_t slot) noexcept { spectral[slot].commitPages(); }

    /** [message] The same for the delay lines of oscillator `slot`'s output warps. */
    void commitOutputWarpPages (size_t slot) noexcept { sampleSources[slot].outputWarps.commitLines(); }

    /** [message] The same for the lines filter `lane` (0, 1) writes with a filter type. */
    void commitFilterPages (size_t lane, int filterType) noexcept { filters[lane].filter.commitLines (filterType); }

    /** [message] Seeds the voice's random numbers (start phases, noise, the geiger clicks),
        which are seeded from the clock otherwise: renders that must repeat exactly seed every
        voice first. */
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
    bool shownSilent = false;     ///< the read-outs of this voice's slot last showed it silent
    /** Per oscillator i, bit i: the slot's playhead, zone and grains last showed nothing; bit
        3 + i: its grains did. Valid for shownSlot of shownMonitor only. */
    uint8_t shownBlank = 0;
    int shownSlot = -1;
    const EngineMonitor* shownMonitor = nullptr;
    /** Whether the read-outs have something of this voice to show: set by every render and
        kept while the voice sounds; cleared by the read-outs that show it silent, which then
        pass over it until it renders again. True at first, so that every slot is read once. */
    bool readOutPending = true;
    int tailCounter = -1;         ///< samples since the envelopes ended, -1 = still running
    int64_t noteStamp = 0;        ///< grows with every note started in the process
    bool released = false;

    int note = 60;
    float velocity = 0.0f;
    float curvedVelocity = 0.0f;
    float releaseVelocity = 0.0f;
    int channel = 1;
    float keyCurveValue = 0.0f;
    double sampleRate = 44100.0;

    float wheel = 0.0f, bend = 0.0f, mpeBend = 0.0f, expressionPitch = 0.0f;
    float glidePitch = 60.0f, glideStart = 60.0f;
    double glideElapsed = 0.0, glideDuration = 0.0;

    float slide = 0.0f, pressure = 0.0f;
    float exprX = 0.0f, exprY = 0.0f, exprZ = 0.0f;

    // Voice-control results
    float ctlPan = 0.0f, ctlPitch = 0.0f, ctlCutoff = 1.0f, ctlEnvTime = 1.0f;
    float ctlMod1 = 0.5f, ctlMod2 = 0.5f;
    std::array<bool, 5> ctlTargets {};
    int voiceColumn = 0;
    std::array<float, 4> spreadRandoms {};

    float lfoRateScale = 1.0f, envModRatio = 1.0f;

    EnvelopeState ampEnv;
    std::array<EnvelopeState, 15> modEnvs;
    juce::ADSR filterEnv;
    float ampEnvValue = 0.0f, filterEnvValue = 0.0f;

    VoiceLfos lfos;  ///< the 15 LFOs: clocks, outputs, attractors and trails

    // Modulation
    VoiceMatrix::Sources sources {};
    VoiceMatrix matrix;  ///< the destination sums of the last modulation step, made from the sources
    double timeSinceStart = 0.0;
    float noteRandom = 0.0f;

    // Key map: Sub, A, B, C, Noise
    std::array<bool, 5> keyEnabled { true, true, true, true, true };
    std::array<bool, 5> keyWarpOut {};
    std::array<float, 5> keyTranspose {};

    std::array<VoiceOscillator, 3> osc;

    /** The mixer: the strips with their ramps, the sub and the ring, the output pass, the
        scope ring and the sources' peaks. */
    VoiceMix mixer;

    // Read-outs
    std::array<float, 2> filterPeaks {};
    /** [audio] Filter k's (0 or 1) last 1024 outputs, and how many it has written in all
        (wrapping; sample c sits at c & 1023). */
    const std::array<float, 1024>& filterHistory (size_t k) const noexcept { return filters[k].history; }
    uint32_t filterHistoryCount (size_t k) const noexcept { return filters[k].historyWrite; }
    float noiseOutput = 0.0f;
    std::array<float, 2> filterOutput {};

    /** [audio] Runs the modulation step for n samples at startSample. */
    void updateModulation (int numSamples, int startSample) noexcept;

    /** [audio] Replays the steps that the modulation envelopes no slot reads have only
        logged, so that their state is what stepping them would have left. Whatever reads or
        changes modEnvs from outside the modulation step calls it first: a note start, a
        legato note and a note stop do, and so does whoever shows the envelopes. */
    void catchUpSkippedEnvelopes() noexcept;

    /** [audio] Steps the 15 LFOs over dt seconds of the sub-block at startSample and
        writes their sources (main, X and Y). */
    void updateLfos (double dt, int startSample) noexcept;

    /** [audio] The length of the next sub-block of at most n samples at startSample,
        shortened so that an unsmoothed stepped LFO changes value at its start. */
    int steppedLfoCut (int n, int startSample) const noexcept;

    /** [audio] What the LFOs read of the voice for a step or a cut now. */
    VoiceLfos::Inputs lfoInputs() const noexcept
    {
        return { params, engine, matrix, sampleRate, lfoRateScale, timeSinceStart, setupSerial };
    }

    /** [audio] Re-reads the key and velocity windows of the key-mapped sources: once per
        block the voice renders, before its first sub-block. */
    void updateKeyMap() noexcept;

    /** [audio] The per-voice offsets of the voice-control settings. */
    void applyVoiceCtl() noexcept;

    /** [audio] The amplitude and filter envelope settings of the sub-block. */
    void updateEnvelopeSettings() noexcept;

    /** [audio] Renders one sub-block (1..32 samples) into the output and the bus buffers. */
    void renderSubBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept;

    //==============================================================================
    // Oscillators

    /** What Osc A, Osc B and Osc C play during the current sub-block. */
    std::array<OscRenderSettings, 3> oscSettings;

    /** Scratch of the oscillator render: the per-unison-voice warp parameters and FM depths
        of the sample being rendered, kept here so that no sample builds them on the stack. */
    struct OscScratch
    {
        struct SlotScratch
        {
            std::array<WarpParams, VoiceOscillator::maxUnison> params;
            std::array<double, VoiceOscillator::maxUnison> fmDepth {};
        };
        std::array<SlotScratch, 2> slots;
    };
    OscScratch oscScratch;

    /** [audio] Reads oscillator oscIndex's parameters (0..2 for Osc A, B, C) for one
        sub-block into s: source, level, pan, pitch, unison voices with their detune, pans
        and gains, band-limited levels, and the sample loop. fmAmount (0..1) is the FM depth
        the oscillator receives; it only widens the band-limiting. An oscillator that is off
        or outside its key map is marked inactive and its mono output is cleared. */
    void setupOscillator (int oscIndex, OscRenderSettings& s, float fmAmount) noexcept;

    /** [audio] The sample-based part of setupOscillator: the source, root pitch, loop
        bounds, zone envelope and the granular and spectral settings. */
    void setupSampleSource (int oscIndex, OscRenderSettings& s) noexcept;

    /** [audio] The sample of the multisample zone that the note and velocity select, chosen
        once per note and multisample; null when there is none. */
    const SampleData* multisampleZoneSample (int oscIndex) noexcept;

    /** [audio] One output sample (left, right) of an active oscillator, with fmInput the
        phase modulation in cycles from the other oscillator. Sets its mono output, the
        FM, AM, ring and warp source of the other sources. */
    void renderOscillatorSample (int oscIndex, const OscRenderSettings& s, float fmInput,
                                 float& left, float& right) noexcept;

    /** [audio] True when oscillator oscIndex may render a whole sub-block at once: a
        wavetable whose warps read no source or only its own output. */
    bool oscillatorRendersAsBlock (int oscIndex, const OscRenderSettings& s) const noexcept;

    /** [audio] numSamples output samples of such an oscillator with no FM input, exactly as
        that many calls of renderOscillatorSample would give them, into left, right and mono
        (its output for the other sources). */
    void renderOscillatorBlock (int oscIndex, const OscRenderSettings& s, int numSamples,
                                float* left, float* right, float* mono) noexcept;

    /** [audio] The oversampling factor 1, 2, 4 or 8 of a wavetable oscillator: the engine's
        quality factor, doubled when either warp slot holds a shaper. */
    int oscOversampling (const OscRenderSettings& s) const noexcept;

    /** [audio] The current value of the source that warp mode `mode` of oscillator
        oscIndex reads; 0 for modes without a source. */
    float warpSourceValue (int oscIndex, int mode) const noexcept;

    /** [audio] One sample step of a multisample zone envelope; its level 0..1. */
    float stepZoneEnvelope (int oscIndex, const OscRenderSettings& s) noexcept;

    /** Per oscillator: the grains and the output warps of the sample-based types. */
    std::array<SampleSourceState, 3> sampleSources;

    /** [audio] The note start of oscillator oscIndex's grains (and, on an idle voice, of its
        output delay lines and bass filter). */
    void startSampleSource (int oscIndex) noexcept;

    /** [audio] One output sample of a Sample, Multisample or Granular oscillator: the unison
        sample player with its bass filter, or the grains with the warps on their output.
        amount1, amount2 are the smoothed warp amounts and source1, source2 the warp sources
        of this sample. Sets the oscillator's mono output. */
    void renderSampleSource (int oscIndex, const OscRenderSettings& s, float amount1, float amount2,
                             float source1, float source2, float& left, float& right) noexcept;

    /** The spectral oscillators' transform engine: the engine's shared one, or this voice's
        own when the engine has none (built with the voice then). */
    std::unique_ptr<SpectralTransform> ownSpectralTransform;
    SpectralTransform& spectralTransform() const noexcept;

    /** The resynthesis state of each oscillator slot when it plays type Spectral. */
    std::array<SpectralOscillator, 3> spectral;

    /** [audio] One output sample of a Spectral oscillator: the resynthesis, then the warps
        that act on its output. amount1, amount2 are the smoothed warp amounts and source1,
        source2 the warp sources of this sample. */
    void renderSpectralSample (int oscIndex, const OscRenderSettings& s, float amount1, float amount2,
                               float source1, float source2, float& left, float& right) noexcept;

    //==============================================================================
    // Noise and geiger

    /** The noise source and its geiger clicks; draw on this voice's random numbers. */
    VoiceNoise noise;

private:
    const VoiceParamRefs& params;
    const EngineState& engine;

    juce::Random random;
    uint32_t xorshift = 0x9E3779B9u;
    int blockStart = 0;

    // The last results of the modulation step's dearer functions, by their inputs
    UnaryMemo rateRatioMemo, ctlCutoffMemo, ctlEnvTimeMemo;

    // The last results of the oscillator set-up's dearer functions, by their inputs: the
    // frequency ratio of the pitch (Osc A, B, C and the sub), and the cosine and sine of
    // each unison voice's pan angle. A held note asks the same of them every sub-block.
    using PitchMemo = BasicUnaryMemo<double>;
    std::array<PitchMemo, 3> oscPitchMemos;
    struct CosSin
    {
        float cos, sin;
    };
    std::array<std::array<BasicUnaryMemo<float, CosSin>, VoiceOscillator::maxUnison>, 3> unisonPanMemos;
    std::array<PitchMemo, 3> bassTanMemos;  ///< the unison bass filter's tangent

    /** What an oscillator's last unison stack was made from, and what of it the rest of
        the set-up reads: its settings keep the stack itself. */
    struct UnisonMemo
    {
        struct Inputs
        {
            int voices, mode, stack;
            float detune, range, width, blend, pan, posSpread, warp1Spread, warp2Spread;
        };
        struct LevelInputs
        {
            double baseFrequency, sampleRate, widening;
        };
        static_assert (sizeof (Inputs) == 11 * 4 && sizeof (LevelInputs) == 3 * 8, "compared as bytes: no padding");

        Inputs inputs {};
        LevelInputs levelInputs {};
        float weightSquares = 0.0f, centreWeight = 0.0f;
        bool valid = false;        ///< the voice's own settings hold the stack of `inputs`
        bool levelsValid = false;  ///< and the increments and levels of `levelInputs`
    };
    std::array<UnisonMemo, 3> unisonMemos;

    /** [audio] The unison stack of s.voices voices from its inputs: ratios, spreads,
        position and warp offsets, gains and the oscillator's own pan gains. */
    void makeUnisonStack (OscRenderSettings& s, UnisonMemo& memo, const UnisonMemo::Inputs& inputs,
                          std::array<BasicUnaryMemo<float, CosSin>, VoiceOscillator::maxUnison>& panMemos) noexcept;

    // Amplitude-envelope settings of the sub-block
    float ampA = 0, ampH = 0, ampD = 0, ampS = 1, ampR = 0.005f, ampAC = 0, ampDC = 0, ampRC = 0;

    // Render core
    float fltCutoffMemory = 1000.0f;

    struct FilterLane
    {
        MultiFilter filter;
        float cutoffMemory = 1000.0f;
        int counter = 0;
        int drawVersion = -1;
        std::array<float, 1024> history {};   ///< the last outputs (mean of both channels)
        /** Running count of the samples the filter processed; the next output goes to & 1023.
            It must move with every sample the filter runs: a note start that finds it where
            the last reset left it skips the reset (filterRunAtReset). */
        uint32_t historyWrite = 0;
    };
    std::array<FilterLane, 2> filters;
    bool cutoffRampsPrimed = false;

    /** The gain of the kill fade-out and of the note-start fade-in at sample c of a fade of
        length samples. [any] */
    static int killFadeLength (double rate) noexcept   { return juce::jmax ((int) (0.003 * rate), 1); }
    static int fadeInFadeLength (double rate) noexcept { return juce::jmax ((int) (0.0005 * rate), 1); }
    static float killFadeGain (int c, int length) noexcept
    {
        return 0.5f + 0.5f * std::cos (juce::MathConstants<float>::pi * (float) c / (float) length);
    }
    static float fadeInGain (int c, int length) noexcept
    {
        return 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * (float) c / (float) length);
    }
    /** Both fades' gains, sample by sample, at the rate of the last prepare: a chord that
        steals voices runs both fades in many voices at once. The gains depend only on the
        fade's length, so every voice reads one shared copy (see `prepare`). */
    std::span<const float> killFadeGains, fadeInGains;

    SvfCoefficients globalFilter;
    float globalCutoffBase = -1.0f, globalCutoffExponent = 0.0f, globalResonance = -1.0f; ///< what the coefficients were made from
    float globalOnSmoother = -1.0f;

    int fadeInCounter = noFadeIn;
    int quietSamples = 0;
    float voiceGain = -1.0f;

    /** [audio] x moved by destination d's non-zero modulation sum. */
    float applyModulation (float x, int d) const noexcept;

    void startGlide() noexcept;
    /** [audio] For the plain path's note start: every reset the note start could skip, as
        state that was touched, runs. */
    [[gnu::cold, gnu::noinline]] void markAllTouched() noexcept;
    float curveVelocity (float v) const noexcept;
    void filterEnvelopeOn() noexcept;
    void startOscillators() noexcept;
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
    uint32_t setupSerial = 0;        ///< odd inside renderNextBlock: bumped on entry and on exit
    uint32_t modulationSerial = 0;   ///< setupSerial at the last modulation step
    bool modulationKept = false;     ///< the last step's sums, pitches and time scale equal the step before's, in one call
    uint32_t matrixIdleSerial = 0;  ///< setupSerial of the call in which no slot writes a sum
    float keptGlidePitch = 0.0f, keptExpressionPitch = 0.0f, keptEnvModRatio = 0.0f;
    std::array<uint32_t, 3> oscSetupSerial {};  ///< setupSerial of each oscillator's kept set-up, 0 = none
    std::array<bool, 3> oscSetupIdle {};        ///< the kept set-up is of an oscillator that is off
    uint32_t envelopeSetupSerial = 0;           ///< setupSerial of the kept envelope settings
    uint32_t voiceCtlSerial = 0;                ///< setupSerial of the kept voice-control offsets
    uint32_t fixedSourcesSerial = 0;            ///< setupSerial of the fixed sources, 0 when a slot moves a macro

    /** What each voice filter read in the last sub-block: its switch, inputs, output and
        type, its modulated settings, its pan gains and its cutoff before the ramp. */
    struct FilterReads
    {
        bool on = false;
        int inputs = 0, out = 0, type = 0;
        float mix = 1.0f, level = 1.0f, send1 = 0.0f, send2 = 0.0f, panLeft = 1.0f, panRight = 1.0f;
        float cutoff = 1000.0f, resonance = 0.0f, drive = 0.0f, var = 0.0f;
    };
    std::array<FilterReads, 2> filterReads;
    uint32_t filterReadsSerial = 0;  ///< setupSerial of filterReads

    /** The filters' part of the mix set-up of the last sub-block (renderSubBlock), kept
        with the mixer's strip plan (see VoiceMix::keepPlan). */
    VoiceMixPlan mixPlan;

    // Sub-block set-up that holds still over a call of renderNextBlock. With no LFO read,
    // the LFOs clear their sources once per call (see VoiceLfos). The filter envelope,
    // once it stands still, is not stepped again in the call while its settings are those it
    // stood still with. Level ramps that reached their targets stay at them while the mix plan
    // holds, as silent noise and geiger keep their set-up then (VoiceNoise and VoiceMix keep
    // that). A sub-block that went from its one oscillator straight to the output lets the
    // next one, with all of that kept, run only the oscillator, the envelopes and the output
    // pass.
    uint32_t filterEnvStillSerial = 0;  ///< setupSerial the filter envelope was seen standing still at, 0 for none
    float filterEnvStillValue = 0.0f;
    juce::ADSR::Parameters filterEnvStillSettings;

    /** [audio] The kill fade-out and the note-start fade-in over the amplitude envelope's
        levels w[first..end), moving their counters. */
    void fadeAmpLane (float* w, int first, int end, int killLength, const float* killGains, int fadeInLength,
                      const float* fadeInGainTable) noexcept;

    /** [audio] One oscillator's sub-block (oscL, oscR) straight to the output: the amplitude
        envelope and its fades, the mixer's output pass (the scope with it) and the filter
        envelope. */
    void renderSoleWhole (int sole, const float* oscL, const float* oscR, float* outL, float* outR, int n) noexcept;
    /** [audio] The filter envelope over env[first..end), filled only when `fill`. */
    void stepFilterEnvelopeLane (float* env, int first, int end, bool fill) noexcept;
    /** [audio] The end of a sub-block: the output marked as written, and the voice ended
        once its envelopes have ended and it has gone quiet or its tail has run out. */
    void finishSubBlock (juce::AudioBuffer<float>& output, int n) noexcept;

    /** The key tracking's power of two of each filter, by its inputs. */
    std::array<UnaryMemo, 2> filterKeyMemos;

    /** The power of two of each sample-based oscillator's root pitch, by its inputs. */
    std::array<PitchMemo, 3> rootPitchMemos;

    // The modulation envelopes no slot reads. Their levels reach nothing in the voice, so
    // their steps are only logged, as runs of equal steps, with the settings they were taken
    // with; catchUpSkippedEnvelopes replays them. The log is replayed before the settings a
    // logged envelope reads move, before an envelope is read again and when it is full.
    struct SkippedEnvelopeArgs
    {
        float attack, hold, decay, sustain, release, attackCurve, decayCurve, releaseCurve;
    };
    uint32_t envelopesUnread = 0;                ///< bit j: no slot reads modulation envelope j (this call)
    uint32_t envelopesUnreadSerial = 0;          ///< setupSerial the mask was made at
    uint32_t envelopesLogged = 0;                ///< the envelopes the log holds steps of, from its start
    uint32_t envelopesMoving = 0;                ///< those of them that were in Attack, Hold, Decay or Release
    float skippedTimeScale = 0.0f;               ///< the envelope time scale the logged steps were checked at
    bool skippedCheckShared = false;             ///< ... and they were the block's shared settings then,
    /** Those of the logged envelopes whose note start (an attack from 0) the log holds too:
        their state is still the last note's until the replay starts them. Set only by a
        note start; 15 bits, in the room the flag before leaves. */
    uint16_t envelopesStarting = 0;
    uint32_t skippedCheckCount = 0;              ///< at this envelopeSettingsCount
    bool skippedZeroStart = false;               ///< the log holds only a note start's step of no time
    /** The envelopes whose skippedArgs hold what the block's shared settings at
        skippedCheckCount give at skippedTimeScale, while skippedCheckShared: a log start
        with the same finds them there. 15 bits, in the room the flag before leaves. */
    uint16_t skippedArgsShared = 0;
    std::array<SkippedEnvelopeArgs, 15> skippedArgs {};  ///< Sustain: only the sustain level; Idle: none
    static constexpr int maxSkippedRuns = 8;
    static constexpr int maxSkippedRunSteps = 1 << 30;
    std::array<double, maxSkippedRuns> skippedRunDt {};
    std::array<int, maxSkippedRuns> skippedRunSteps {};
    int skippedRuns = 0;

    /** Lane k's historyWrite when its filter was last reset: while the two are equal the
        filter has not run since and holds what a reset leaves, so a note start skips the
        reset. Kept last, where it moves none of the fields before it. */
    std::array<uint32_t, 2> filterRunAtReset {};


    /** [audio] The settings modulation envelope j steps with now, as stepEnvelope takes them. */
    /** [audio] Whether one more step of dt joins the log's last run: a run of the same
        step, far from its count's end. */
    bool lastSkippedRunTakes (double dt) const noexcept
    {
        return skippedRuns > 0 && std::bit_cast<uint64_t> (skippedRunDt[(size_t) skippedRuns - 1]) == std::bit_cast<uint64_t> (dt)
               && skippedRunSteps[(size_t) skippedRuns - 1] < maxSkippedRunSteps;
    }

    // The next three are defined beside the modulation step, their only caller.
    [[gnu::always_inline]] inline SkippedEnvelopeArgs envelopeArgs (size_t j, bool shared, double tempo, float timeScale) const noexcept;
    SkippedEnvelopeArgs modulatedEnvelopeArgs (size_t j, double tempo, float timeScale) const noexcept;
    static inline SkippedEnvelopeArgs scaledEnvelopeArgs (const EnvelopeSettings& settings, float timeScale) noexcept;

    /** [audio] Bit j: no slot of the matrix reads modulation envelope j. */
    uint32_t envelopesNoSlotReads() const noexcept;

    /** [audio] Bit j: a note start now would only log modulation envelope j's start, as no
        slot reads it and it starts from silence rather than from its level. */
    uint32_t envelopesStartingLogged() const noexcept;

    /** [audio] Whether a logged envelope would now step with other settings than its log's. */
    bool skippedSettingsMoved (bool shared, double tempo, float timeScale) const noexcept;
    /** [audio] Whether the log was checked against the block's shared settings as they are
        now, at this time scale, and these are the shared settings again. */
    bool sameSharedArgs (bool shared, float timeScale) const noexcept;

    /** [audio] True inside renderNextBlock when the set-up made at `serial` still holds:
        made in this call, and the modulation step since changed nothing it reads. */
    bool setupKept (uint32_t serial) const noexcept { return modulationKept && serial == setupSerial && (serial & 1u) != 0; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthVoice)
};
