#pragma once

#include "engine/ParamRef.h"
#include "engine/mod/UnaryMemo.h"
#include "engine/osc/SampleSourceState.h"
#include "engine/osc/SpectralOscillator.h"
#include "engine/tables/WarpParams.h"
#include "engine/voice/OscRenderSettings.h"
#include "engine/voice/VoiceMatrix.h"
#include "engine/voice/VoiceOscillator.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>

struct EngineState;
struct SampleData;
struct VoiceParamRefs;

/** The three oscillators of one voice (Osc A, B and C): their running state, what each plays
    during the current sub-block, their sample-based and spectral sources, and the set-up and
    renders that make them sound. Owned by its SynthVoice, built with the voice's parameter
    cache, engine state and modulation sums, which it only reads; used on the audio thread
    only, and never allocates after construction.

    The voice starts the oscillators with each note (start), sets them up once per sub-block
    (setup), asks how they render for the mix (spanNeeds) and renders them a sub-block at a
    time where they allow it (renderBlocks) or sample by sample inside the mix's spans, with
    the FM and AM between them (renderSpan); their strips are the mixer's. What the set-up reads of the voice besides the parameters comes in
    through SetupInputs; the warps' reads of the voice's other sources (the sub, the noise,
    the filters) go through the WarpSources it was built with.

    What it keeps across sub-blocks: each oscillator's phases, smoothers, decimator rings,
    warp, grain and spectral state (until the next start), and the last results of the
    set-up's dearer functions by their inputs (pitch ratios, pan angles, the unison stack and
    its table levels, the bass filter's tangent, the root pitch). A sub-block keeps an
    oscillator's whole set-up when it was made in the same call of the voice's render and
    either the oscillator is off or the voice's modulation step changed nothing since; a new
    call, a modulation step that moved something or the voice's plain path makes it again.
*/
class VoiceOscBank
{
public:
    static constexpr int numOscillators = 3;
    static constexpr int maxSubBlock = 32;

    using PitchMemo = BasicUnaryMemo<double>;
    struct CosSin
    {
        float cos, sin;
    };

    /** Where the voice keeps the other sources' last outputs that the warps read sample by
        sample. The references must outlive the bank. */
    struct WarpSources
    {
        const float& noise;
        const float& sub;
        const std::array<float, 2>& filters;
    };

    /** What the set-up takes from the voice besides the parameters, once per sub-block. The
        key map and voice-control arrays list Sub, A, B, C, Noise. */
    struct SetupInputs
    {
        uint32_t serial = 0;          ///< the voice's set-up serial: odd inside its render call
        bool modulationKept = false;  ///< the voice's last modulation step changed nothing it reads
        double sampleRate = 44100.0;
        int note = 60;
        float velocity = 0.0f;        ///< 0..1
        float curvedVelocity = 0.0f;  ///< 0..1, through the velocity curve
        bool released = false;
        float glidePitch = 60.0f;     ///< the note's pitch on its glide, semitones
        float pitchOffset = 0.0f;     ///< bend, MPE bend and expression pitch, semitones
        float tuning = 0.0f;          ///< the tuning's offset at the glide pitch, semitones
        int64_t noteStamp = 0;        ///< the voice's note
        std::array<bool, 5> keyEnabled {}, keyWarpOut {}, ctlTargets {};
        std::array<float, 5> keyTranspose {};
        float ctlPan = 0.0f, ctlPitch = 0.0f;  ///< the voice-control offsets
        std::array<float, 3> fmDepths {};      ///< the FM depth (0..1) each oscillator receives
    };

    /** One oscillator's output over a sub-block: left, right and mono (its output for the
        other sources). */
    struct OscLanes
    {
        std::array<float, maxSubBlock> left, right, mono;
    };
    using BankLanes = std::array<OscLanes, numOscillators>;

    /** The depths the oscillators modulate each other at for a sub-block, each 0..1: B into
        A's phase (fmAmount), A into B's (fmAB) and B into A's amplitude (amBA). */
    struct CrossMod
    {
        float fmAmount = 0.0f, fmAB = 0.0f, amBA = 0.0f;
    };

