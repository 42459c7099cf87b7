#pragma once

#include "engine/EngineState.h"
#include "engine/ParamRef.h"
#include "engine/VoicePath.h"
#include "engine/VoiceParamRefs.h"
#include "engine/mod/Envelope.h"
#include "engine/mod/EnvelopeSettings.h"
#include "engine/voice/VoiceMatrix.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

/** The envelopes of one voice: the amplitude envelope with its kill fade-out and note-start
    fade-in, and the 15 modulation envelopes, whose levels are sources 15..29 of the voice's
    matrix. Owned by the voice (or by a test, with parameters and an engine state of its own);
    used on the audio thread only, and never allocates after prepare.

    Once per sub-block the voice's modulation step steps the modulation envelopes (step), and
    its render sets up the amplitude settings (setupAmp) and runs the amplitude envelope
    sample by sample over the sub-block's spans (ampLane). The voice's note events start,
    release, cut and retrigger them.

    Kept across sub-blocks:
    - the amplitude settings (times already scaled by the voice's envelope time scale), with
      the set-up serial they were made at: inside one call of the voice's render, while the
      modulation step changes nothing they read, the next set-up keeps them;
    - the fade-in's sample count (the kill fade's is the voice's own, beside what the voice
      allocator reads) and the fade gain tables of the last prepare's rate;
    - the log of the modulation envelopes no slot reads. Their levels reach nothing in the
      voice, so their steps are only logged, as runs of equal steps (at most 8), with the
      settings they were taken with (all eight for an envelope in Attack, Hold, Decay or
      Release, the sustain level alone in Sustain, none in Idle); catchUp replays them.
      Which envelopes are unread is found at the first step of each call of the voice's
      render (the slots hold still over a call). Outside a call every envelope steps, but
      for a note start's step of no time, whose log goes on into the call that follows
      (that step gives way to the call's first). A note start's attack from silence of an
      unread envelope is logged too: its state stays the last note's until a replay starts
      it. The log is replayed:
      - when the set of unread envelopes changes, and at the first step of every call while
        a logged envelope is moving (on its way to Sustain or Idle, after which its steps
        need only the sustain level or nothing), but for the call after a note start;
      - before an envelope whose note start is only logged is stepped;
      - at a step whose sums are not the step before's, or whose time scale is not the
        log's, when a logged envelope's settings now differ from those logged (compared as
        bits; the block's shared settings at the same count and time scale need no look);
      - when the log holds its 8 runs and a step starts another;
      - before anything reads or changes the modulation envelopes from outside the step: a
        note start, a legato note and a note stop do, and so does whoever shows them.
*/
class VoiceEnvelopes
{
public:
    static constexpr int numModEnvelopes = 15;
    static constexpr uint32_t allModEnvelopes = (1u << numModEnvelopes) - 1u;
    /** fadeInCounter's value while no fade-in runs. */
    static constexpr int noFadeIn = 0x100000;

    /** What the steps and the set-up read of the voice. */
    struct Inputs
    {
        const VoiceParamRefs& params;
        const EngineState& engine;
        const VoiceMatrix& matrix;  ///< the sums the parameters are read through
        uint32_t setupSerial;       ///< the voice's set-up serial: odd inside its render call
        float timeScale;            ///< the voice's envelope time scale (a ratio, 1 = as set)

        /** A parameter read through the matrix's sums, as the voice reads it. */
        [[gnu::always_inline]] float modulated (const ParamRef& ref) const noexcept { return matrix.read (ref, engine); }
    };

    /** The lengths and gain tables of both fades at one rate, for one sub-block's spans. */
    struct Fades
    {
        int killLength, fadeInLength;
        const float* killGains;    ///< null when the shared table is not of this length
        const float* fadeInGains;  ///< the same
    };

    //==============================================================================
    // Life-cycle

    /** [message] Takes the shared fade gain tables of `sampleRate` (made the first time a
        rate is asked for: allocates then, and locks). */
    void prepare (double sampleRate);

