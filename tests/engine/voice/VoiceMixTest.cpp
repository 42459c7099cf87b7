#include "MixTestRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace voiceMixTest
{

namespace
{
    using Lane = VoiceMix::Lane;
    using MixTest::Rig;
    using MixTest::subBlock;

    bool sameBits (const float* a, const float* b, size_t n) { return std::memcmp (a, b, n * sizeof (float)) == 0; }

    Lane filled (float v)
    {
        Lane x;
        x.fill (v);
        return x;
    }

    /** A lane of values that move: an envelope or an oscillator's output. */
    Lane wobble (float base, float depth, float rate)
    {
        Lane x;
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = base + depth * std::sin (rate * (float) i);
        return x;
    }
}

// The sub's phase runs on from span to span: one sub-block rendered as one span, as single
// samples (the mix's narrow spans) or in two uneven spans gives the same samples, bit for
// bit, for every shape; the sine's are the sine of the phase at the strip's level and pan.
TEST (VoiceMix, TheSubGivesTheSameSamplesHoweverTheSpansSplit)
{
    for (int shape = 0; shape <= 5; ++shape)
    {
        std::vector<std::vector<float>> runs;
        for (const auto& split : { std::vector<int> { 0, 32 }, std::vector<int> { 0, 5, 32 }, std::vector<int> {} })
        {
            Rig rig;
            Rig::set (rig.refs.subShape, (float) shape);
            Rig::set (rig.refs.strips[2].env, 0.0f); // the level alone, no envelope
            std::vector<float> out;
            const auto w = filled (1.0f);
            for (int block = 0; block < 3; ++block)
            {
                rig.setup();
                Lane l {}, r {};
                std::vector<int> cuts = split;
                if (cuts.empty())
                    for (int i = 0; i <= subBlock; ++i)
                        cuts.push_back (i);
                for (size_t c = 0; c + 1 < cuts.size(); ++c)
                    rig.mix.renderSub (shape, w, l, r, cuts[c], cuts[c + 1]);
                out.insert (out.end(), l.begin(), l.end());
                out.insert (out.end(), r.begin(), r.end());
                out.push_back (rig.mix.subOutput);
            }
            runs.push_back (out);
        }
        EXPECT_TRUE (sameBits (runs[0].data(), runs[1].data(), runs[0].size())) << "shape " << shape;
        EXPECT_TRUE (sameBits (runs[0].data(), runs[2].data(), runs[0].size())) << "shape " << shape;

        if (shape == 0)
        {
            // Centred, the pan gains are sqrt 2 x cos (pi / 4) = 1: the samples are 0.5 sin.
            const auto increment = 100.0 / MixTest::rate;
            for (int i = 0; i < subBlock; ++i)
            {
                const auto expected = 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * (double) (i + 64) * increment);
                EXPECT_NEAR (runs[0][(size_t) (2 * (subBlock * 2 + 1) + i)], expected, 1.0e-5) << i;
            }
        }
    }
}

// The sub's increment stops at 0.45 of the rate however high its pitch; outside its key map
// (and not feeding the warps) its output for the warps reads 0.
TEST (VoiceMix, TheSubStaysBelowNyquistAndFallsSilentOutsideItsKeyMap)
{
    Rig rig;
    rig.pitch.hz = 30000.0;
    rig.setup();
    Lane l {}, r {};
    rig.mix.renderSub (2, filled (1.0f), l, r, 0, subBlock);
    ASSERT_TRUE (rig.mix.subActive());
    // A saw at an increment of 0.45: its phase after 32 samples is 32 x 0.45 mod 1.
    Lane again {};
    Rig fresh;
    fresh.pitch.hz = 0.45 * MixTest::rate;
    fresh.setup();
    fresh.mix.renderSub (2, filled (1.0f), again, r, 0, subBlock);
    EXPECT_TRUE (sameBits (l.data(), again.data(), l.size())) << "capped at 0.45 x the rate";
    EXPECT_NE (rig.mix.subOutput, 0.0f);

    rig.strips.sub.keyEnabled = false;
    rig.setup();
    EXPECT_EQ (rig.mix.subOutput, 0.0f);
    EXPECT_TRUE (rig.mix.subActive()) << "still sounding while its level ramps down";
}

