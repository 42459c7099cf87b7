#include "engine/voice/VoiceEnvelopesAccess.h"
#include "engine/voice/VoiceEnvelopesRig.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <memory>
#include <vector>

namespace voiceEnvelopesTest
{

namespace
{
    constexpr double sr = 48000.0;

    void set (const ParamRef& p, float v) { p.value->store (v); }

    /** Equal as bits, field by field. */
    ::testing::AssertionResult sameState (const EnvelopeState& a, const EnvelopeState& b)
    {
        const auto same = a.stage == b.stage && a.savedStage == b.savedStage
                          && std::bit_cast<uint64_t> (a.time) == std::bit_cast<uint64_t> (b.time)
                          && std::bit_cast<uint64_t> (a.savedTime) == std::bit_cast<uint64_t> (b.savedTime)
                          && std::bit_cast<uint32_t> (a.level) == std::bit_cast<uint32_t> (b.level)
                          && std::bit_cast<uint32_t> (a.releaseLevel) == std::bit_cast<uint32_t> (b.releaseLevel)
                          && std::bit_cast<uint32_t> (a.startLevel) == std::bit_cast<uint32_t> (b.startLevel);
        if (same)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "stage " << a.stage << " vs " << b.stage << ", time " << a.time << " vs " << b.time
                                             << ", level " << a.level << " vs " << b.level;
    }

    /** Fifteen envelopes of different times, sustains and curves (a few in BPM mode), so that
        they pass through their stages at different moments. */
    void setUpFifteen (VoiceEnvelopesRig& rig)
    {
        for (size_t j = 0; j < rig.refs.env.size(); ++j)
        {
            const auto& e = rig.refs.env[j];
            const auto f = (float) j;
            set (e.a, 0.002f + 0.003f * f);
            set (e.h, j % 3 == 0 ? 0.004f : 0.0f);
            set (e.d, 0.01f + 0.002f * f);
            set (e.s, 0.1f + 0.05f * f);
            set (e.r, 0.02f + 0.004f * f);
            set (e.ac, 0.3f - 0.04f * f);
            set (e.dc, -0.2f + 0.03f * f);
            set (e.rc, 0.5f - 0.05f * f);
            if (j % 5 == 4)
            {
                e.bpm->store (1.0f);
                set (e.ab, 3.0f);
                set (e.db, 5.0f);
                set (e.rb, 7.0f);
            }
        }
    }

    /** Routes slots to the envelopes whose bits `read` has (as sources and auxiliaries). */
    void readEnvelopes (EngineState& engine, uint32_t read)
    {
        engine.modSlotCount = 0;
        for (int j = 0; j < VoiceEnvelopes::numModEnvelopes; ++j)
            if (((read >> j) & 1u) != 0)
            {
                Mod::Slot s;
                s.source = 15 + j;
                s.dest = -1;
                engine.modSlots[(size_t) engine.modSlotCount++] = s;
            }
    }
}

//==============================================================================
TEST (VoiceEnvelopes, ModEnvelopeMatchesAFullyParameterisedEnvelope)
{
    // Envelope 3 stepped alone against a reference stepped with every setting, with the
    // sustain level, release time and curves changed while it sustains.
    auto rig = std::make_unique<VoiceEnvelopesRig>();
    const auto& e = rig->refs.env[2];
    const std::pair<const ParamRef*, float> settings[] = {
        { &e.a, 0.01f }, { &e.h, 0.005f }, { &e.d, 0.02f }, { &e.s, 0.5f }, { &e.r, 0.03f },
        { &e.ac, 0.3f }, { &e.dc, -0.4f }, { &e.rc, 0.5f },
    };
    for (const auto& [ref, value] : settings)
        set (*ref, value);

    EnvelopeState reference;
    VoiceEnvelopesAccess::modEnvs (rig->envelopes)[2].attackFrom (0.0f);
    reference.attackFrom (0.0f);

    const auto dt = 32.0 / sr;
    const auto step = [&] (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            rig->step (32, sr);
            const auto expected = stepEnvelope (reference, dt, e.a.raw(), e.h.raw(), e.d.raw(), e.s.raw(), e.r.raw(),
                                                e.ac.raw(), e.dc.raw(), e.rc.raw());
            ASSERT_EQ (rig->sources[15 + 2], expected) << "step " << i;
            ASSERT_TRUE (sameState (rig->envelopes.modEnvelope (2), reference)) << "step " << i;
        }
    };