    //==============================================================================
    // Note events [audio]

    /** The modulation envelopes' part of a note start: the log is replayed, then every
        envelope attacks, from its level with the engine's option B, else from 0. Those no
        slot reads that start from 0 only log their attack (see the class comment). */
    void startModEnvelopes (const EngineState& engine, VoiceMatrix::Sources& sources) noexcept;

    /** The amplitude envelope's part of a note start, after the set-up: it attacks from its
        level when `fromLevel` (the engine's option B on Env 1), else from 0; an attack from
        silence fades in over its first half millisecond. */
    void startAmp (bool fromLevel) noexcept
    {
        ampEnv.attackFrom (fromLevel ? ampEnv.level : 0.0f);
        fadeInCounter = ampEnv.startLevel < 0.0001f ? 0 : noFadeIn;
    }

    /** A note stop with a tail (release) or without (cut), after catchUp. */
    void release() noexcept
    {
        ampEnv.release();
        for (auto& e : modEnvs)
            e.release();
    }
    void cut() noexcept
    {
        ampEnv.cut();
        for (auto& e : modEnvs)
            e.cut();
    }

    /** A retriggered legato note, after catchUp: every envelope attacks from its level. */
    void retrigger() noexcept
    {
        for (auto& e : modEnvs)
            e.attackFrom (e.level);
        ampEnv.attackFrom (ampEnv.level);
    }

    /** A legato note that does not retrigger, after catchUp: the envelopes with option A on
        (`optionA`, the engine's, Env 1 for the amplitude envelope too) attack from their level. */
    void retriggerLegato (const std::array<bool, numModEnvelopes>& optionA) noexcept
    {
        for (size_t k = 0; k < modEnvs.size(); ++k)
            if (optionA[k])
                modEnvs[k].attackFrom (modEnvs[k].level);

        if (optionA[0])
            ampEnv.attackFrom (ampEnv.level);
    }

    //==============================================================================
    // Modulation envelopes [audio]

    /** The whole step when every modulation envelope is unread in this call and the step of
        dt joins the log's last run at the log's time scale: logs it and returns true. Else
        changes nothing and returns false. */
    [[gnu::always_inline]] bool logStepAllUnread (uint32_t setupSerial, double dt, float timeScale) noexcept
    {
        if (envelopesUnreadSerial == setupSerial && envelopesUnread == allModEnvelopes && ! skippedZeroStart
            && lastSkippedRunTakes (dt) && std::bit_cast<uint32_t> (timeScale) == std::bit_cast<uint32_t> (skippedTimeScale))
        {
            ++skippedRunSteps[(size_t) skippedRuns - 1];
            return true;
        }
        return false;
    }

    /** Steps the 15 modulation envelopes over dt seconds (numSamples samples) and writes the
        levels of those stepped into sources 15..29; those no slot reads only log the step.
        inputsKept: the sums the parameters are read through equal the step before's. */
    [[gnu::always_inline]] void step (const Inputs& in, VoiceMatrix::Sources& sources, double dt, int numSamples, bool inputsKept) noexcept;

    /** Replays the logged steps, so that every modulation envelope's state (and its source)
        is what stepping it would have left. Whatever reads or changes the envelopes from
        outside the step calls it first. */
    void catchUp (VoiceMatrix::Sources& sources) noexcept;

    /** Modulation envelope j (0..14) as its steps left it: as stepping would have left it only
        after catchUp. */
    const EnvelopeState& modEnvelope (size_t j) const noexcept { return modEnvs[j]; }

    //==============================================================================
    // Amplitude envelope [audio]

    /** Reads the amplitude settings of the sub-block (Env 1 through the sums, its times at
        the time scale), or keeps the last ones while those made at this call's set-up serial
        hold: modulationKept says the voice's modulation step since changed nothing they
        read. Returns whether it read them. */
    [[gnu::always_inline]] bool setupAmp (const Inputs& in, bool modulationKept) noexcept;