// The kept set-up is a promise: a call whose sub-blocks keep the reads, the strip plan and
// settled level ramps ends up with every ramp, target and strip as a voice that makes them
// afresh at every sub-block (a new call each time) would, through level changes between calls.
TEST (VoiceMix, AKeptSetUpGivesWhatAFreshOneGives)
{
    Rig kept, fresh;
    const float levels[] = { 0.5f, 0.5f, 0.9f, 0.9f, 0.0f, 0.2f };
    const float sends[] = { 0.0f, 0.3f, 0.3f, 0.0f, 0.0f, 0.7f };
    for (size_t call = 0; call < std::size (levels); ++call)
    {
        for (auto* rig : { &kept, &fresh })
        {
            Rig::set (rig->refs.subLevel, levels[call]);
            Rig::set (rig->refs.strips[2].send1, sends[call]);
            rig->oscLevel = { 0.25f * (float) (call % 3), 0.4f, 0.0f };
        }
        for (int block = 0; block < 4; ++block)
        {
            kept.setup (subBlock, block > 0);
            fresh.setup();
            const auto& a = kept.mix.stripPlan();
            const auto& b = fresh.mix.stripPlan();
            for (size_t s = 0; s < a.mix.size(); ++s)
            {
                ASSERT_EQ (a.mix[s].start, b.mix[s].start) << "call " << call << ", block " << block << ", source " << s;
                ASSERT_EQ (a.mix[s].step, b.mix[s].step) << "call " << call << ", block " << block << ", source " << s;
                ASSERT_EQ (a.mix[s].send1, b.mix[s].send1);
                ASSERT_EQ (a.targets[s], b.targets[s]);
            }
            ASSERT_EQ (kept.mix.subActive(), fresh.mix.subActive());
            ASSERT_EQ (kept.mix.ringActive(), fresh.mix.ringActive());
        }
    }
    // The first ramp starts at its target; a change ramps from the last level to the new one.
    Rig ramped;
    ramped.setup();
    EXPECT_EQ (ramped.mix.stripPlan().mix[2].start, 0.5f);
    EXPECT_EQ (ramped.mix.stripPlan().mix[2].step, 0.0f);
    Rig::set (ramped.refs.subLevel, 1.0f);
    ramped.setup();
    const auto& m = ramped.mix.stripPlan().mix[2];
    EXPECT_EQ (m.start, 0.5f);
    EXPECT_FLOAT_EQ (m.start + (float) subBlock * m.step, 1.0f) << "the target at the sub-block's last sample";
    ramped.setup();
    EXPECT_EQ (m.start, 1.0f) << "the next ramp starts where the last one ended";
    EXPECT_EQ (m.step, 0.0f);
}

// Mute silences a strip, a solo anywhere silences the strips not soloed, and the route
// names the bus (anything past Direct goes direct).
TEST (VoiceMix, StripRoutingFollowsMuteSoloAndRoute)
{
    struct Case
    {
        const char* what;
        int strip;          ///< the strip the switches go to
        float mute, solo, route;
        std::array<bool, 6> silenced;
        int bus;            ///< the bus of that strip
    };
    const Case cases[] = {
        { "nothing switched", 2, 0, 0, 1, { false, false, false, false, false, false }, VoiceMix::busMain },
        { "the sub muted", 2, 1, 0, 1, { false, false, true, false, false, false }, VoiceMix::busMain },
        { "the sub soloed", 2, 0, 1, 0, { true, true, false, true, true, true }, VoiceMix::busGlobalFilter },
        { "muted and soloed", 2, 1, 1, 2, { true, true, true, true, true, true }, VoiceMix::bus1 },
        { "Osc C to Bus 2", 5, 0, 0, 3, { false, false, false, false, false, false }, VoiceMix::bus2 },
        { "Osc A past Direct", 0, 0, 0, 7, { false, false, false, false, false, false }, VoiceMix::busDirect },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        auto& strip = rig.refs.strips[(size_t) c.strip];
        Rig::set (strip.mute, c.mute);
        Rig::set (strip.solo, c.solo);
        Rig::set (strip.route, c.route);
        rig.mix.updateStripRouting (rig.refs);
        rig.oscLevel = { 0.5f, 0.5f, 0.5f };
        rig.setup();
        for (size_t s = 0; s < 6; ++s)
        {
            EXPECT_EQ (rig.mix.stripPlan().mix[s].silenced, c.silenced[s]) << c.what << ", strip " << s;
            if (c.silenced[s])
            {
                EXPECT_EQ (rig.mix.stripPlan().targets[s], 0.0f) << c.what << ", strip " << s;
            }
        }
        EXPECT_EQ (rig.mix.stripPlan().mix[(size_t) c.strip].bus, c.bus) << c.what;
    }
}