    step (100);
    ASSERT_EQ (reference.stage, envSustain);

    set (e.s, 0.25f);
    set (e.r, 0.05f);
    set (e.rc, -0.7f);
    step (5);
    EXPECT_EQ (rig->sources[15 + 2], 0.25f) << "the new sustain level";

    rig->envelopes.release();
    reference.release();
    step (80);   // 0.05 s is 75 steps
    ASSERT_EQ (reference.stage, envIdle);
    step (3);
}

//==============================================================================
// The log's promise: envelopes that only log their steps, replayed, are where stepping
// every sub-block leaves them. One rig logs (no slot reads some or all of its envelopes),
// the other steps every envelope on the plain path; both take the same calls, sub-blocks
// and note events while the settings, the time scale, the tempo and which envelopes are
// read move between calls. After every call a copy of the logging rig is caught up and
// must equal the stepping rig bit for bit; the logging rig itself goes on with its log.
TEST (VoiceEnvelopes, ReplayedLogEqualsSteppingEverySubBlock)
{
    struct Call
    {
        std::vector<int> subBlocks;  ///< samples of each sub-block
        uint32_t read = 0;           ///< the envelopes a slot reads in this call
        enum Event { none, noteStart, release, retrigger, legato, cut } before = none;
        float sustainScale = 1.0f, timeScale = 1.0f;
        double tempo = 120.0;
        bool shared = true;          ///< the block's shared settings are published
        /** The sums move before this sub-block of the call (-1: they hold), to these: as
            moving sums do, in a call with no shared settings. */
        int moveAt = -1;
        float movedSustainScale = 1.0f, movedTimeScale = 1.0f;
    };
    const std::vector<int> even (16, 32);
    const std::vector<int> uneven { 32, 17, 32, 5, 32, 32, 9, 32, 1, 32, 20, 32 };
    const std::vector<int> long_ (200, 32);  // past the longest envelope's attack, decay or release
    const std::vector<Call> calls = {
        { even, 0u, Call::noteStart },
        { even, 0u },
        { uneven, 0u },                                   // runs of other lengths fill the log
        { even, 0u, Call::none, 0.7f },                   // a new sustain level on the way to it
        { even, 0x00ffu },                                // half the envelopes read again
        { uneven, 0x00ffu, Call::none, 0.7f, 1.5f },      // a new time scale
        { even, 0u, Call::none, 0.7f, 1.5f, 140.0 },      // a new tempo: the BPM envelopes move
        { even, 0u, Call::none, 0.7f, 1.5f, 140.0, false },
        { long_, 0u, Call::none, 0.7f, 1.5f, 140.0 },     // every envelope sustains
        { even, 0u, Call::none, 0.8f, 1.5f, 140.0 },      // a new sustain level while all sustain
        { even, 0u, Call::none, 0.8f, 1.5f, 140.0, true, 0, 0.8f, 1.25f },  // a new time scale only
        { even, 0u, Call::none, 0.8f, 1.5f, 140.0, false, 5, 0.6f, 1.5f },  // sums move in the call
        { even, 0u, Call::release },
        { uneven, 0u, Call::none, 0.9f },
        { even, 0u, Call::none, 0.9f, 1.0f, 120.0, false, 7, 0.9f, 0.75f }, // releasing faster
        { even, 0x0f0fu, Call::noteStart },
        { even, 0u, Call::legato },
        { even, 0u, Call::none, 1.0f, 0.5f },
        { uneven, 0u, Call::retrigger },
        { even, 0u, Call::release, 1.0f, 0.5f },
        { long_, 0u },                                    // past the longest release
        { even, 0u, Call::noteStart, 0.6f },
        { long_, 0u, Call::none, 0.6f },
        { even, 0u, Call::cut },
        { even, 0u, Call::noteStart },
    };

    auto logging = std::make_unique<VoiceEnvelopesRig>();
    auto stepping = std::make_unique<VoiceEnvelopesRig>();
    std::vector<float> sustains;
    for (auto* rig : { logging.get(), stepping.get() })
        setUpFifteen (*rig);
    for (const auto& e : logging->refs.env)
        sustains.push_back (e.s.raw());
    for (size_t j = 0; j < logging->engine.envelopeOptionB.size(); ++j)
    {
        // Some start from their level, some retrigger on a legato note.
        logging->engine.envelopeOptionB[j] = stepping->engine.envelopeOptionB[j] = j % 4 == 1;
        logging->engine.envelopeOptionA[j] = stepping->engine.envelopeOptionA[j] = j % 3 == 2;
    }

    // The stepping rig runs on the plain path (read at every step and note event).
    const auto plainRun = [] (auto&& run)
    {
        const VoicePath::ScopedPlain plain;
        run();
    };

    for (size_t c = 0; c < calls.size(); ++c)
    {
        const auto& call = calls[c];
        for (auto* rig : { logging.get(), stepping.get() })
        {
            for (size_t j = 0; j < rig->refs.env.size(); ++j)
                set (rig->refs.env[j].s, sustains[j] * call.sustainScale);
            rig->timeScale = call.timeScale;
            rig->engine.tempoBpm = call.tempo;
            if (call.shared)
                rig->shareSettings();
            else
                rig->engine.envelopeSettingsTempo = -1.0;
            readEnvelopes (rig->engine, call.read);
        }

        for (auto* rig : { logging.get(), stepping.get() })
        {
            auto run = [&]
            {
                auto& e = rig->envelopes;
                switch (call.before)
                {
                    case Call::noteStart: rig->startNote(); break;
                    case Call::release: e.catchUp (rig->sources); e.release(); break;
                    case Call::retrigger: e.catchUp (rig->sources); e.retrigger(); break;
                    case Call::legato: e.catchUp (rig->sources); e.retriggerLegato (rig->engine.envelopeOptionA); break;
                    case Call::cut: e.catchUp (rig->sources); e.cut(); break;
                    case Call::none: break;
                }
                rig->beginCall();
                for (size_t k = 0; k < call.subBlocks.size(); ++k)
                {
                    if ((int) k == call.moveAt)
                    {
                        for (size_t j = 0; j < rig->refs.env.size(); ++j)
                            set (rig->refs.env[j].s, sustains[j] * call.movedSustainScale);
                        rig->timeScale = call.movedTimeScale;
                        rig->stepInCall = false;
                    }
                    rig->step (call.subBlocks[k], sr);
                }
                rig->endCall();
            };
            if (rig == stepping.get())
                plainRun (run);
            else
                run();
        }

        auto copy = std::make_unique<VoiceEnvelopesRig>();
        copy->envelopes = logging->envelopes;
        copy->envelopes.catchUp (copy->sources);
        EXPECT_EQ (VoiceEnvelopesAccess::skippedRuns (copy->envelopes), 0);
        for (size_t j = 0; j < (size_t) VoiceEnvelopes::numModEnvelopes; ++j)
            EXPECT_TRUE (sameState (copy->envelopes.modEnvelope (j), stepping->envelopes.modEnvelope (j)))
                << "call " << c << ", envelope " << j;
        for (size_t j = 0; j < (size_t) VoiceEnvelopes::numModEnvelopes; ++j)
        {
            if (((call.read >> j) & 1u) == 0)
                continue;
            EXPECT_EQ (std::bit_cast<uint32_t> (logging->sources[15 + j]), std::bit_cast<uint32_t> (stepping->sources[15 + j]))
                << "call " << c << ", read envelope " << j;
        }
    }
}