    /** How the oscillators render a sub-block for the mix (see spanNeeds). */
    struct SpanNeeds
    {
        bool blocks = false;        ///< each renders the whole sub-block ahead of the mix, in one pass
        bool warpsReadMix = false;  ///< rendered sample by sample, one's warp reads the sub, the noise or a filter
    };

    /** Scratch of the render: the per-unison-voice warp parameters and FM depths of the
        sample being rendered, kept here so that no sample builds them on the stack. */
    struct OscScratch
    {
        struct SlotScratch
        {
            std::array<WarpParams, VoiceOscillator::maxUnison> params;
            std::array<double, VoiceOscillator::maxUnison> fmDepth {};
        };
        std::array<SlotScratch, 2> slots;
    };

    /** A bank that reads the voice's parameter cache, engine state and modulation sums and
        draws on its generator, all of which must outlive it. Allocates (its own spectral
        transform when the engine lends none). */
    VoiceOscBank (const VoiceParamRefs& parameters, const EngineState& engineState, const VoiceMatrix& modulation,
                  juce::Random& voiceRandom, WarpSources warpSources);
    ~VoiceOscBank();

    //==============================================================================
    // Life-cycle and set-up

    /** [message] Sets the 20 ms glides of the table positions and warp amounts for the rate
        and puts them at their targets; called while audio is stopped. */
    void prepare (double newSampleRate) noexcept;

    /** [audio] The note start: start phases, unison and warp state, slices, playheads and the
        spectral resynthesis of every oscillator, drawn from the voice's generator. */
    void start (int note, float velocity, int64_t startStamp) noexcept;

    /** [audio] The next start begins from silence, as on an idle voice: phases, rings and
        the output warps start afresh rather than carry on. */
    void startFromSilence() noexcept
    {
        for (auto& o : osc)
            o.reset = true;
    }

    /** [audio] Ends the multisample zone envelopes at once, for a note stop without a tail. */
    void cutZoneEnvelopes() noexcept
    {
        for (auto& o : osc)
        {
            o.zoneEnv.stage = 0;
            o.zoneEnv.time = 0.0;
        }
    }

    /** [audio] Releases the multisample zone envelopes that run, for a note stop. */
    void releaseZoneEnvelopes() noexcept
    {
        for (auto& o : osc)
        {
            auto& z = o.zoneEnv;
            if (z.stage != 0)
            {
                z.releaseLevel = z.level;
                z.stage = 5;
                z.time = 0.0;
            }
        }
    }

    /** [audio] The note start of oscillator oscIndex's grains (and, on an idle voice, of its
        output delay lines and bass filter). */
    void startSampleSource (int oscIndex) noexcept;

    /** [audio] Clears the multisample zone envelopes, at the end of a note start. */
    void clearZoneEnvelopes() noexcept
    {
        for (auto& o : osc)
            o.zoneEnv = {};
    }

    /** [audio] For the voice's plain path: the next start resets every oscillator's state as
        if it had been touched. */
    void markTouched() noexcept
    {
        for (auto& o : osc)
            o.unisonStateStale = o.warpsTouched = o.grainsTouched = o.outputWarpsTouched = true;
    }

    /** [audio] Whether a sub-block of the call `serial` (odd inside a call), after a
        modulation step that changed nothing when modulationKept, needs the set-up: false
        while every oscillator's kept set-up holds (see the class comment), so that the
        voice need not even gather the inputs. */
    bool setupDue (uint32_t serial, bool modulationKept) const noexcept
    {
        for (size_t k = 0; k < oscSetupSerial.size(); ++k)
            if (! keeps (k, serial, modulationKept))
                return true;
        return false;
    }

    /** [audio] The set-up of one sub-block: sets up again each oscillator whose kept set-up
        no longer holds (see the class comment). True when any was set up again. */
    bool setup (const SetupInputs& in) noexcept;