// One oscillator straight to the output in one pass gives what the staged mix gives for it:
// levelled onto its empty bus, then the output pass. Output, peaks and scope ring bit for
// bit, with a level ramp under a moving envelope, the ring wrapping mid sub-block, and with
// no read-out wanting the ring.
TEST (VoiceMix, TheSoleOutputGivesWhatTheStagedMixGives)
{
    for (const auto wanted : { true, false })
    {
        Rig sole, staged;
        for (auto* rig : { &sole, &staged })
        {
            rig->oscLevel = { 0.8f, 0.0f, 0.0f };
            rig->setup();
            rig->oscLevel = { 0.3f, 0.0f, 0.0f };  // a ramp from 0.8 down to 0.3
            rig->setup();
            rig->mix.setExpressionGain (0.7f);
            rig->mix.scopeWanted = wanted;
            rig->mix.scopeWrite = 1010;            // 14 samples before the ring's end
        }
        const auto w = wobble (0.6f, 0.3f, 0.4f), inL = wobble (0.0f, 0.9f, 0.3f), inR = wobble (0.1f, 0.5f, 0.7f);
        Lane soleL = wobble (0.2f, 0.1f, 0.1f), soleR = soleL, stagedL = soleL, stagedR = soleL;

        sole.mix.soleOutput (0, w.data(), inL.data(), inR.data(), soleL.data(), soleR.data(), subBlock);

        VoiceMix::BusLanes bus;
        VoiceMix::BusLive live {};
        const std::array<int, 2> noFilters {};
        auto& mix = staged.mix;
        const auto direct = mix.soleEmptyBus (live, noFilters, VoiceMix::srcA);
        ASSERT_EQ (direct, VoiceMix::busMain);
        auto& lane = bus[(size_t) direct];
        VoiceMixLanes::startLevelledPair (lane.l.data(), lane.r.data(), mix.stripPlan().mix[0], w.data(), inL.data(), inR.data(), 0,
                                          subBlock);
        live[(size_t) direct] = true;
        mix.sourcePeaks[0] = VoiceMixLanes::peakOf (mix.sourcePeaks[0], lane.l.data(), lane.r.data(), 0, subBlock);
        Lane gain, mainL, mainR;
        const VoiceMix::OutputTargets to { stagedL.data(), stagedR.data(), {}, 0 };
        mix.outputSpan (bus, live, gain, mainL.data(), mainR.data(), to, -1, MixTest::rate, 0, subBlock);

        EXPECT_TRUE (sameBits (soleL.data(), stagedL.data(), subBlock)) << wanted;
        EXPECT_TRUE (sameBits (soleR.data(), stagedR.data(), subBlock)) << wanted;
        EXPECT_EQ (sole.mix.sourcePeaks, staged.mix.sourcePeaks);
        EXPECT_EQ (sole.mix.subBlockPeak, staged.mix.subBlockPeak);
        EXPECT_GT (sole.mix.subBlockPeak, 0.0f);
        EXPECT_EQ (sole.mix.scopeWrite, 1010u + (uint32_t) subBlock);
        EXPECT_EQ (sole.mix.scopeWrite, staged.mix.scopeWrite);
        EXPECT_EQ (sole.mix.scopeFrom, staged.mix.scopeFrom) << wanted;
        EXPECT_TRUE (sameBits (sole.mix.scope.data(), staged.mix.scope.data(), sole.mix.scope.size())) << wanted;
        const auto wrote = std::any_of (sole.mix.scope.begin(), sole.mix.scope.end(), [] (float x) { return x != 0.0f; });
        EXPECT_EQ (wrote, wanted) << "the ring is written only while a read-out wants it";
        if (wanted)
        {
            // Samples 1010..1023 and, wrapped, 0..17 of each side's ring.
            EXPECT_NE (sole.mix.scope[17], 0.0f);
            EXPECT_EQ (sole.mix.scope[18], 0.0f);
            EXPECT_NE (sole.mix.scope[1024 + 17], 0.0f);
        }
    }
}