    /** setupAmp would keep the amplitude settings made at setupSerial. */
    bool ampKept (uint32_t setupSerial, bool modulationKept) const noexcept
    {
        return modulationKept && ampSetupSerial == setupSerial && (ampSetupSerial & 1u) != 0;
    }

    /** The fades' lengths and tables at `sampleRate`. */
    Fades fades (double sampleRate) const noexcept
    {
        const auto killLength = killFadeLength (sampleRate);
        const auto fadeInLength = fadeInFadeLength (sampleRate);
        return { killLength, fadeInLength, (int) killFadeGains.size() == killLength ? killFadeGains.data() : nullptr,
                 (int) fadeInGains.size() == fadeInLength ? fadeInGains.data() : nullptr };
    }

    /** The amplitude envelope over w[first..end) at dt seconds a sample (1 / sampleRate),
        with the kill fade-out (its count is killCounter, -1 for none) and the note-start
        fade-in, whose lengths and tables are those at sampleRate. The
        envelope's steps first (what the fades do to a step's level never changes the
        envelope; a finished kill cuts it afterwards, as after the last step), then the fades
        over its levels. */
    [[gnu::always_inline]] void ampLane (float* w, int first, int end, double dt, int& killCounter, double sampleRate) noexcept
    {
        stepEnvelopeBlock (ampEnv, dt, ampA, ampH, ampD, ampS, ampR, ampAC, ampDC, ampRC, w + first, end - first);
        if (killCounter >= 0 || fadeInCounter < noFadeIn)
            fadeAmpLane (w, first, end, killCounter, fades (sampleRate));
        ampEnvValue = w[(size_t) (end - 1)];
    }

    /** The amplitude envelope's level at the end of the last lane. */
    float ampValue() const noexcept { return ampEnvValue; }
    /** The amplitude envelope has not ended. */
    bool ampRunning() const noexcept { return ampEnv.stage != envIdle; }
    /** The amplitude envelope's state. */
    const EnvelopeState& amp() const noexcept { return ampEnv; }

    /** [any] The length in samples of the kill fade-out and of the note-start fade-in at
        `rate`, and their gains at sample c of a fade of length samples. */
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

    //==============================================================================
    // Cache hints [audio]

    /** Asks the cache for what a note start writes: the amplitude envelope, the modulation
        envelopes it starts (not those whose start is logged), the amplitude settings and the
        log but for its settings (a log start keeps those the last note left while they are
        the same). Changes nothing. */
    void prefetchNoteStart (const EngineState& engine) const noexcept;
    /** Asks the cache for the fade-in's gains, which the first block after a note start
        reads. Changes nothing. */
    void prefetchFirstRender() const noexcept;

private:
    friend struct VoiceEnvelopesAccess;  ///< tests that set an envelope's state directly

    /** The settings one modulation envelope steps with, as stepEnvelope takes them. */
    struct SkippedEnvelopeArgs
    {
        float attack, hold, decay, sustain, release, attackCurve, decayCurve, releaseCurve;
    };

    EnvelopeState ampEnv;
    float ampEnvValue = 0.0f;
    std::array<EnvelopeState, numModEnvelopes> modEnvs;

    // Amplitude-envelope settings of the sub-block
    float ampA = 0, ampH = 0, ampD = 0, ampS = 1, ampR = 0.005f, ampAC = 0, ampDC = 0, ampRC = 0;
    uint32_t ampSetupSerial = 0;  ///< the voice's set-up serial of the kept amplitude settings, 0 for none
    int fadeInCounter = noFadeIn;

    /** Both fades' gains, sample by sample, at the rate of the last prepare: a chord that
        steals voices runs both fades in many voices at once. The gains depend only on the
        fade's length, so every voice reads one shared copy (see `prepare`). */
    std::span<const float> killFadeGains, fadeInGains;