    /** [audio] Reads oscillator oscIndex's parameters (0..2 for Osc A, B, C) for one
        sub-block into s: source, level, pan, pitch, unison voices with their detune, pans
        and gains, band-limited levels, and the sample loop. fmAmount (0..1) is the FM depth
        the oscillator receives; it only widens the band-limiting. An oscillator that is off
        or outside its key map is marked inactive and its mono output is cleared. Only s
        that is the oscillator's own settings is kept for later sub-blocks. */
    void setupOscillator (const SetupInputs& in, int oscIndex, OscRenderSettings& s, float fmAmount) noexcept;

    /** [audio] True when every oscillator's set-up was made at `serial`. */
    bool allSetUpAt (uint32_t serial) const noexcept
    {
        return oscSetupSerial[0] == serial && oscSetupSerial[1] == serial && oscSetupSerial[2] == serial;
    }

    /** [message] Commits the memory oscillator `slot` (0..2) writes as a Spectral oscillator. */
    void commitSpectralPages (size_t slot) noexcept { spectral[slot].commitPages(); }
    /** [message] The same for the delay lines of oscillator `slot`'s output warps. */
    void commitOutputWarpPages (size_t slot) noexcept { sampleSources[slot].outputWarps.commitLines(); }

    //==============================================================================
    // Processing

    /** [audio] One output sample (left, right) of an active oscillator, with fmInput the
        phase modulation in cycles from the other oscillator. Sets its mono output, the
        FM, AM, ring and warp source of the other sources. */
    void renderOscillatorSample (int oscIndex, const OscRenderSettings& s, float fmInput, float& left, float& right) noexcept;

    /** [audio] True when oscillator oscIndex may render a whole sub-block at once: a
        wavetable whose warps read no source or only its own output. */
    bool oscillatorRendersAsBlock (int oscIndex, const OscRenderSettings& s) const noexcept;

    /** [audio] numSamples (at most maxSubBlock) output samples of such an oscillator with no
        FM input, exactly as that many calls of renderOscillatorSample would give them, into
        left, right and mono (its output for the other sources). */
    void renderOscillatorBlock (int oscIndex, const OscRenderSettings& s, int numSamples, float* left, float* right,
                                float* mono) noexcept;

    /** [audio] How the sounding oscillators render this sub-block for the mix: ahead of it,
        each in one pass, with no FM between them (fmAmount: B into A, fmAB: A into B), each
        one able to (oscillatorRendersAsBlock) and not on the plain path; and when not, whether
        a warp of one reads the sub, the noise or a filter output of the sample before, which
        the mix then has to give it one sample at a time. */
    SpanNeeds spanNeeds (float fmAmount, float fmAB) const noexcept;

    /** [audio] The sounding oscillators' whole sub-block of n samples into lanes, B, A, then
        C, each in one pass: only when spanNeeds gave blocks. */
    void renderBlocks (int n, BankLanes& lanes) noexcept
    {
        for (size_t k : { (size_t) 1, (size_t) 0, (size_t) 2 })
            if (oscSettings[k].active)
                renderOscillatorBlock ((int) k, oscSettings[k], n, lanes[k].left.data(), lanes[k].right.data(), lanes[k].mono.data());
    }