// The output pass: the global filter's bus and the main bus summed under the output gain;
// a mono output takes the mean of both sides; an outer bus adds its non-zero frames under
// the same gain to its buffer and leaves the others (and an absent buffer) alone.
TEST (VoiceMix, TheOutputPassSumsTheBusesIntoTheOutputAndTheOuterBuffers)
{
    Rig rig;
    rig.mix.setExpressionGain (0.5f);
    rig.mix.scopeWanted = false;

    VoiceMix::BusLanes bus;
    VoiceMix::BusLive live {};
    const auto gf = wobble (0.1f, 0.4f, 0.2f), mainBus = wobble (-0.2f, 0.3f, 0.5f), outer = wobble (0.0f, 0.6f, 0.9f);
    VoiceMix::add (bus, live, VoiceMix::busGlobalFilter, 1.0f, gf, gf, 0, subBlock);
    VoiceMix::add (bus, live, VoiceMix::busMain, 1.0f, mainBus, mainBus, 0, subBlock);
    auto& bus1 = VoiceMix::touch (bus, live, VoiceMix::bus1, 0, subBlock);
    for (int i = 0; i < subBlock; i += 2)
        bus1.l[(size_t) i] = bus1.r[(size_t) i] = outer[(size_t) i];  // every other frame zero

    Lane mono = filled (0.25f), bus1L = filled (7.0f), bus1R = filled (7.0f), gain, mainL, mainR;
    const VoiceMix::OutputTargets to { mono.data(), nullptr, { { bus1L.data(), bus1R.data() }, { nullptr, nullptr }, { nullptr, nullptr } }, 0 };
    rig.mix.outputSpan (bus, live, gain, mainL.data(), mainR.data(), to, -1, MixTest::rate, 0, subBlock);

    for (size_t i = 0; i < (size_t) subBlock; ++i)
    {
        EXPECT_EQ (gain[i], 0.5f * 0.4f);
        EXPECT_EQ (mainL[i], gain[i] * (gf[i] + mainBus[i]));
        EXPECT_EQ (mono[i], 0.25f + 0.5f * (mainL[i] + mainR[i])) << i;
        EXPECT_EQ (bus1L[i], i % 2 == 0 ? 7.0f + gain[i] * outer[i] : 7.0f) << i;
    }
    EXPECT_FALSE (live[VoiceMix::bus2]) << "nothing reached Bus 2";
    EXPECT_EQ (rig.mix.scopeFrom, rig.mix.scopeWrite) << "no read-out wanted the ring: only counted";
}