    // The log of the modulation envelopes no slot reads (see the class comment).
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
    std::array<SkippedEnvelopeArgs, numModEnvelopes> skippedArgs {};  ///< Sustain: only the sustain level; Idle: none
    static constexpr int maxSkippedRuns = 8;
    static constexpr int maxSkippedRunSteps = 1 << 30;
    std::array<double, maxSkippedRuns> skippedRunDt {};
    std::array<int, maxSkippedRuns> skippedRunSteps {};
    int skippedRuns = 0;

    /** Equal as bits: a value that is not a number equals itself, and -0 is not +0. */
    static bool sameBits (float a, float b) noexcept { return std::bit_cast<uint32_t> (a) == std::bit_cast<uint32_t> (b); }

    /** Whether one more step of dt joins the log's last run: a run of the same step, far
        from its count's end. */
    bool lastSkippedRunTakes (double dt) const noexcept
    {
        return skippedRuns > 0 && std::bit_cast<uint64_t> (skippedRunDt[(size_t) skippedRuns - 1]) == std::bit_cast<uint64_t> (dt)
               && skippedRunSteps[(size_t) skippedRuns - 1] < maxSkippedRunSteps;
    }

    /** The settings modulation envelope j steps with now, as stepEnvelope takes them: the
        block's shared ones, or those of the voice's sums. */
    [[gnu::always_inline]] static inline SkippedEnvelopeArgs envelopeArgs (const Inputs& in, size_t j, bool shared, double tempo,
                                                                          float timeScale) noexcept;
    static SkippedEnvelopeArgs modulatedEnvelopeArgs (const Inputs& in, size_t j, double tempo, float timeScale) noexcept;
    static inline SkippedEnvelopeArgs scaledEnvelopeArgs (const EnvelopeSettings& settings, float timeScale) noexcept;

    /** Bit j: no slot of the matrix reads modulation envelope j. */
    static uint32_t envelopesNoSlotReads (const EngineState& engine) noexcept;

    /** Bit j: a note start now would only log modulation envelope j's start, as no slot
        reads it and it starts from silence rather than from its level. */
    static uint32_t envelopesStartingLogged (const EngineState& engine) noexcept;

    /** Whether a logged envelope would now step with other settings than its log's. */
    bool skippedSettingsMoved (const Inputs& in, bool shared, double tempo, float timeScale) const noexcept;
    /** Whether the log was checked against the block's shared settings as they are now, at
        this time scale, and these are the shared settings again. */
    bool sameSharedArgs (const EngineState& engine, bool shared, float timeScale) const noexcept;

    /** The kill fade-out and the note-start fade-in over the amplitude envelope's levels
        w[first..end), moving their counters. */
    void fadeAmpLane (float* w, int first, int end, int& killCounter, const Fades& f) noexcept;
};

//==============================================================================
// The modulation envelopes' step and the amplitude set-up, which the voice runs once per
// sub-block: inline where it runs them.

inline VoiceEnvelopes::SkippedEnvelopeArgs VoiceEnvelopes::scaledEnvelopeArgs (const EnvelopeSettings& settings, float timeScale) noexcept
{
    return { (float) (settings.attack * timeScale), (float) (settings.hold * timeScale), (float) (settings.decay * timeScale),
             settings.sustain, (float) (settings.release * timeScale),
             settings.attackCurve, settings.decayCurve, settings.releaseCurve };
}

inline VoiceEnvelopes::SkippedEnvelopeArgs VoiceEnvelopes::envelopeArgs (const Inputs& in, size_t j, bool shared, double tempo,
                                                                         float timeScale) noexcept
{
    // The block's shared settings are read where they are; a modulated voice's are made
    // from its sums, out of line.
    if (shared)
        return scaledEnvelopeArgs (in.engine.envelopeSettings[j], timeScale);
    return modulatedEnvelopeArgs (in, j, tempo, timeScale);
}