TEST (VoiceEnvelopes, AllUnreadStepsOnlyCountInALog)
{
    // With no envelope read, a call's equal steps after its first only count in one run of
    // the log: no envelope moves until a replay. Steps of changing lengths start new runs,
    // and a full log is replayed rather than outgrown.
    auto rig = std::make_unique<VoiceEnvelopesRig>();
    setUpFifteen (*rig);
    rig->shareSettings();
    rig->startNote();
    const auto before = rig->envelopes.modEnvelope (3);

    rig->beginCall();
    for (int i = 0; i < 1000; ++i)
        rig->step (32, sr);
    EXPECT_TRUE (sameState (rig->envelopes.modEnvelope (3), before)) << "only logged";
    EXPECT_EQ (VoiceEnvelopesAccess::skippedRuns (rig->envelopes), 1);
    EXPECT_EQ (VoiceEnvelopesAccess::logged (rig->envelopes), VoiceEnvelopes::allModEnvelopes);

    for (int i = 0; i < 1000; ++i)
    {
        rig->step (i % 3 == 0 ? 32 : 31, sr);
        ASSERT_LE (VoiceEnvelopesAccess::skippedRuns (rig->envelopes), VoiceEnvelopesAccess::maxSkippedRuns);
    }

    rig->envelopes.catchUp (rig->sources);
    EXPECT_EQ (rig->envelopes.modEnvelope (3).stage, (int) envSustain) << "a second of steps replayed";
    EXPECT_EQ (rig->sources[15 + 3], rig->refs.env[3].s.raw());
}