// Once its envelopes have ended the voice fades out: full level for its first second, a
// cosine to silence over the next 60 ms.
TEST (VoiceMix, TheTailFadesTheOutputOutOverSixtyMilliseconds)
{
    const auto sr = MixTest::rate;
    struct Case
    {
        int tailSamples;   ///< at the sub-block's first sample
        float expected;    ///< the fade there, times the output gain
    };
    const Case cases[] = { { 0, 1.0f }, { (int) sr, 1.0f }, { (int) (1.03 * sr), 0.5f }, { (int) (1.06 * sr), 0.0f }, { (int) (2.0 * sr), 0.0f } };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.mix.setExpressionGain (1.0f);
        rig.mix.scopeWanted = false;
        VoiceMix::BusLanes bus;
        VoiceMix::BusLive live {};
        Lane out {}, outR {}, gain, mainL, mainR;
        const VoiceMix::OutputTargets to { out.data(), outR.data(), {}, 0 };
        rig.mix.outputSpan (bus, live, gain, mainL.data(), mainR.data(), to, c.tailSamples, sr, 0, subBlock);
        EXPECT_NEAR (gain[0], c.expected * 0.4f, 1.0e-6f) << c.tailSamples;
        EXPECT_LE (gain[(size_t) subBlock - 1], gain[0]) << c.tailSamples;
    }
}

// A carrier's DC blocker comes on with its FM while both oscillators sound and stays on for
// the note when the FM goes away; a voice at rest starts with it off.
TEST (VoiceMix, AnFmCarriersDcBlockerStaysOnForTheNote)
{
    Rig rig;
    rig.refs.fmAmount = rig.param (0.3f);
    rig.oscLevel = { 0.5f, 0.0f, 0.0f };
    rig.setup();
    EXPECT_FALSE (rig.mix.dcBlockers()[0].on) << "no modulator sounding";

    rig.oscLevel = { 0.5f, 0.5f, 0.0f };
    rig.setup();
    EXPECT_TRUE (rig.mix.dcBlockers()[0].on);
    EXPECT_FALSE (rig.mix.dcBlockers()[1].on) << "B takes no FM";

    Rig::set (rig.refs.fmAmount, 0.0f);
    rig.setup();
    EXPECT_TRUE (rig.mix.dcBlockers()[0].on) << "on for the rest of the note";

    rig.mix.restDcBlockers();
    EXPECT_FALSE (rig.mix.dcBlockers()[0].on);
}