    /** [audio] The oscillators' part of a span first..end of the mix, into lanes: unless the
        sub-block's blocks hold them already (blocks), B, A and C sample by sample, B taking
        A's previous sample as FM and A taking B's current one; then A amplitude-modulated by
        B, whose output comes from the lanes when it was rendered into them. */
    [[gnu::always_inline]] void renderSpan (const CrossMod& mod, bool blocks, BankLanes& lanes, int first, int end) noexcept
    {
        const auto fmAmount = mod.fmAmount, fmAB = mod.fmAB, amBA = mod.amBA;
        const auto aOn = oscSettings[0].active, bOn = oscSettings[1].active, cOn = oscSettings[2].active;
        if (! blocks)
        {
            for (int i = first; i < end; ++i)
            {
                const auto at = (size_t) i;
                if (bOn)
                    renderOscillatorSample (1, oscSettings[1], fmAB > 0.0f ? 2.0f * fmAB * lastOutput (0) : 0.0f, lanes[1].left[at],
                                            lanes[1].right[at]);
                if (aOn)
                    renderOscillatorSample (0, oscSettings[0], fmAmount > 0.0f ? 2.0f * fmAmount * lastOutput (1) : 0.0f,
                                            lanes[0].left[at], lanes[0].right[at]);
                if (cOn)
                    renderOscillatorSample (2, oscSettings[2], 0.0f, lanes[2].left[at], lanes[2].right[at]);
                lanes[1].mono[at] = lastOutput (1);
            }
        }

        auto& a = lanes[0];
        const auto& b = lanes[1];
        if (aOn && amBA > 0.0f)
        {
            const auto bFromBlock = ! blocks || bOn;
            for (int i = first; i < end; ++i)
            {
                const auto bOut = bFromBlock ? b.mono[(size_t) i] : lastOutput (1);
                const auto am = (1.0f - amBA) + amBA * (0.5f + 0.5f * bOut);
                a.left[(size_t) i] *= am;
                a.right[(size_t) i] *= am;
            }
        }
    }

    /** [audio] The current value of the source that warp mode `mode` of oscillator
        oscIndex reads; 0 for modes without a source. */
    float warpSourceValue (int oscIndex, int mode) const noexcept;

    /** [audio] One sample step of a multisample zone envelope; its level 0..1. */
    float stepZoneEnvelope (int oscIndex, const OscRenderSettings& s) noexcept;

    //==============================================================================
    // Getters

    /** [audio] What the oscillators play during the current sub-block. */
    std::array<OscRenderSettings, 3>& settings() noexcept { return oscSettings; }
    const std::array<OscRenderSettings, 3>& settings() const noexcept { return oscSettings; }

    /** [audio] Oscillator i's (0..2) running state. */
    VoiceOscillator& oscillator (size_t i) noexcept { return osc[i]; }
    const VoiceOscillator& oscillator (size_t i) const noexcept { return osc[i]; }

    /** [audio] Whether a multisample zone envelope still runs: the voice lives on while one does. */
    bool zoneEnvelopesRun() const noexcept
    {
        auto running = false;
        for (const auto& o : osc)
            running = running || (o.zoneEnvOn && o.zoneEnv.started && o.zoneEnv.stage != 0);
        return running;
    }

    /** [audio] Oscillator i's last mono output. */
    float lastOutput (size_t i) const noexcept { return osc[i].lastOutput; }

    /** [audio] Oscillator i's grains and output warps. */
    const SampleSourceState& sampleSource (size_t i) const noexcept { return sampleSources[i]; }

    /** [audio] Oscillator i's resynthesis state. */
    const SpectralOscillator& spectralOscillator (size_t i) const noexcept { return spectral[i]; }

    /** [audio] The oversampling factor 1, 2, 4 or 8 of a wavetable oscillator: the engine's
        quality factor, doubled when either warp slot holds a shaper. */
    int oscOversampling (const OscRenderSettings& s) const noexcept;

