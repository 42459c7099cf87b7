#include "engine/voice/VoiceEnvelopes.h"

#include "engine/CachePrefetch.h"
#include "engine/EngineState.h"
#include "engine/ModDestination.h"
#include "engine/VoicePath.h"
#include "engine/VoiceParamRefs.h"
#include "engine/mod/EnvelopeSettings.h"

#include <bit>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
    /** [message] The gains of one fade of `length` samples, made once per process and
        shared by every voice that fades over that length: a chord's voices then read one
        table instead of a copy each. The tables are never freed or changed once made. */
    std::span<const float> sharedFadeGains (int length, float (*gain) (int, int))
    {
        static std::mutex lock;
        static std::map<std::pair<int, float (*) (int, int)>, std::vector<float>> tables;

        const std::scoped_lock hold (lock);
        auto& table = tables[{ length, gain }];
        if (table.empty())
        {
            table.resize ((size_t) length);
            for (int c = 0; c < length; ++c)
                table[(size_t) c] = gain (c, length);
        }
        return { table.data(), table.size() };
    }
}

void VoiceEnvelopes::prepare (double sampleRate)
{
    killFadeGains = sharedFadeGains (killFadeLength (sampleRate), killFadeGain);
    fadeInGains = sharedFadeGains (fadeInFadeLength (sampleRate), fadeInGain);
}

//==============================================================================
void VoiceEnvelopes::startModEnvelopes (const EngineState& engine, VoiceMatrix::Sources& sources) noexcept
{
    // The envelopes no slot reads and that start from silence only log their attack, as
    // their steps are logged: the note start then leaves their state (ten cache lines a
    // voice) alone, and the log's replay starts them before it replays their steps. The
    // modulation step that follows a note start starts the log with them.
    catchUp (sources);
    const auto unread = envelopesNoSlotReads (engine);
    const auto starting = envelopesStartingLogged (engine);
    for (auto bits = ~starting & allModEnvelopes; bits != 0; bits &= bits - 1)
    {
        const auto k = (size_t) std::countr_zero (bits);
        modEnvs[k].attackFrom (engine.envelopeOptionB[k] ? modEnvs[k].level : 0.0f);
    }
    envelopesLogged = unread;
    envelopesStarting = (uint16_t) starting;
}

//==============================================================================
VoiceEnvelopes::SkippedEnvelopeArgs VoiceEnvelopes::modulatedEnvelopeArgs (const Inputs& in, size_t j, double tempo, float timeScale) noexcept
{
    return scaledEnvelopeArgs (EnvelopeSettings::read (in.params.env[j], tempo, [&in] (const ParamRef& ref) { return in.modulated (ref); }),
                               timeScale);
}

bool VoiceEnvelopes::skippedSettingsMoved (const Inputs& in, bool shared, double tempo, float timeScale) const noexcept
{
    // The block's shared settings, unchanged since the log's were found equal to them, at the
    // same time scale: every setting a logged step reads is the same.
    if (sameSharedArgs (in.engine, shared, timeScale))
        return false;

    // What a logged envelope's steps read: nothing in Idle, the sustain level in Sustain
    // (a release replays the log first), every setting in the other stages.
    for (auto bits = envelopesLogged & ~envelopesMoving; bits != 0; bits &= bits - 1)
    {
        const auto j = (size_t) std::countr_zero (bits);
        if (modEnvs[j].stage == envSustain
            && ! sameBits (in.modulated (in.params.env[j].s), skippedArgs[j].sustain))
            return true;
    }

    for (auto bits = envelopesMoving; bits != 0; bits &= bits - 1)
    {
        const auto j = (size_t) std::countr_zero (bits);
        const auto now = envelopeArgs (in, j, shared, tempo, timeScale);
        static_assert (sizeof (SkippedEnvelopeArgs) == 8 * sizeof (float), "compared as bytes: no padding");
        if (std::memcmp (&now, &skippedArgs[j], sizeof (now)) != 0)
            return true;
    }
    return false;
}

uint32_t VoiceEnvelopes::envelopesNoSlotReads (const EngineState& engine) noexcept
{
    // The plain path steps every envelope.
    if (VoicePath::plain)
        return 0u;
    uint32_t read = 0;
    const auto count = juce::jlimit (0, VoiceMatrix::maxSlots, engine.modSlotCount);
    for (int k = 0; k < count; ++k)
    {
        const auto& slot = engine.modSlots[(size_t) k];
        for (const auto source : { slot.source, slot.aux })
            if (source >= 15 && source < 15 + numModEnvelopes)
                read |= 1u << (source - 15);
    }
    return ~read & allModEnvelopes;
}

