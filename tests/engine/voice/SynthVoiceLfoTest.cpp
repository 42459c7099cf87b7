/*
 * Steps a voice's LFOs by hand, without rendering audio, and checks the modulation values and
 * clock state that result. Each test adjusts the parameters and engine state in an LfoRig, builds
 * voices on it, then calls updateLfos with an elapsed time in seconds and a sample offset into the
 * block. The elapsed time moves the voice's own phase, while the offset places the step on the
 * mono and free clocks that voices share through the engine. Results are read from the modulation
 * sources and from the voice's LFO object. The later tests cover steppedLfoCut, which shortens a
 * step so that a jump falls between two updates.
 */
#include "engine/EngineState.h"
#include "VoiceModulationAccess.h"
#include "engine/VoiceParamRefs.h"
#include "engine/mod/LfoPathTable.h"
#include "engine/mod/ShapeTable.h"
#include "engine/voice/SynthVoice.h"
#include "engine/voice/VoiceLfosAccess.h"
#include "engine/voice/VoiceLfosRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <set>

namespace synthVoiceLfoTest
{

namespace
{
    constexpr double sr = 48000.0;

    // These numbers are stored in the parameters as floats, and the chaos types are also handed to
    // ChaosAttractor as they are, so they must keep matching the engine's own numbering.
    enum Mode { trigger = 0, freeRunning = 1, envelope = 2 };
    enum Type { normal = 0, path = 1, lorenz = 2, rossler = 3, sampleAndHold = 4 };
    enum Direction { forward = 0, reverse = 1, pingPong = 2 };

    /** Parameter values the test owns, voices built on them, and an engine state with
        every LFO in use on a rising ramp shape (value = phase). */
    struct LfoRig : LfoParamsRig
    {
        LfoRig()
        {
            for (auto& lfo : refs.lfo)
            {
                // At 1 Hz a phase reads as seconds: with the ramp shape, an LFO 0.25 s into its
                // run puts out 0.25.
                lfo.rate.value->store (1.0f);
                lfo.beat.value->store (21.0f);   // one beat
                lfo.chaos.value->store (0.2f);
            }

            for (auto& s : shapes)
                s.publish ({ { 0.0f, 0.0f }, { 1.0f, 1.0f } });

            engine.lfoInUse.fill (true);
        }

        // The voice is built on the rig's own parameters and engine state, so later changes to the
        // rig reach it, and the rig has to outlive it. No note is started here; the LFO clocks
        // stand where construction left them.
        std::unique_ptr<SynthVoice> voice()
        {
            auto v = std::make_unique<SynthVoice> (refs, engine);
            v->sampleRate = sr;
            return v;
        }

        VoiceParamRefs::Lfo& lfo (int j = 0) { return refs.lfo[(size_t) j]; }
    };

    void set (ParamValue p, float v) { p->store (v); }
    void set (const ParamRef& p, float v) { p.value->store (v); }