inline bool VoiceEnvelopes::sameSharedArgs (const EngineState& engine, bool shared, float timeScale) const noexcept
{
    // The block's shared settings, unchanged since the log's check, at the same time scale.
    return shared && skippedCheckShared && skippedCheckCount == engine.envelopeSettingsCount
           && sameBits (timeScale, skippedTimeScale);
}

inline void VoiceEnvelopes::step (const Inputs& in, VoiceMatrix::Sources& sources, double dt, int numSamples, bool inputsKept) noexcept
{
    const auto& engine = in.engine;
    const auto& params = in.params;
    const auto& matrix = in.matrix;  // held here, not reloaded through `in` after every parameter read
    const auto setupSerial = in.setupSerial;
    const auto timeScale = in.timeScale;
    const auto tempo = engine.tempoBpm;
    // With nothing modulated every voice reads the same settings: the block's shared ones.
    static_assert (std::tuple_size_v<decltype (modEnvs)> == EngineState::numEnvelopes);
    const auto shared = matrix.modulatesNothing() && engine.envelopeSettingsTempo == tempo && ! VoicePath::plain;

    // The envelopes no slot reads only log their steps (see catchUp). The slots hold still
    // over a call; outside one (a step run on its own) every envelope steps, but for a note
    // start's step of no time: its log goes on into the call that follows.
    const auto inCall = (setupSerial & 1u) != 0;
    const auto zeroStart = ! inCall && numSamples == 0;
    if (envelopesUnreadSerial != setupSerial || ! inCall)
    {
        envelopesUnreadSerial = setupSerial;
        envelopesUnread = inCall || zeroStart ? envelopesNoSlotReads (engine) : 0u;

        // An envelope read again, or newly unread, starts from where its steps have left it.
        // One on its way to Sustain or Idle gets there by a replay per call, after which its
        // steps need only the sustain level or nothing; the call after a note start goes on
        // from the note start's log.
        if (envelopesLogged != envelopesUnread || (envelopesMoving != 0 && ! (inCall && skippedZeroStart)))
            catchUp (sources);
    }

    // An envelope stepped below holds its note's start, not only a log of it.
    if ((envelopesStarting & ~envelopesUnread) != 0)
        catchUp (sources);

    if (envelopesUnread != 0)
    {
        // New sums or a new time scale may bring other settings: the logged steps are
        // replayed with theirs first when they do.
        if (skippedRuns > 0 && (! inputsKept || ! sameBits (timeScale, skippedTimeScale)))
        {
            if (skippedSettingsMoved (in, shared, tempo, timeScale))
            {
                catchUp (sources);
            }
            else
            {
                // The moving envelopes' args equal what these settings give; the others'
                // need not.
                if (! sameSharedArgs (engine, shared, timeScale))
                    skippedArgsShared = (uint16_t) (shared ? envelopesMoving : 0u);
                skippedTimeScale = timeScale;
                skippedCheckShared = shared;
                skippedCheckCount = engine.envelopeSettingsCount;
            }
        }

        // A run's count stays far from overflow however long a note is held: a full run
        // starts another, and a full log is replayed.
        if (skippedZeroStart && inCall)
        {
            // A step of no time followed by another leaves what the other alone would: it
            // adds nothing to the time, changes stages only as the next step would from
            // the same time, and the next step makes the level afresh. The note start's
            // step gives way to the call's first.
            skippedZeroStart = false;
            skippedRunDt[0] = dt;
            skippedRunSteps[0] = 1;
        }
        else if (lastSkippedRunTakes (dt))
        {
            ++skippedRunSteps[(size_t) skippedRuns - 1];
        }
        else
        {
            if (skippedRuns == maxSkippedRuns)
                catchUp (sources);
            if (skippedRuns == 0)
            {
                // The args a copy of the same shared settings at the same time scale would
                // write are there already: a voice's next note mostly starts with them.
                auto kept = sameSharedArgs (engine, shared, timeScale) ? (uint32_t) skippedArgsShared : 0u;
                skippedTimeScale = timeScale;
                skippedCheckShared = shared;
                skippedCheckCount = engine.envelopeSettingsCount;
                skippedZeroStart = zeroStart;
                envelopesLogged = envelopesUnread;
                envelopesMoving = 0;
                for (auto bits = envelopesUnread; bits != 0; bits &= bits - 1)
                {
                    const auto j = (size_t) std::countr_zero (bits);
                    const auto stage = ((envelopesStarting >> j) & 1u) != 0 ? (int) envAttack : modEnvs[j].stage;
                    if (stage == envSustain)
                    {
                        const auto sustain = matrix.read (params.env[j].s, engine);
                        if (! sameBits (sustain, skippedArgs[j].sustain))
                        {
                            skippedArgs[j].sustain = sustain;
                            kept &= ~(1u << j);
                        }
                    }
                    else if (stage != envIdle)
                    {
                        if (((kept >> j) & 1u) == 0)
                            skippedArgs[j] = envelopeArgs (in, j, shared, tempo, timeScale);
                        envelopesMoving |= 1u << j;
                    }
                }
                skippedArgsShared = (uint16_t) (shared ? kept | envelopesMoving : 0u);
            }
            skippedRunDt[(size_t) skippedRuns] = dt;
            skippedRunSteps[(size_t) skippedRuns] = 1;
            ++skippedRuns;
        }
    }

    // Whether the matrix wrote any sum, once for the loop: with none, a sustain level is the
    // parameter's raw value, and the loop's stores cannot make it reload the matrix.
    const auto unmodulated = matrix.modulatesNothing();
    for (auto bits = ~envelopesUnread & allModEnvelopes; bits != 0; bits &= bits - 1)
    {
        const auto j = (size_t) std::countr_zero (bits);
        auto& state = modEnvs[j];

        // Sustain holds the sustain level and Idle stays at 0: neither needs the times and
        // curves, so they take the envelope's step here without working them out. Whatever
        // step brought an envelope to Sustain left its level at the sustain of the sums then.
        if (state.stage == envSustain && inputsKept)
        {
            state.time += dt;
            continue;
        }

        const auto& e = params.env[j];
        if (state.stage == envSustain)
        {
            state.level = unmodulated ? e.s.raw() : matrix.read (e.s, engine);
            sources[15 + j] = state.level;
            state.time += dt;
            continue;
        }
        if (state.stage == envIdle)
        {
            state.level = 0.0f;
            sources[15 + j] = 0.0f;
            continue;
        }

        const auto a = envelopeArgs (in, j, shared, tempo, timeScale);
        sources[15 + j] = stepEnvelope (state, dt, a.attack, a.hold, a.decay, a.sustain, a.release,
                                        a.attackCurve, a.decayCurve, a.releaseCurve);
    }
}

inline bool VoiceEnvelopes::setupAmp (const Inputs& in, bool modulationKept) noexcept
{
    // The same settings again would leave the amplitude settings as they are.
    if (ampKept (in.setupSerial, modulationKept))
        return false;
    ampSetupSerial = in.setupSerial;

    const auto& engine = in.engine;
    const auto a = in.timeScale;
    // With nothing modulated these are the block's shared settings of Env 1.
    const auto s = in.matrix.modulatesNothing() && engine.envelopeSettingsTempo == engine.tempoBpm && ! VoicePath::plain
                       ? engine.envelopeSettings[0]
                       : EnvelopeSettings::read (in.params.env[0], engine.tempoBpm, [&in] (const ParamRef& ref) { return in.modulated (ref); });

    ampA = (float) (s.attack * a);
    ampH = (float) (s.hold * a);
    ampD = (float) (s.decay * a);
    ampR = juce::jmax ((float) (s.release * a), 0.005f);
    ampS = s.sustain;
    ampAC = s.attackCurve;
    ampDC = s.decayCurve;
    ampRC = s.releaseCurve;
    return true;
}