//==============================================================================
namespace
{
    /** The amplitude envelope's lane over a sub-block of n samples cut into spans at `cuts`,
        as the render core's stages run it. */
    std::vector<float> ampSubBlock (VoiceEnvelopes& e, int n, const std::vector<int>& cuts, int& killCounter)
    {
        std::array<float, 32> w {};
        auto first = 0;
        for (const auto end : cuts)
        {
            e.ampLane (w.data(), first, end, 1.0 / sr, killCounter, sr);
            first = end;
        }
        e.ampLane (w.data(), first, n, 1.0 / sr, killCounter, sr);
        return { w.begin(), w.begin() + n };
    }
}

TEST (VoiceEnvelopes, AmpLaneGivesTheSameLevelsInAnySpans)
{
    // A note start from silence (with its fade-in), then a kill: the levels, the
    // envelope's state and the fades' counts come out the same whether a sub-block runs as
    // one span or as many.
    const std::vector<std::vector<int>> cutsOf = { {}, { 1 }, { 5, 6, 20 }, { 31 } };
    std::vector<std::vector<float>> outputs;
    for (const auto& cuts : cutsOf)
    {
        auto rig = std::make_unique<VoiceEnvelopesRig>();
        rig->envelopes.prepare (sr);
        set (rig->refs.env[0].a, 0.004f);
        set (rig->refs.env[0].d, 0.01f);
        set (rig->refs.env[0].s, 0.6f);
        set (rig->refs.env[0].r, 0.2f);
        rig->shareSettings();
        rig->beginCall();
        ASSERT_TRUE (rig->envelopes.setupAmp (rig->inputs(), false));
        rig->envelopes.startAmp (false);  // from silence: fades in

        std::vector<float> all;
        auto killCounter = -1;
        for (int block = 0; block < 40; ++block)
        {
            if (block == 20)
                killCounter = 0;
            const auto w = ampSubBlock (rig->envelopes, 32, cuts, killCounter);
            all.insert (all.end(), w.begin(), w.end());
            ASSERT_EQ (rig->envelopes.ampValue(), w.back());
        }
        EXPECT_FALSE (rig->envelopes.ampRunning()) << "the 3 ms kill cut it";
        EXPECT_EQ (killCounter, VoiceEnvelopes::killFadeLength (sr));
        outputs.push_back (all);
    }

    for (size_t k = 1; k < outputs.size(); ++k)
        for (size_t i = 0; i < outputs[0].size(); ++i)
            ASSERT_EQ (std::bit_cast<uint32_t> (outputs[k][i]), std::bit_cast<uint32_t> (outputs[0][i])) << "cuts " << k << ", sample " << i;

    // The fade-in starts at silence and the kill ends in it.
    EXPECT_EQ (outputs[0][0], 0.0f);
    EXPECT_GT (outputs[0][30], 0.0f);
    EXPECT_EQ (outputs[0].back(), 0.0f);
}

TEST (VoiceEnvelopes, AmpSetUpKeepsItsSettingsOnlyWithinACallThatKeptItsSums)
{
    // Kept settings must be what a new read gives: a change the set-up may not see (a new
    // call, or sums that moved) reads them again, and only a kept call skips the read.
    struct Case { const char* name; bool newCall; bool modulationKept; bool reads; };
    const Case cases[] = {
        { "same call, sums kept", false, true, false },
        { "same call, sums moved", false, false, true },
        { "new call, sums kept", true, true, true },
    };
    for (const auto& c : cases)
    {
        auto rig = std::make_unique<VoiceEnvelopesRig>();
        set (rig->refs.env[0].s, 0.5f);
        rig->beginCall();
        ASSERT_TRUE (rig->envelopes.setupAmp (rig->inputs(), false)) << c.name;
        if (c.newCall)
        {
            rig->endCall();
            rig->beginCall();
        }
        EXPECT_EQ (rig->envelopes.setupAmp (rig->inputs(), c.modulationKept), c.reads) << c.name;
    }

    // Outside a call (a note start's set-up) the settings are always read.
    auto rig = std::make_unique<VoiceEnvelopesRig>();
    ASSERT_TRUE (rig->envelopes.setupAmp (rig->inputs(), true));
    EXPECT_TRUE (rig->envelopes.setupAmp (rig->inputs(), true));
}

} // namespace voiceEnvelopesTest