    /** [audio] Asks the cache for what a note start reads and writes. Changes nothing. */
    void prefetchNoteStart() const noexcept;
    /** [audio] Asks the cache for the settings, memos and ring primes the first block after
        a note start reads. Changes nothing. */
    void prefetchFirstRender() const noexcept;

private:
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
        bool valid = false;        ///< the bank's own settings hold the stack of `inputs`
        bool levelsValid = false;  ///< and the increments and levels of `levelInputs`
    };
    using PanMemos = std::array<BasicUnaryMemo<float, CosSin>, VoiceOscillator::maxUnison>;

    /** A parameter read through the voice's modulation sums, as the voice reads it. */
    [[gnu::always_inline]] float modulated (const ParamRef& ref) const noexcept { return matrix.read (ref, engine); }

    /** The frequency in Hz of the note with offsetSemitones, its power of two kept in memo. */
    double noteFrequencyHz (const SetupInputs& in, float offsetSemitones, PitchMemo& memo) const noexcept;

    /** Whether oscillator k's kept set-up holds in a sub-block of the call `serial`. */
    bool keeps (size_t k, uint32_t serial, bool modulationKept) const noexcept
    {
        return oscSetupSerial[k] == serial && (serial & 1u) != 0 && (oscSetupIdle[k] || modulationKept);
    }

    /** Keeps what the renders read of the inputs: the rate, the release and the note. */
    void takeInputs (const SetupInputs& in) noexcept
    {
        sampleRate = in.sampleRate;
        released = in.released;
        noteStamp = in.noteStamp;
    }

    /** [audio] The sample-based part of setupOscillator: the source, root pitch, loop
        bounds, zone envelope and the granular and spectral settings. */
    void setupSampleSource (const SetupInputs& in, int oscIndex, OscRenderSettings& s) noexcept;

    /** [audio] The sample of the multisample zone that the note and velocity select, chosen
        once per note and multisample; null when there is none. */
    const SampleData* multisampleZoneSample (const SetupInputs& in, int oscIndex) noexcept;

    /** [audio] The unison stack of s.voices voices from its inputs: ratios, spreads,
        position and warp offsets, gains and the oscillator's own pan gains. */
    void makeUnisonStack (OscRenderSettings& s, UnisonMemo& memo, const UnisonMemo::Inputs& inputs, PanMemos& panMemos) noexcept;

    /** [audio] One output sample of a Sample, Multisample or Granular oscillator: the unison
        sample player with its bass filter, or the grains with the warps on their output.
        amount1, amount2 are the smoothed warp amounts and source1, source2 the warp sources
        of this sample. Sets the oscillator's mono output. */
    void renderSampleSource (int oscIndex, const OscRenderSettings& s, float amount1, float amount2, float source1, float source2,
                             float& left, float& right) noexcept;

    /** [audio] One output sample of a Spectral oscillator: the resynthesis, then the warps
        that act on its output. */
    void renderSpectralSample (int oscIndex, const OscRenderSettings& s, float amount1, float amount2, float source1, float source2,
                               float& left, float& right) noexcept;

    /** The spectral oscillators' transform engine: the engine's shared one, or the bank's
        own when the engine has none. */
    SpectralTransform& spectralTransform() const noexcept;

    std::array<VoiceOscillator, 3> osc;
    std::array<OscRenderSettings, 3> oscSettings;
    OscScratch oscScratch;
    std::array<SampleSourceState, 3> sampleSources;  ///< the grains and the output warps of the sample-based types
    std::unique_ptr<SpectralTransform> ownSpectralTransform;
    std::array<SpectralOscillator, 3> spectral;       ///< the resynthesis state of each slot when it plays Spectral

    // The last results of the set-up's dearer functions, by their inputs: the frequency ratio
    // of each pitch, the cosine and sine of each unison voice's pan angle, the unison bass
    // filter's tangent and each sample-based oscillator's root pitch. A held note asks the
    // same of them every sub-block.
    std::array<PitchMemo, 3> oscPitchMemos;
    std::array<PanMemos, 3> unisonPanMemos;
    std::array<PitchMemo, 3> bassTanMemos;
    std::array<UnisonMemo, 3> unisonMemos;
    std::array<PitchMemo, 3> rootPitchMemos;

    std::array<uint32_t, 3> oscSetupSerial {};  ///< the voice's set-up serial of each kept set-up, 0 = none
    std::array<bool, 3> oscSetupIdle {};       ///< the kept set-up is of an oscillator that is off

    double sampleRate = 44100.0;  ///< of the last set-up
    bool released = false;        ///< ... and whether the note was released then
    int64_t noteStamp = 0;        ///< ... and the note it played

    const VoiceParamRefs& params;
    const EngineState& engine;
    const VoiceMatrix& matrix;
    juce::Random& random;
    const WarpSources sources;

    JUCE_DECLARE_NON_COPYABLE (VoiceOscBank)
};