    /** Runs LFO steps of `samples` each (at most 32) for `seconds`, moving the voice's
        note time as the modulation step does. */
    void runFor (SynthVoice& v, double seconds, int samples = 32)
    {
        const auto dt = samples / sr;
        // The half step in the condition keeps rounding in the running sum from adding or dropping
        // a step: 0.48 s in steps of 32 samples is 720 steps.
        for (auto t = 0.0; t + 0.5 * dt < seconds; t += dt)
        {
            // The note time moves after the update, so the first step runs at time zero. Marking
            // the step afterwards lets that first update still count as the first one, which
            // matters to smoothing.
            v.updateLfos (dt, 0);
            v.lfos.markStepped();
            VoiceModulationAccess::timeSinceStart (v.modulation) += dt;
        }
    }
}

//==============================================================================
TEST (SynthVoiceLfo, RateFollowsSyncTempoAndScale)
{
    // At 120 BPM a beat lasts 0.5 s, hence 2 Hz, and a step of 0.1 s covers 0.2 cycles. With a
    // scale of 1.5 taken as a ratio it is 3 Hz and 0.3 cycles. No case reaches a full cycle, so
    // the wrapped and unwrapped phases must agree.
    struct Case { const char* name; bool sync; float rateHz; float scale; bool asRatio; double expectedHz; };
    const Case cases[] = {
        { "synced one beat at 120 BPM", true, 1.0f, 1.0f, false, 2.0 },
        { "synced ignores the scale unless snapped to a ratio", true, 1.0f, 1.5f, false, 2.0 },
        { "synced with the ratio option takes the scale", true, 1.0f, 1.5f, true, 3.0 },
        { "free rate always takes the scale", false, 3.0f, 0.5f, false, 1.5 },
    };

    for (const auto& c : cases)
    {
        LfoRig rig;
        rig.engine.tempoBpm = 120.0;
        rig.engine.lfoRateAsRatio = c.asRatio;
        set (rig.lfo().sync, c.sync ? 1.0f : 0.0f);
        set (rig.lfo().rate, c.rateHz);

        auto v = rig.voice();
        VoiceModulationAccess::lfoRateScale (v->modulation) = c.scale;
        v->updateLfos (0.1, 0);

        EXPECT_NEAR (v->lfos.unwrapped (0), c.expectedHz * 0.1, 1.0e-9) << c.name;
        EXPECT_NEAR (v->lfos.phase (0), c.expectedHz * 0.1, 1.0e-9) << c.name;
    }
}

TEST (SynthVoiceLfo, ClockChoicePicksVoiceMonoOrFreePhase)
{
    // At sample 4800 (0.1 s) with no elapsed time, on the rising ramp.
    struct Case { const char* name; int mode; bool mono; bool sequencerOn; float seqFollow; double expected; };
    // On the ramp the output is the phase, so the value tells which clock was read: 0.05 for the
    // voice's own, 0.3 for mono, 0.5 for free. The last row has mono and the sequencer on too, and
    // free running still wins.
    const Case cases[] = {
        { "per-voice trigger", trigger, false, false, 0.0f, 0.05 },
        { "mono switch", trigger, true, false, 0.0f, 0.1 + 0.1 * 2.0 },
        { "sequencer on, not following", envelope, false, true, 0.0f, 0.1 + 0.1 * 2.0 },
        { "sequencer on, following", trigger, false, true, 1.0f, 0.05 },
        { "free", freeRunning, true, true, 0.0f, 0.2 + 0.1 * 3.0 },
    };

    for (const auto& c : cases)
    {
        LfoRig rig;
        rig.engine.monoPhase[0] = 0.1;
        rig.engine.monoRateHz[0] = 2.0;
        rig.engine.freePhase[0] = 0.2;
        rig.engine.freeRateHz[0] = 3.0;
        rig.engine.sequencerOn = c.sequencerOn;
        set (rig.lfo().mode, (float) c.mode);
        set (rig.lfo().mono, c.mono ? 1.0f : 0.0f);
        set (rig.lfo().seq, c.seqFollow);

        auto v = rig.voice();
        VoiceLfosAccess::phases (v->lfos)[0] = 0.05;
        // Zero elapsed time leaves the voice's phase at 0.05, while offset 4800 moves the shared
        // clocks on by 0.1 s times their rates.
        v->updateLfos (0.0, 4800);

        EXPECT_NEAR (v->modulation.sources()[0], c.expected, 1.0e-5) << c.name;
        // For a drawn shape the extra X and Y outputs, sources 46 and 61 for the first LFO, repeat
        // the main value.
        EXPECT_FLOAT_EQ (v->modulation.sources()[46], v->modulation.sources()[0]) << c.name;
        EXPECT_FLOAT_EQ (v->modulation.sources()[61], v->modulation.sources()[0]) << c.name;
    }
}

TEST (SynthVoiceLfo, DelayHoldsPerVoicePhaseAndRiseFadesIn)
{
    for (const auto mode : { trigger, freeRunning })
    {
        LfoRig rig;
        // A flat shape at 1 takes the phase out of the output, which then shows only the gain of
        // delay and rise.
        rig.shapes[0].publish ({ { 0.0f, 1.0f }, { 1.0f, 1.0f } });
        set (rig.lfo().mode, (float) mode);
        set (rig.lfo().delay, 0.5f);
        set (rig.lfo().rise, 1.0f);

        auto v = rig.voice();
        runFor (*v, 0.48);
        EXPECT_EQ (v->modulation.sources()[0], 0.0f) << "silent during the delay";

        if (mode == trigger)
        {
            EXPECT_EQ (v->lfos.phase (0), 0.0) << "a per-voice phase stands still during the delay";
        }
        else
        {
            EXPECT_GT (v->lfos.phase (0), 0.4) << "a free LFO keeps running";
        }

        // The rise counts from the end of the delay: at 1.0 s it is (1.0 - 0.5) / 1.0 = 0.5. The
        // trigger phase has also run for just 0.5 s by then, at 1 Hz.
        runFor (*v, 0.52);   // one second into the note: half way up the rise
        EXPECT_NEAR (v->modulation.sources()[0], 0.5f, 0.01f);
        if (mode == trigger)
        {
            EXPECT_NEAR (v->lfos.phase (0), 0.5, 0.01) << "the phase starts when the delay ends";
        }

        runFor (*v, 0.6);
        EXPECT_FLOAT_EQ (v->modulation.sources()[0], 1.0f) << "full depth after delay + rise";
    }
}

TEST (SynthVoiceLfo, SynchronisedDelayUsesNoteDivisions)
{
    LfoRig rig;
    rig.shapes[0].publish ({ { 0.0f, 1.0f }, { 1.0f, 1.0f } });
    rig.engine.tempoBpm = 120.0;
    set (rig.lfo().sync, 1.0f);
    set (rig.lfo().delay, 3.0f);      // ignored while synced
    set (rig.lfo().delayB, 14.0f);    // "1/4": half a second at 120 BPM

    auto v = rig.voice();
    runFor (*v, 0.48);
    EXPECT_EQ (v->modulation.sources()[0], 0.0f);
    // This reaches 0.52 s. The 3 s delay would still be silent here, so full level shows that the
    // note division is the one in use, and with no rise set the output goes straight to 1.
    runFor (*v, 0.04);
    EXPECT_EQ (v->modulation.sources()[0], 1.0f);
}

TEST (SynthVoiceLfo, SampleAndHoldSeedsByMode)
{
    LfoRig rig;
    set (rig.lfo().type, (float) sampleAndHold);
    set (rig.lfo().rate, 10.0f);

    // One draw in the middle of each 0.1 s cycle.
    auto drawsOver = [&] (SynthVoice& v, int cycles)
    {
        std::vector<float> draws;
        // Half a cycle at 10 Hz comes first, so each following run of 0.1 s ends in mid-cycle,
        // well away from the moment where the value changes.
        runFor (v, 0.05, 30);
        for (int i = 0; i < cycles; ++i)
        {
            runFor (v, 0.1, 30);
            draws.push_back (v.modulation.sources()[0]);
        }
        return draws;
    };

    // Free: every voice draws the same value in the same cycle, whatever its own seed.
    set (rig.lfo().mode, (float) freeRunning);
    rig.engine.freeRateHz[0] = 10.0;
    for (const auto u : { 0.5, 3.5, 7.5 })
    {
        // With no elapsed time and no offset, the shared unwrapped phase alone picks the cycle.
        // Its fraction, 0.5 in all three cases, is what the display phase shows.
        rig.engine.freeUnwrapped[0] = u;
        auto a = rig.voice(), b = rig.voice();
        VoiceLfosAccess::seeds (a->lfos)[0] = 1;
        VoiceLfosAccess::seeds (b->lfos)[0] = 99;
        a->updateLfos (0.0, 0);
        b->updateLfos (0.0, 0);
        EXPECT_EQ (a->modulation.sources()[0], b->modulation.sources()[0]) << "free cycle " << u;
        EXPECT_FLOAT_EQ (a->lfos.displayPhase (0), 0.5f);
    }

    // Trigger: each voice follows its own seed, and a new value comes every cycle.
    set (rig.lfo().mode, (float) trigger);
    auto a = rig.voice(), b = rig.voice(), c = rig.voice();
    VoiceLfosAccess::seeds (a->lfos)[0] = 1;
    VoiceLfosAccess::seeds (b->lfos)[0] = 2;
    VoiceLfosAccess::seeds (c->lfos)[0] = 1;
    const auto da = drawsOver (*a, 8), db = drawsOver (*b, 8), dc = drawsOver (*c, 8);
    EXPECT_EQ (da, dc) << "the same seed draws the same sequence";
    EXPECT_NE (da, db);
    // At least seven different values in eight draws; one chance repeat is allowed.
    EXPECT_GT (std::set<float> (da.begin(), da.end()).size(), 6u);
    for (auto x : da)
        EXPECT_TRUE (x >= 0.0f && x <= 1.0f);

    // Envelope: one value for the whole note.
    set (rig.lfo().mode, (float) envelope);
    auto e = rig.voice();
    VoiceLfosAccess::seeds (e->lfos)[0] = 7;
    const auto de = drawsOver (*e, 8);
    EXPECT_EQ (std::set<float> (de.begin(), de.end()).size(), 1u);
}

TEST (SynthVoiceLfo, MonoSampleAndHoldSharesTheKeySeed)
{
    LfoRig rig;
    set (rig.lfo().type, (float) sampleAndHold);
    set (rig.lfo().mono, 1.0f);
    rig.engine.monoRateHz[0] = 4.0;
    // A phase of 2.25 is the third cycle of the key. Both voices must draw from the key's seed
    // there, although their own seeds differ.
    rig.engine.monoPhase[0] = 2.25;
    rig.engine.monoSeed[0] = 18;

    auto a = rig.voice(), b = rig.voice();
    VoiceLfosAccess::seeds (a->lfos)[0] = 5;
    VoiceLfosAccess::seeds (b->lfos)[0] = 6;
    a->updateLfos (0.0, 0);
    b->updateLfos (0.0, 0);
    EXPECT_EQ (a->modulation.sources()[0], b->modulation.sources()[0]);

    rig.engine.monoSeed[0] = 19;   // the next key
    // Only b is updated, so a still holds the value drawn with seed 18 and the comparison sets the
    // old key against the new one.
    b->updateLfos (0.0, 0);
    EXPECT_NE (a->modulation.sources()[0], b->modulation.sources()[0]);
}

TEST (SynthVoiceLfo, DirectionAndStartPhase)
{
    struct Case { const char* name; int direction; float phase; float expected; };
    // With no time elapsed the start phase p goes straight through the direction. Reverse gives 1
    // - p. Ping-pong gives 2p up to the middle and 2(1 - p) after it, so 0.75 comes back to 0.5
    // and 0.6 to 0.8.
    const Case cases[] = {
        { "forward", forward, 0.25f, 0.25f },
        { "reverse", reverse, 0.25f, 0.75f },
        { "ping-pong starts at twice the phase", pingPong, 0.25f, 0.5f },
        { "ping-pong comes back down", pingPong, 0.75f, 0.5f },
        { "ping-pong at 0.6", pingPong, 0.6f, 0.8f },
    };

    for (const auto& c : cases)
    {
        LfoRig rig;
        set (rig.lfo().dir, (float) c.direction);
        set (rig.lfo().phase, c.phase);
        auto v = rig.voice();
        v->updateLfos (0.0, 0);
        EXPECT_NEAR (v->modulation.sources()[0], c.expected, 1.0e-5) << c.name;
    }
}

TEST (SynthVoiceLfo, EnvelopeModeStopsAtTheEndUnlessTheShapeLoops)
{
    LfoRig rig;
    set (rig.lfo().mode, (float) envelope);

    auto once = rig.voice();
    runFor (*once, 1.5);
    EXPECT_FLOAT_EQ (once->modulation.sources()[0], 1.0f);
    EXPECT_NEAR (once->lfos.phase (0), 1.5, 1.0e-6) << "Envelope mode does not wrap its phase";

    // The flag on the middle point starts a loop from 0.5 to 1, and the shape is still value =
    // phase. Past the loop start the phase repeats every 0.5: 1.25 is 0.75 past it, which leaves
    // 0.25 and plays at 0.75. A shape that had merely stopped would give 1.
    rig.shapes[0].publish ({ { 0.0f, 0.0f }, { 0.5f, 0.5f, 0.0f, 0, 0, true }, { 1.0f, 1.0f } });
    auto looping = rig.voice();
    runFor (*looping, 0.5);
    EXPECT_NEAR (looping->modulation.sources()[0], 0.5f, 1.0e-3);
    runFor (*looping, 0.75);   // 1.25 cycles: back in the loop at 0.75
    EXPECT_NEAR (looping->modulation.sources()[0], 0.75f, 1.0e-3);
    runFor (*looping, 0.5);    // 1.75 cycles: 1.25 past the loop start
    EXPECT_NEAR (looping->modulation.sources()[0], 0.75f, 1.0e-3);
}

TEST (SynthVoiceLfo, UnusedLfoOnlyAdvancesItsPhase)
{
    LfoRig rig;
    rig.engine.lfoInUse[3] = false;
    set (rig.lfo (3).rate, 2.0f);

    auto v = rig.voice();
    // Filled with a value that no unused LFO would write, so that a source that is cleared can be
    // told from one that is left alone.
    v->modulation.sources()[3] = 0.7f;
    v->modulation.sources()[46 + 3] = 0.7f;
    // Each step is 0.2 s at 2 Hz, or 0.4 cycles, so the hidden clock reaches 1.6 although the
    // unwrapped count stays at zero.
    for (int step = 0; step < 4; ++step)
        v->updateLfos (0.2, 0);

    EXPECT_EQ (v->modulation.sources()[3], 0.0f);
    EXPECT_EQ (v->modulation.sources()[46 + 3], 0.7f) << "X and Y are left alone";
    EXPECT_EQ (v->lfos.displayPhase (3), -1.0f);
    EXPECT_EQ (v->lfos.unwrapped (3), 0.0);

    // Read again, it plays on from where its clock got to: 1.6 cycles, then 0.1 more.
    rig.engine.lfoInUse[3] = true;
    v->updateLfos (0.05, 0);
    EXPECT_NEAR (v->modulation.sources()[3], 0.7f, 1.0e-5f);
    EXPECT_NEAR (v->lfos.phase (3), 0.7, 1.0e-9);
    EXPECT_NEAR (v->lfos.unwrapped (3), 0.1, 1.0e-9) << "only the steps it was read count";

    // A note start restarts the clock, time it spent unread included.
    rig.engine.lfoInUse[3] = false;
    v->updateLfos (0.2, 0);
    // Had the clock carried on, it would stand at 0.7 + 0.4 + 0.1 = 1.2 after the next update and
    // wrap to 0.2; the expected 0.1 is the last step alone.
    v->startNote (60, 1.0f, nullptr, 0);
    VoiceModulationAccess::lfoRateScale (v->modulation) = 1.0f;   // the rig has no rate-scale parameter
    rig.engine.lfoInUse[3] = true;
    v->updateLfos (0.05, 0);
    EXPECT_NEAR (v->lfos.phase (3), 0.1, 1.0e-9);
}

TEST (SynthVoiceLfo, SmoothingEasesAfterTheFirstStep)
{
    LfoRig rig;
    set (rig.lfo().type, (float) sampleAndHold);
    set (rig.lfo().smooth, 0.5f);
    set (rig.lfo().rate, 20.0f);

    auto v = rig.voice();
    v->updateLfos (0.0, 0);
    const auto first = v->modulation.sources()[0];
    EXPECT_EQ (first, v->lfos.mainOutput (0)) << "the first step takes the target";

    v->lfos.markStepped();
    VoiceLfosAccess::unwrapped (v->lfos)[0] = 5.0;   // a later cycle with a new target
    v->updateLfos (32 / sr, 0);
    // The share of the distance covered in one step, for a time constant of 0.4 * 0.25 = 0.1 s.
    // With 32 samples at 48 kHz that is about 0.0066, so the output has barely left its first
    // value.
    const auto k = 1.0 - std::exp (-(32 / sr) / (0.4 * 0.25));
    const auto target = [&]
    {
        // A fresh voice with the same seed and cycle takes its first step unsmoothed, so its
        // output is the target that v is easing towards.
        auto w = rig.voice();
        VoiceLfosAccess::seeds (w->lfos)[0] = v->lfos.seed (0);
        VoiceLfosAccess::unwrapped (w->lfos)[0] = 5.0;
        w->updateLfos (32 / sr, 0);
        return w->modulation.sources()[0];
    }();
    EXPECT_NEAR (v->modulation.sources()[0], first + k * (target - first), 1.0e-5);
}

TEST (SynthVoiceLfo, ChaosFollowsSharedAttractorsAndStopsInEnvelopeMode)
{
    LfoRig rig;
    set (rig.lfo().type, (float) lorenz);
    set (rig.lfo().mode, (float) freeRunning);
    set (rig.lfo().rate, 2.0f);
    rig.engine.freeAttractors[0].reset (lorenz, 0.2, 1);
    rig.engine.chaosVersions[0] = 5;

    auto a = rig.voice(), b = rig.voice();
    a->updateLfos (32 / sr, 64);
    b->updateLfos (32 / sr, 64);
    EXPECT_EQ (a->modulation.sources()[0], b->modulation.sources()[0]) << "free voices follow the same trajectory";
    EXPECT_EQ (a->lfos.chaosVersion (0), 5);

    // The copy is taken after both voices have run, so the comparison also fails if a voice moved
    // the shared attractor itself.
    auto expected = rig.engine.freeAttractors[0];
    // Two advances, as in the voice: first the 64 samples up to the step, then the step's own 32.
    // One advance over 96 could differ in rounding, and the comparison is exact.
    expected.advance (lorenz, 0.2f, 2.0 * 64 / sr);
    expected.advance (lorenz, 0.2f, 2.0 * 32 / sr);
    EXPECT_EQ (a->lfos.attractor (0).x, expected.x);
    EXPECT_EQ (a->modulation.sources()[0], expected.output (lorenz, 0.2f, 0));   // Axis 0 (X)

    // A per-voice Envelope-mode attractor runs one cycle after its phase offset, then stops.
    set (rig.lfo().mode, (float) envelope);
    set (rig.lfo().phase, 0.31f);
    auto e = rig.voice();
    // At 2 Hz the remaining 0.69 cycles last 0.345 s, so the attractor still moves at 0.2 s and
    // has stopped by 0.5 s. The further half second must leave it in place.
    runFor (*e, 0.2);
    EXPECT_EQ (e->lfos.attractor (0).mode, lorenz) << "set up on first use";
    runFor (*e, 0.3);
    const auto stopped = e->lfos.attractor (0);
    runFor (*e, 0.5);
    EXPECT_EQ (e->lfos.attractor (0).x, stopped.x);

    ChaosAttractor reference;
    reference.reset (lorenz, 0.2f, 0);
    const auto step = 2.0 * 32 / sr;
    // The parameter holds a float, so the offset is widened from 0.31f; the double 0.31 would end
    // the cycle at a slightly different point.
    const auto offset = (double) 0.31f;
    for (auto phase = 0.0; phase + offset < 1.0; phase += step)
        reference.advance (lorenz, 0.2f, std::min (1.0 - (phase + offset), step));
    EXPECT_DOUBLE_EQ (stopped.x, reference.x) << "exactly 0.69 cycles in all";
    EXPECT_GT (e->lfos.trailCount (0), 0);
}

TEST (SynthVoiceLfo, MonoChaosTakesTheSharedAttractorAndWaitsForTheKey)
{
    LfoRig rig;
    set (rig.lfo().type, (float) rossler);
    set (rig.lfo().mono, 1.0f);
    set (rig.lfo().rate, 2.0f);
    rig.engine.monoAttractors[0].reset (rossler, 0.2, 1);
    rig.engine.chaosSeeds[0] = 42;
    rig.engine.chaosVersions[0] = 1;
    // The phase is still below zero at the end of this step: 96 samples at 2 Hz add only 0.004
    // cycles. The voice takes over the seed and the shared state but may not advance it yet.
    rig.engine.monoPhase[0] = -0.05;   // the key comes later in the block

    auto v = rig.voice();
    v->updateLfos (32 / sr, 64);
    EXPECT_EQ (v->lfos.chaosSeed (0), 42);
    EXPECT_EQ (v->lfos.attractor (0).x, rig.engine.monoAttractors[0].x) << "nothing moves before the key";

    rig.engine.monoPhase[0] = 0.1;
    rig.engine.chaosVersions[0] = 2;
    v->updateLfos (32 / sr, 64);

    auto expected = rig.engine.monoAttractors[0];
    // The distances are written as differences of phases, so that they carry the same rounding as
    // a clock that subtracts one phase from the next. The shared attractor itself has not changed,
    // so the expected path starts from the same state as before.
    expected.advance (rossler, 0.2f, (0.1 + 2.0 * 64 / sr) - 0.1);
    expected.advance (rossler, 0.2f, (0.1 + 2.0 * 64 / sr + 2.0 * 32 / sr) - (0.1 + 2.0 * 64 / sr));
    EXPECT_DOUBLE_EQ (v->lfos.attractor (0).x, expected.x);
    EXPECT_DOUBLE_EQ (v->lfos.attractor (0).y, expected.y);
}

//==============================================================================
TEST (SynthVoiceLfo, SteppedLfoCutsTheSubBlockWhereItChanges)
{
    LfoRig rig;
    rig.engine.lfoInUse.fill (false);
    rig.engine.lfoInUse[0] = true;
    set (rig.lfo().type, (float) sampleAndHold);
    set (rig.lfo().rate, 100.0f);   // 480 samples per cycle

    auto v = rig.voice();
    VoiceLfosAccess::unwrapped (v->lfos)[0] = 1.0 - 9.5 / 480.0;   // the cycle ends 9.5 samples in

    // The cut counts whole samples before the change: 9 of the 9.5. Half a sample then remains,
    // which gives the minimum cut of 1, and the change falls inside that sample. After it 479.5
    // samples of the new cycle are left, so the full 32 are allowed.
    const auto first = v->steppedLfoCut (32, 0);
    EXPECT_EQ (first, 9);

    v->updateLfos (first / sr, 0);
    EXPECT_EQ (v->steppedLfoCut (32, first), 1) << "the change comes one sample into the next";

    v->updateLfos (1 / sr, first);
    EXPECT_EQ (v->steppedLfoCut (32, first + 1), 32) << "no change for the rest of the cycle";
}

TEST (SynthVoiceLfo, OnlyUnsmoothedSlowSteppedLfosCut)
{
    struct Case { const char* name; int type; int direction; float rateHz; float smooth; bool inUse; int expected; };
    const Case cases[] = {
        { "S&H", sampleAndHold, forward, 100.0f, 0.0f, true, 9 },
        { "drawn shape at its cycle end", normal, forward, 100.0f, 0.0f, true, 9 },
        { "drawn shape, ping-pong scan", normal, pingPong, 100.0f, 0.0f, true, 9 },
        { "smoothed", sampleAndHold, forward, 100.0f, 0.01f, true, 32 },
        { "too fast", sampleAndHold, forward, 400.0f, 0.0f, true, 32 },
        { "not in use", sampleAndHold, forward, 100.0f, 0.0f, false, 32 },
        { "path", path, forward, 100.0f, 0.0f, true, 32 },
        { "chaos", rossler, forward, 100.0f, 0.0f, true, 32 },
    };

    for (const auto& c : cases)
    {
        LfoRig rig;
        rig.engine.lfoInUse.fill (false);
        rig.engine.lfoInUse[2] = c.inUse;
        set (rig.lfo (2).type, (float) c.type);
        set (rig.lfo (2).dir, (float) c.direction);
        set (rig.lfo (2).rate, c.rateHz);
        set (rig.lfo (2).smooth, c.smooth);

        auto v = rig.voice();
        // The rate cancels out, so each case starts at the same phase, 9.5 / 480 before the end of
        // the cycle. At 400 Hz that end is only 2.375 samples away, and still no cut is made.
        const auto samplesToEnd = 9.5 * 100.0 / c.rateHz;
        VoiceLfosAccess::unwrapped (v->lfos)[2] = 1.0 - samplesToEnd * c.rateHz / sr;
        // Both clocks are put at the same point, so the result does not depend on which of them a
        // type reads.
        VoiceLfosAccess::phases (v->lfos)[2] = v->lfos.unwrapped (2);

        EXPECT_EQ (v->steppedLfoCut (32, 0), c.expected) << c.name;
    }

    LfoRig rig;
    auto v = rig.voice();
    // A step of one sample cannot be shortened any further.
    EXPECT_EQ (v->steppedLfoCut (1, 0), 1);
    rig.engine.lfoShapeTables = nullptr;
    EXPECT_EQ (v->steppedLfoCut (32, 0), 32) << "no shape tables, no cut";
}

TEST (SynthVoiceLfo, SyncedRateFollowsChangesDuringTheNote)
{
    // Each case runs 0.1 s at the first rate, changes one input, then runs 0.1 s more.
    using Change = void (*) (LfoRig&, SynthVoice&);
    struct Case { const char* name; Change before, change; double hzBefore, hzAfter; };
    // At 120 BPM beat row 19 runs at 4 Hz, and allowing triplets moves it to 3 Hz, two thirds of a
    // beat. Row 20 falls back to one beat, 2 Hz, until dotted rows are allowed; then it is three
    // quarters of a beat, 0.375 s or 8/3 Hz.
    const Case cases[] = {
        { "longer beat", [] (LfoRig&, SynthVoice&) {},
          [] (LfoRig& r, SynthVoice&) { set (r.lfo().beat, 24.0f); }, 2.0, 1.0 },
        { "triplet rows allowed", [] (LfoRig& r, SynthVoice&) { set (r.lfo().beat, 19.0f); },
          [] (LfoRig& r, SynthVoice&) { set (r.lfo().trip, 1.0f); }, 4.0, 3.0 },
        { "dotted rows allowed", [] (LfoRig& r, SynthVoice&) { set (r.lfo().beat, 20.0f); },
          [] (LfoRig& r, SynthVoice&) { set (r.lfo().dot, 1.0f); }, 2.0, 8.0 / 3.0 },
        { "slower tempo", [] (LfoRig&, SynthVoice&) {},
          [] (LfoRig& r, SynthVoice&) { r.engine.tempoBpm = 90.0; }, 2.0, 1.5 },
        { "rate scale snapped to a ratio", [] (LfoRig& r, SynthVoice&) { r.engine.lfoRateAsRatio = true; },
          [] (LfoRig&, SynthVoice& v) { VoiceModulationAccess::lfoRateScale (v.modulation) = 2.0f; }, 2.0, 4.0 },
        { "ratio option switched on", [] (LfoRig&, SynthVoice& v) { VoiceModulationAccess::lfoRateScale (v.modulation) = 1.5f; },
          [] (LfoRig& r, SynthVoice&) { r.engine.lfoRateAsRatio = true; }, 2.0, 3.0 },
    };

    for (const auto& c : cases)
    {
        LfoRig rig;
        rig.engine.tempoBpm = 120.0;
        set (rig.lfo().sync, 1.0f);
        auto v = rig.voice();
        // Runs once the voice exists, because some cases set the rate scale in the voice's own
        // modulation.
        c.before (rig, *v);

        v->updateLfos (0.1, 0);
        c.change (rig, *v);
        v->updateLfos (0.1, 0);

        // The unwrapped phase adds up both halves, each at its own rate: the longer beat gives 0.1
        // * (2 + 1) = 0.3 cycles. A rate kept from the first half would give 0.4.
        EXPECT_NEAR (v->lfos.unwrapped (0), 0.1 * (c.hzBefore + c.hzAfter), 1.0e-9) << c.name;
    }
}

} // namespace synthVoiceLfoTest
