#include "engine/voice/VoiceLfosAccess.h"
#include "engine/voice/VoiceLfosRig.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace voiceLfosTest
{

namespace
{
    constexpr double sr = 48000.0;
    constexpr int subBlock = 32;

    enum Type { normal = 0, sampleAndHold = 4, lorenz = 2 };

    /** The shared rig, its steps moving the note's time as the voice's modulation step does. */
    struct Rig : VoiceLfosRig
    {
        double timeSinceStart = 0.0;
        uint32_t setupSerial = 0;

        VoiceLfos::Inputs inputs() const { return { refs, engine, matrix, sr, 1.0f, timeSinceStart, setupSerial }; }

        void step (int samples, int startSample = 0)
        {
            lfos.step (inputs(), sources, samples / sr, startSample);
            lfos.markStepped();
            timeSinceStart += samples / sr;
        }

        int cut (int n, int startSample) const { return lfos.steppedCut (inputs(), n, startSample); }
    };

    /** A smoothed sine with a phase offset and a rise (LFO 0), a sample-and-hold of a fixed
        seed (LFO 1) and a per-voice Lorenz attractor (LFO 2). */
    void setUpThree (Rig& rig)
    {
        auto& sine = rig.refs.lfo[0];
        sine.rate.value->store (3.0f);
        sine.phase.value->store (0.1f);
        sine.rise.value->store (0.05f);
        sine.smooth.value->store (0.2f);
        auto& held = rig.refs.lfo[1];
        held.type->store ((float) sampleAndHold);
        held.rate.value->store (40.0f);
        auto& chaos = rig.refs.lfo[2];
        chaos.type->store ((float) lorenz);
        chaos.rate.value->store (2.0f);
        chaos.chaos.value->store (0.3f);
        rig.engine.lfoInUse[0] = rig.engine.lfoInUse[1] = rig.engine.lfoInUse[2] = true;
        VoiceLfosAccess::seeds (rig.lfos)[1] = 12345u;
    }
}

//==============================================================================
// The outputs the LFO step gave inside the voice, before it was a stage of its own, for
// the same settings and steps: the move must not change a bit of them.
TEST (VoiceLfos, OutputsMatchTheVoicesRecordedOutputs)
{
    struct Row { int step; float sine, held, chaosMain, chaosX, chaosY; };
    const Row rows[] = {
        { 0, 0x1.67612cp-7f, 0x1.b3d06ep-1f, 0x1.d78ce8p-3f, 0x1.d78ce8p-3f, 0x1.3d8bep-2f },
        { 10, 0x1.139cb8p-5f, 0x1.b3d06ep-1f, 0x1.d79b0ap-3f, 0x1.d79b0ap-3f, 0x1.3e204ap-2f },
        { 20, 0x1.6f09aap-4f, 0x1.b3d06ep-1f, 0x1.d7ec84p-3f, 0x1.d7ec84p-3f, 0x1.3fa412p-2f },
        { 30, 0x1.5c39ccp-3f, 0x1.b3d06ep-1f, 0x1.d8b644p-3f, 0x1.d8b644p-3f, 0x1.4209c2p-2f },
        { 40, 0x1.12f7fep-2f, 0x1.a87d6ap-1f, 0x1.da24bp-3f, 0x1.da24bp-3f, 0x1.454084p-2f },
        { 50, 0x1.858cp-2f, 0x1.a87d6ap-1f, 0x1.dc5b7ep-3f, 0x1.dc5b7ep-3f, 0x1.49341cp-2f },
        { 60, 0x1.012974p-1f, 0x1.a87d6ap-1f, 0x1.df75b2p-3f, 0x1.df75b2p-3f, 0x1.4dcd28p-2f },
        { 70, 0x1.43573ap-1f, 0x1.a87d6ap-1f, 0x1.e3859ap-3f, 0x1.e3859ap-3f, 0x1.52f188p-2f },
    };

    auto rig = std::make_unique<Rig>();
    setUpThree (*rig);
    const auto& s = rig->sources;
    size_t next = 0;
    for (int step = 0; step < 80; ++step)
    {
        rig->step (subBlock);
        if (next < std::size (rows) && rows[next].step == step)
        {
            const auto& r = rows[next++];
            EXPECT_EQ (s[0], r.sine) << "step " << step;
            EXPECT_EQ (s[1], r.held) << "step " << step;
            EXPECT_EQ (s[2], r.chaosMain) << "step " << step;
            EXPECT_EQ (s[46 + 2], r.chaosX) << "step " << step;
            EXPECT_EQ (s[61 + 2], r.chaosY) << "step " << step;
            EXPECT_EQ (rig->lfos.mainOutput (0), s[0]);
        }
    }
    EXPECT_EQ (next, std::size (rows));
    EXPECT_GT (rig->lfos.trailCount (1), 0) << "a sample-and-hold leaves a trail";
}

// The sub-blocks a sample-and-hold (70 Hz) and a ping-pong drawn step shape (30 Hz) cut
// 2000 samples into, as the voice's render asks for them, recorded from the voice before
// the move; every other sub-block is 32 samples long.
TEST (VoiceLfos, SteppedCutsMatchTheVoicesRecordedCuts)
{
    auto rig = std::make_unique<Rig>();
    rig->refs.lfo[4].type->store ((float) sampleAndHold);
    rig->refs.lfo[4].rate.value->store (70.0f);
    rig->refs.lfo[5].rate.value->store (30.0f);
    rig->refs.lfo[5].dir->store (2.0f);
    rig->shapes[5].publish ({ { 0.0f, 0.0f }, { 0.3f, 0.5f }, { 0.3f, 1.0f }, { 0.7f, 1.0f }, { 0.7f, 0.2f }, { 1.0f, 0.2f } });
    rig->engine.lfoInUse[4] = rig->engine.lfoInUse[5] = true;

    std::vector<std::pair<int, int>> cuts;  ///< (length, start)
    for (int s = 0; s < 2000;)
    {
        const auto n = rig->cut (std::min (subBlock, 2000 - s), s % 512);
        rig->step (n, s % 512);
        if (n != subBlock)
            cuts.emplace_back (n, s);
        s += n;
    }
    const std::vector<std::pair<int, int>> recorded { { 1, 0 }, { 15, 225 }, { 1, 240 }, { 30, 529 }, { 1, 559 },
        { 29, 656 }, { 1, 685 }, { 2, 1038 }, { 1, 1040 }, { 30, 1329 }, { 1, 1359 }, { 11, 1360 }, { 1, 1371 },
        { 3, 1596 }, { 1, 1599 }, { 16, 1824 }, { 1, 1840 }, { 31, 1969 } };
    EXPECT_EQ (cuts, recorded);
}

// An LFO nothing reads keeps only the time its clock has to move on; once read again, it
// is where stepping it all along would have put it: unread beside a read one (its own
// count), and with none read inside one render call (the call's sum, added at its end).
TEST (VoiceLfos, UnreadClockCatchesUpWithStepping)
{
    struct Case { const char* name; bool othersRead; bool inCall; };
    const Case cases[] = {
        { "beside a read LFO", true, false },
        { "none read, outside a call", false, false },
        { "none read, inside a call", false, true },
    };

    for (const auto& c : cases)
    {
        auto stepped = std::make_unique<Rig>(), idle = std::make_unique<Rig>();
        for (auto* rig : { stepped.get(), idle.get() })
        {
            rig->refs.lfo[3].rate.value->store (2.7f);
            rig->engine.lfoInUse[0] = c.othersRead;
            rig->engine.lfoInUse[3] = true;
        }

        idle->engine.lfoInUse[3] = false;
        idle->setupSerial = c.inCall ? 1u : 0u;
        for (int k = 0; k < 50; ++k)
        {
            stepped->step (subBlock);
            idle->step (subBlock);
        }
        EXPECT_EQ (idle->sources[3], 0.0f) << c.name;
        EXPECT_EQ (idle->lfos.displayPhase (3), -1.0f) << c.name;
        EXPECT_EQ (idle->lfos.unwrapped (3), 0.0) << c.name;
        idle->lfos.endCall();

        idle->engine.lfoInUse[3] = true;
        idle->setupSerial = 0;
        stepped->step (subBlock);
        idle->step (subBlock);
        EXPECT_NEAR (idle->lfos.phase (3), stepped->lfos.phase (3), 1.0e-9) << c.name;
        EXPECT_NEAR (idle->sources[3], stepped->sources[3], 1.0e-6f) << c.name;
    }
}

// A note start restarts every clock with the seeds it is given and clears the trails;
// the first step after it takes its targets at once (no smoothing from the last note).
TEST (VoiceLfos, NoteStartRestartsClocksAndSmoothing)
{
    auto played = std::make_unique<Rig>(), fresh = std::make_unique<Rig>();
    for (auto* rig : { played.get(), fresh.get() })
        setUpThree (*rig);
    for (int k = 0; k < 30; ++k)
        played->step (subBlock);
    ASSERT_GT (played->lfos.trailCount (1), 0);

    VoiceLfos::Seeds seeds {};
    seeds[1] = 12345u;
    played->lfos.startNote (played->refs, played->engine, seeds);
    fresh->lfos.startNote (fresh->refs, fresh->engine, seeds);
    played->timeSinceStart = fresh->timeSinceStart = 0.0;
    EXPECT_EQ (played->lfos.phase (0), 0.0);
    EXPECT_EQ (played->lfos.trailCount (1), 0);

    for (int k = 0; k < 5; ++k)
    {
        played->step (subBlock);
        fresh->step (subBlock);
        for (const auto source : { 0, 1, 2, 46 + 2, 61 + 2 })
            EXPECT_EQ (played->sources[(size_t) source], fresh->sources[(size_t) source]) << "source " << source << ", step " << k;
    }
}

} // namespace voiceLfosTest