// The way the samples run, for a table of set-ups: the spans are one sample long only for
// an oscillator rendered sample by sample whose warp reads the mix's sources (or on the
// plain path); the one oscillator that may go straight to the output is the only one that
// sounds, alone on the main bus or the global filter's, with nothing on its way there.
TEST (VoiceMix, TheSpanPlanForATableOfSetUps)
{
    struct Case
    {
        const char* what;
        std::array<float, 3> oscLevel;
        bool oscBlocks = true, warpsReadMix = false, filtersOn = false, globalShapes = false;
        bool zoneEnv = false, dcBlocked = false, plain = false;
        float send1 = 0.0f;
        float route = 1.0f;  // Main
        bool wideSpans = true;
        int soleOsc = -1;
    };
    const Case cases[] = {
        { "Osc A alone", { 0.8f, 0.0f, 0.0f }, true, false, false, false, false, false, false, 0.0f, 1.0f, true, 0 },
        { "Osc B alone", { 0.0f, 0.8f, 0.0f }, true, false, false, false, false, false, false, 0.0f, 1.0f, true, 1 },
        { "Osc C alone, to the global filter", { 0.0f, 0.0f, 0.8f }, true, false, false, false, false, false, false, 0.0f, 0.0f, true, 2 },
        { "two oscillators", { 0.8f, 0.5f, 0.0f }, true, false, false, false, false, false, false, 0.0f, 1.0f, true, -1 },
        { "none", { 0.0f, 0.0f, 0.0f }, true, false, false, false, false, false, false, 0.0f, 1.0f, true, -1 },
        { "a voice filter on", { 0.8f, 0.0f, 0.0f }, true, false, true, false, false, false, false, 0.0f, 1.0f, true, -1 },
        { "the global filter on", { 0.8f, 0.0f, 0.0f }, true, false, false, true, false, false, false, 0.0f, 1.0f, true, -1 },
        { "a zone envelope", { 0.8f, 0.0f, 0.0f }, true, false, false, false, true, false, false, 0.0f, 1.0f, true, -1 },
        { "an FM carrier's DC blocker", { 0.8f, 0.0f, 0.0f }, true, false, false, false, false, true, false, 0.0f, 1.0f, true, -1 },
        { "a send", { 0.8f, 0.0f, 0.0f }, true, false, false, false, false, false, false, 0.5f, 1.0f, true, -1 },
        { "routed to bus 1", { 0.8f, 0.0f, 0.0f }, true, false, false, false, false, false, false, 0.0f, 2.0f, true, -1 },
        { "by samples, no warp reads the mix", { 0.8f, 0.0f, 0.0f }, false, false, false, false, false, false, false, 0.0f, 1.0f, true, 0 },
        { "by samples, a warp reads the mix", { 0.8f, 0.0f, 0.0f }, false, true, false, false, false, false, false, 0.0f, 1.0f, false, 0 },
        { "by blocks, a warp reads only its own", { 0.8f, 0.0f, 0.0f }, true, true, false, false, false, false, false, 0.0f, 1.0f, true, 0 },
        { "the plain path", { 0.8f, 0.0f, 0.0f }, true, false, false, false, false, false, true, 0.0f, 1.0f, false, 0 },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        for (auto& strip : rig.refs.strips)
        {
            Rig::set (strip.route, c.route);
            Rig::set (strip.send1, c.send1);
        }
        rig.mix.updateStripRouting (rig.refs);
        if (c.dcBlocked)
        {
            // B modulated A once: A's blocker stays on after B falls silent.
            rig.refs.fmAmount = rig.param (0.5f);
            rig.oscLevel = { 0.8f, 0.5f, 0.0f };
            rig.setup();
            rig.refs.fmAmount = rig.param (0.0f);
        }
        rig.oscLevel = c.oscLevel;
        rig.setup();

        VoiceMix::SpanInputs in;
        for (size_t k = 0; k < 3; ++k)
        {
            in.oscActive[k] = c.oscLevel[k] > 0.0f;
            in.zoneEnvOn[k] = c.zoneEnv;
        }
        in.oscBlocks = c.oscBlocks;
        in.warpsReadMix = c.warpsReadMix;
        in.filtersOn = c.filtersOn;
        in.globalShapes = c.globalShapes;
        const VoicePath::ScopedPlain plain (c.plain);
        rig.mix.planSpans (in);

        const auto& plan = rig.mix.stripPlan();
        EXPECT_EQ (plan.oscBlocks, c.oscBlocks) << c.what;
        EXPECT_EQ (plan.wideSpans, c.wideSpans) << c.what;
        EXPECT_EQ (plan.soleOsc, c.soleOsc) << c.what;
    }
}