uint32_t VoiceEnvelopes::envelopesStartingLogged (const EngineState& engine) noexcept
{
    auto starting = envelopesNoSlotReads (engine);
    for (size_t k = 0; k < (size_t) numModEnvelopes; ++k)
        if (engine.envelopeOptionB[k])
            starting &= ~(1u << k);
    return starting;
}

void VoiceEnvelopes::catchUp (VoiceMatrix::Sources& sources) noexcept
{
    // The note start of the logged envelopes that start from silence comes first: their
    // steps were logged after it.
    for (uint32_t bits = envelopesStarting; bits != 0; bits &= bits - 1)
        modEnvs[(size_t) std::countr_zero (bits)].attackFrom (0.0f);
    envelopesStarting = 0;

    if (skippedRuns > 0)
    {
        // Envelopes held in Sustain since the same moment (most of a patch's, alike in their
        // settings) replay the same run from the same time: the time that run leaves is
        // worked out once. Nothing but the time and the sustain level moves in Sustain.
        struct SustainRun
        {
            double from = -1.0, to = 0.0;
            int run = -1;
        } last;

        for (auto bits = envelopesLogged; bits != 0; bits &= bits - 1)
        {
            const auto j = (size_t) std::countr_zero (bits);
            auto& state = modEnvs[j];
            const auto& a = skippedArgs[j];
            for (int r = 0; r < skippedRuns && state.stage != envIdle; ++r)
            {
                const auto steps = skippedRunSteps[(size_t) r];
                const auto sustained = state.stage == envSustain && steps > 0;
                if (sustained && last.run == r && std::bit_cast<uint64_t> (last.from) == std::bit_cast<uint64_t> (state.time))
                {
                    state.level = a.sustain;
                    state.time = last.to;
                    continue;
                }
                const auto from = state.time;
                skipEnvelope (state, skippedRunDt[(size_t) r], a.attack, a.hold, a.decay, a.sustain,
                              a.release, a.attackCurve, a.decayCurve, a.releaseCurve, steps);
                if (sustained)
                    last = { from, state.time, r };
            }
            if (state.stage == envIdle)
                state.level = 0.0f;
            sources[15 + j] = state.level;
        }
    }

    skippedRuns = 0;
    skippedZeroStart = false;
    envelopesLogged = 0;
    envelopesMoving = 0;
}

//==============================================================================
void VoiceEnvelopes::fadeAmpLane (float* w, int first, int end, int& killCounter, const Fades& f) noexcept
{
    // The kill fade-out, then the fade-in, each in a pass of its own over the span: the
    // products of a sample's kill gain and then its fade-in gain, as one pass would make.
    if (killCounter >= 0)
    {
        const auto killLength = f.killLength;
        const auto* killGains = f.killGains;
        auto i = first;
        auto c = killCounter;
        const auto killEnd = juce::jmin (end, first + juce::jmax (killLength - c, 0));
        if (killGains != nullptr)
            for (; i < killEnd; ++i, ++c)
                w[i] *= killGains[c];
        else
            for (; i < killEnd; ++i, ++c)
                w[i] *= killFadeGain (c, killLength);
        killCounter = c;
        if (i < end)
        {
            ampEnv.cut();
            std::fill (w + i, w + end, 0.0f);
        }
    }

    if (fadeInCounter < noFadeIn)
    {
        const auto fadeInLength = f.fadeInLength;
        const auto* fadeInGainTable = f.fadeInGains;
        auto i = first;
        auto c = fadeInCounter;
        const auto fadeEnd = juce::jmin (end, first + juce::jmax (fadeInLength - c, 0));
        if (fadeInGainTable != nullptr)
            for (; i < fadeEnd; ++i, ++c)
                w[i] *= fadeInGainTable[c];
        else
            for (; i < fadeEnd; ++i, ++c)
                w[i] *= fadeInGain (c, fadeInLength);
        fadeInCounter = i < end ? noFadeIn : c;
    }
}

//==============================================================================
void VoiceEnvelopes::prefetchNoteStart (const EngineState& engine) const noexcept
{
    CachePrefetch::span (this, &modEnvs);
    // Of the modulation envelopes, only those the note start writes: those a slot reads
    // and those that start from their level (the others' start is logged).
    for (auto bits = ~envelopesStartingLogged (engine) & allModEnvelopes; bits != 0; bits &= bits - 1)
        CachePrefetch::object (modEnvs[(size_t) std::countr_zero (bits)]);
    CachePrefetch::span (&ampA, &skippedArgs);
    CachePrefetch::span (&skippedRunDt, this + 1);
}

void VoiceEnvelopes::prefetchFirstRender() const noexcept
{
    if (! fadeInGains.empty())
        CachePrefetch::bytes (fadeInGains.data(), fadeInGains.size() * sizeof (float));
}