// The oscillators' strips over a span: split any way, the buses, the peaks and the DC
// blockers come out as over the whole span, bit for bit; and an oscillator levelled straight
// onto its empty bus gives the sums its level, scale and place give.
TEST (VoiceMix, TheOscillatorStripsGiveTheWholeSpanHoweverSplitAndEitherWay)
{
    struct Osc
    {
        Lane left, right;
    };
    struct Case
    {
        const char* what;
        std::array<float, 3> oscLevel;
        bool zoneEnv;
        float fmAmount;
    };
    const Case cases[] = {
        { "Osc A alone, straight onto its bus", { 0.8f, 0.0f, 0.0f }, false, 0.0f },
        { "Osc A under its zone envelope", { 0.8f, 0.0f, 0.0f }, true, 0.0f },
        { "A, B and C, A an FM carrier", { 0.8f, 0.5f, 0.3f }, false, 0.4f },
    };
    const std::vector<std::vector<int>> splits { { 0, subBlock }, { 0, 1, 2, 3, subBlock }, { 0, 13, 14, subBlock } };

    for (const auto& c : cases)
    {
        std::vector<VoiceMix::BusLanes> buses;
        std::vector<std::array<float, VoiceMix::numSources>> peaks;
        for (const auto& split : splits)
        {
            Rig rig;
            rig.refs.fmAmount = rig.param (c.fmAmount);
            rig.oscLevel = { 0.2f, 0.2f, 0.2f };
            rig.setup();
            rig.oscLevel = c.oscLevel;  // ramps from 0.2
            rig.setup();

            std::array<Osc, 3> osc { Osc { wobble (0.0f, 0.9f, 0.3f), wobble (0.1f, 0.5f, 0.7f) },
                                     Osc { wobble (0.0f, 0.7f, 0.2f), wobble (0.0f, 0.6f, 0.5f) },
                                     Osc { wobble (0.2f, 0.4f, 0.9f), wobble (-0.1f, 0.3f, 0.1f) } };
            std::array<bool, 3> active {}, zoneEnvOn {};
            for (size_t k = 0; k < 3; ++k)
            {
                active[k] = c.oscLevel[k] > 0.0f;
                zoneEnvOn[k] = c.zoneEnv;
            }
            auto zoneLevel = 1.0f;
            auto zoneStep = [&] (int) { return zoneLevel *= 0.97f; };

            const auto w = wobble (0.6f, 0.3f, 0.4f);
            VoiceMix::BusLanes bus {};
            VoiceMix::BusLive live {};
            const std::array<int, 2> noFilters {};
            Lane gain, sigL, sigR;
            VoiceMix::BusLanes whole {};
            for (size_t s = 0; s + 1 < split.size(); ++s)
            {
                live.fill (false);
                rig.mix.placeOscillators (bus, live, noFilters, osc, active, zoneEnvOn, zoneStep, w, gain, sigL, sigR, split[s],
                                          split[s + 1]);
                for (size_t b = 0; b < bus.size(); ++b)
                    if (live[b])
                        for (int i = split[s]; i < split[s + 1]; ++i)
                        {
                            whole[b].l[(size_t) i] = bus[b].l[(size_t) i];
                            whole[b].r[(size_t) i] = bus[b].r[(size_t) i];
                        }
            }
            buses.push_back (whole);
            peaks.push_back (rig.mix.sourcePeaks);
            EXPECT_GT (rig.mix.sourcePeaks[0], 0.0f) << c.what;
        }
        for (size_t k = 1; k < buses.size(); ++k)
        {
            for (size_t b = 0; b < VoiceMix::numBuses; ++b)
            {
                EXPECT_TRUE (sameBits (buses[k][b].l.data(), buses[0][b].l.data(), subBlock)) << c.what << ", split " << k << ", bus " << b;
                EXPECT_TRUE (sameBits (buses[k][b].r.data(), buses[0][b].r.data(), subBlock)) << c.what << ", split " << k << ", bus " << b;
            }
            EXPECT_EQ (peaks[k], peaks[0]) << c.what << ", split " << k;
        }

        if (c.oscLevel[1] == 0.0f && ! c.zoneEnv)
        {
            // The same strip through level, scale and place, as a filled bus would make it go.
            Rig rig;
            rig.oscLevel = { 0.2f, 0.2f, 0.2f };
            rig.setup();
            rig.oscLevel = c.oscLevel;
            rig.setup();
            const auto w = wobble (0.6f, 0.3f, 0.4f);
            const Osc a { wobble (0.0f, 0.9f, 0.3f), wobble (0.1f, 0.5f, 0.7f) };
            Lane gain, sigL, sigR;
            VoiceMixLanes::levelLane (gain.data(), rig.mix.stripPlan().mix[0], w.data(), 0, subBlock);
            VoiceMixLanes::scaleLane (sigL.data(), gain.data(), a.left.data(), 0, subBlock);
            VoiceMixLanes::scaleLane (sigR.data(), gain.data(), a.right.data(), 0, subBlock);
            VoiceMix::BusLanes bus {};
            VoiceMix::BusLive live {};
            rig.mix.place (bus, live, {}, VoiceMix::srcA, 0, sigL, sigR, 0, subBlock);
            EXPECT_TRUE (sameBits (bus[VoiceMix::busMain].l.data(), buses[0][VoiceMix::busMain].l.data(), subBlock)) << c.what;
            EXPECT_TRUE (sameBits (bus[VoiceMix::busMain].r.data(), buses[0][VoiceMix::busMain].r.data(), subBlock)) << c.what;
        }
    }
}

} // namespace voiceMixTest
