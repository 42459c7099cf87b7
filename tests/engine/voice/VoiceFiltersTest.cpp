#include "VoiceFiltersAccess.h"
#include "VoiceFiltersRig.h"

#include "engine/VoicePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace voiceFiltersTest
{

namespace
{
    using Rig = VoiceFiltersRig;
    using Lane = std::array<float, Rig::subBlock>;

    /** Voice filter k over `count` samples of `input`, in sub-blocks of 32 each set up in a
        new call and run as spans of `span` samples; the outputs, left then right, and the
        peak the filter reported. */
    struct LaneRun
    {
        std::vector<float> left, right;
        float peak = 0.0f;
    };

    LaneRun runLane (Rig& rig, size_t k, int count, const std::function<float (int)>& input, int span = Rig::subBlock)
    {
        LaneRun out;
        for (int done = 0; done < count; done += Rig::subBlock)
        {
            const auto n = juce::jmin (Rig::subBlock, count - done);
            rig.setupNewCall (n);
            Lane inL {}, inR {}, outL {}, outR {};
            for (int i = 0; i < n; ++i)
                inL[(size_t) i] = inR[(size_t) i] = input (done + i);
            for (int first = 0; first < n; first += span)
                rig.filters.processLane (k, inL.data(), inR.data(), outL.data(), outR.data(), first, juce::jmin (n, first + span), out.peak);
            out.left.insert (out.left.end(), outL.begin(), outL.begin() + n);
            out.right.insert (out.right.end(), outR.begin(), outR.begin() + n);
        }
        return out;
    }

    /** The global filter over `count` samples of `input` in place, as the render core runs
        it: the envelope's lane (filled while the filter acts), then the filter. */
    std::vector<float> runGlobal (Rig& rig, int count, const std::function<float (int)>& input)
    {
        std::vector<float> out;
        for (int done = 0; done < count; done += Rig::subBlock)
        {
            const auto n = juce::jmin (Rig::subBlock, count - done);
            rig.setupNewCall (n);
            Lane l {}, r {}, env {};
            for (int i = 0; i < n; ++i)
                l[(size_t) i] = r[(size_t) i] = input (done + i);
            if (rig.filters.global().useDrive)
                rig.filters.driveGlobal (l.data(), r.data(), 0, n);
            rig.filters.stepEnvelope (env.data(), 0, n, rig.filters.globalRuns(), rig.serial);
            rig.filters.primeGlobalOn();
            if (rig.filters.globalRuns())
                rig.filters.processGlobal (l.data(), r.data(), env.data(), 0, n, Rig::rate);
            out.insert (out.end(), l.begin(), l.begin() + n);
        }
        return out;
    }

    /** The RMS level in dB of x over its second half, past the start-up transient. */
    double steadyDb (const std::vector<float>& x)
    {
        double sum = 0.0;
        for (size_t i = x.size() / 2; i < x.size(); ++i)
            sum += (double) x[i] * x[i];
        return 10.0 * std::log10 (sum / (double) (x.size() - x.size() / 2) + 1e-30);
    }

    bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
}

//==============================================================================
// The filter envelope

// The stage skips the filter envelope's steps once two in a row return the same value. That
// holds only if such an envelope would keep returning that value and keep its state until
// the next note event or setting: checked here on the envelope class itself.
TEST (VoiceFilters, TwoEqualEnvelopeStepsMeanItStandsStill)
{
    struct Case
    {
        const char* what;
        juce::ADSR::Parameters parameters;
    };

    const Case cases[] = {
        { "the default settings", { 0.005f, 0.4f, 0.3f, 0.3f } },
        { "no attack, no decay", { 0.0f, 0.0f, 0.6f, 0.01f } },
        { "sustain 0", { 0.001f, 0.005f, 0.0f, 0.01f } },
        { "sustain 1", { 0.002f, 0.01f, 1.0f, 0.0f } },
        { "a decay too slow to move", { 0.0f, 50.0f, 0.99999f, 50.0f } },
        { "no release", { 0.001f, 0.002f, 0.5f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        juce::ADSR env;
        env.setSampleRate (48000.0);
        env.setParameters (c.parameters);
        env.noteOn();

        auto previous = env.getNextSample();
        for (int i = 1; i < 1200; ++i)
        {
            if (i == 600)
                env.noteOff();

            const auto value = env.getNextSample();
            if (value == previous)
            {
                // Steps skipped now must change neither the values nor what a release makes.
                auto skipped = env;
                for (int k = 0; k < 40; ++k)
                    ASSERT_EQ (skipped.getNextSample(), value) << c.what << ", sample " << i << " + " << k;

                auto kept = env;
                kept.noteOff();
                skipped.noteOff();
                for (int k = 0; k < 50; ++k)
                    ASSERT_EQ (skipped.getNextSample(), kept.getNextSample()) << c.what << ", sample " << i;
            }
            previous = value;
        }
    }
}

// However the stage steps, skips or fills the envelope, its level after every span and
// every sample of a filled lane are those of the envelope stepped sample by sample: through
// attack, decay, a standing sustain, a setting changed inside a call and the release, in
// spans of one to 32 samples, several spans to a call of the voice's render.
TEST (VoiceFilters, EnvelopeSpansGiveThePlainSteps)
{
    struct Case
    {
        const char* what;
        juce::ADSR::Parameters parameters;
        int span;
        bool fill;
    };
    const Case cases[] = {
        { "spans of 32, filled", { 0.002f, 0.004f, 0.5f, 0.003f }, 32, true },
        { "spans of 32, unfilled", { 0.002f, 0.004f, 0.5f, 0.003f }, 32, false },
        { "spans of 1, unfilled", { 0.001f, 0.002f, 0.4f, 0.002f }, 1, false },
        { "spans of 2, filled", { 0.001f, 0.002f, 0.4f, 0.002f }, 2, true },
        { "spans of 3, unfilled", { 0.001f, 0.002f, 0.4f, 0.002f }, 3, false },
        { "spans of 4, unfilled", { 0.001f, 0.002f, 0.4f, 0.002f }, 4, false },
        { "spans of 5, filled", { 0.0f, 0.0f, 1.0f, 0.0f }, 5, true },
        { "sustain 0, spans of 7, unfilled", { 0.001f, 0.003f, 0.0f, 0.001f }, 7, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        juce::ADSR plain;
        plain.setSampleRate (Rig::rate);
        plain.setParameters (c.parameters);
        rig.filters.setEnvelopeSettings (c.parameters);
        plain.noteOn();
        rig.filters.envelopeOn();

        auto moved = c.parameters;
        moved.sustain *= 0.5f;
        auto sample = 0;
        std::vector<float> levels;
        for (int call = 0; call < 60; ++call)
        {
            rig.serial += 2;
            if (call == 40)
            {
                plain.noteOff();
                rig.filters.envelopeOff();
            }
            for (int part = 0; part < 4; ++part)
            {
                // A setting moved by the modulation between two sub-blocks of one call.
                if (call == 20 && part == 2)
                {
                    plain.setParameters (moved);
                    rig.filters.setEnvelopeSettings (moved);
                }
                Lane env;
                env.fill (-1.0f);
                rig.filters.stepEnvelope (env.data(), 0, c.span, c.fill, rig.serial);
                for (int i = 0; i < c.span; ++i, ++sample)
                {
                    const auto expected = plain.getNextSample();
                    if (c.fill)
                    {
                        ASSERT_TRUE (sameBits (env[(size_t) i], expected)) << "sample " << sample << ": " << env[(size_t) i] << " vs " << expected;
                    }
                    if (i == c.span - 1)
                    {
                        ASSERT_TRUE (sameBits (rig.filters.envelopeValue(), expected))
                            << "sample " << sample << ": " << rig.filters.envelopeValue() << " vs " << expected;
                    }
                }
                levels.push_back (rig.filters.envelopeValue());
            }
        }
        // The case runs through its stages: it rises and falls again.
        const auto peak = *std::max_element (levels.begin(), levels.end());
        EXPECT_GT (peak, 0.3f);
        EXPECT_LT (levels.back(), peak);
    }
}

//==============================================================================
// The voice filters

// A filter's mix, level and pan: dry at mix 0 (the input at its level under the pan law),
// and through a low pass at mix 1, which passes what lies well below its cutoff and takes
// out what lies far above.
TEST (VoiceFilters, LaneMixesLevelsAndFilters)
{
    struct Case
    {
        const char* what;
        float mix, level, pan, cutoffHz, toneHz;
        double leftDb, rightDb, toleranceDb;
    };
    const Case cases[] = {
        { "dry, centred", 0.0f, 1.0f, 0.0f, 200.0f, 8000.0f, -3.01, -3.01, 0.05 },
        { "dry at half level, hard left", 0.0f, 0.5f, -1.0f, 200.0f, 8000.0f, -6.02, -200.0, 0.05 },
        { "low pass, a tone far above", 1.0f, 1.0f, 0.0f, 200.0f, 8000.0f, -120.0, -120.0, 60.0 },
        { "low pass, a tone far below", 1.0f, 1.0f, 0.0f, 8000.0f, 50.0f, -3.01, -3.01, 0.3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        Rig::set (rig.refs.filter[0].on, 1.0f);
        Rig::set (rig.refs.filter[0].mix, c.mix);
        Rig::set (rig.refs.filter[0].level, c.level);
        Rig::set (rig.refs.filter[0].pan, c.pan);
        Rig::set (rig.refs.filter[0].cutoff, c.cutoffHz);
        rig.filters.startFromIdle (false);
        const auto out = runLane (rig, 0, 9600, [&] (int i) { return Rig::sine (c.toneHz, i); });

        // Against the tone's own level, -3.01 dB for a sine of amplitude 1.
        const auto left = steadyDb (out.left) + 3.0103, right = steadyDb (out.right) + 3.0103;
        const auto expectedLeft = c.leftDb + 3.0103, expectedRight = c.rightDb + 3.0103;
        if (expectedLeft < -60.0)
            EXPECT_LT (left, -60.0);
        else
            EXPECT_NEAR (left, expectedLeft, c.toleranceDb);
        if (expectedRight < -60.0)
            EXPECT_LT (right, -60.0);
        else
            EXPECT_NEAR (right, expectedRight, c.toleranceDb);
        auto largest = 0.0f;
        for (size_t i = 0; i < out.left.size(); ++i)
            largest = juce::jmax (largest, std::abs (out.left[i]), std::abs (out.right[i]));
        EXPECT_GT (out.peak, 0.0f);
        EXPECT_EQ (out.peak, largest) << "the peak is the largest output";
    }
}

// A sub-block run sample by sample (the spans of an oscillator that reads a filter's output)
// gives the samples, the history and the read-outs of one run over the whole sub-block,
// while the cutoff sweeps from sub-block to sub-block.
TEST (VoiceFilters, SplitSpansGiveTheWholeSpan)
{
    for (const auto type : { 5.0f, 30.0f })
    {
        SCOPED_TRACE (type);
        auto run = [type] (int span)
        {
            auto rig = std::make_unique<Rig>();
            Rig::set (rig->refs.filter[1].on, 1.0f);
            Rig::set (rig->refs.filter[1].type, type);
            Rig::set (rig->refs.filter[1].res, 0.7f);
            Rig::set (rig->refs.filter[1].mix, 0.8f);
            rig->filters.startFromIdle (false);
            LaneRun out;
            for (int block = 0; block < 20; ++block)
            {
                Rig::set (rig->refs.filter[1].cutoff, 300.0f + 400.0f * (float) block);
                const auto part = runLane (*rig, 1, 96, [block] (int i) { return Rig::sine (220.0, block * 96 + i) + 0.3f * Rig::sine (3100.0, i); }, span);
                out.left.insert (out.left.end(), part.left.begin(), part.left.end());
                out.right.insert (out.right.end(), part.right.begin(), part.right.end());
            }
            return std::pair { std::move (rig), out };
        };
        const auto [whole, wholeOut] = run (32);
        const auto [split, splitOut] = run (1);
        ASSERT_EQ (wholeOut.left.size(), splitOut.left.size());
        for (size_t i = 0; i < wholeOut.left.size(); ++i)
        {
            ASSERT_TRUE (sameBits (wholeOut.left[i], splitOut.left[i])) << "sample " << i;
            ASSERT_TRUE (sameBits (wholeOut.right[i], splitOut.right[i])) << "sample " << i;
        }
        EXPECT_EQ (whole->filters.historyCount (1), 1920u);
        EXPECT_EQ (split->filters.historyCount (1), 1920u);
        EXPECT_EQ (std::memcmp (whole->filters.history (1).data(), split->filters.history (1).data(), sizeof (float) * 1024), 0);
        EXPECT_TRUE (sameBits (whole->filters.output (1), split->filters.output (1)));
        EXPECT_EQ (whole->filters.historyCount (0), 0u) << "a filter that is off does not run";
    }
}

// A note start on an idle voice silences a filter that rang (a resonant low pass, and a
// reverb with its delay lines): silence in gives silence out. One that has not run since
// its last reset is left as it is, which must give the same; one that ran a single sample
// since is reset again, and so is every filter after markTouched.
TEST (VoiceFilters, NoteStartFromIdleSilencesWhatRan)
{
    struct Case
    {
        const char* what;
        float type;
        int loudSamplesAfterFirstStart;  ///< -1: no second start
        bool touched;
    };
    const Case cases[] = {
        { "low pass, one start", 5.0f, -1, false },
        { "low pass, started again without running", 5.0f, 0, false },
        { "low pass, one sample run between the starts", 5.0f, 1, false },
        { "reverb, one start", 30.0f, -1, false },
        { "reverb, one sample run between the starts", 30.0f, 1, false },
        { "reverb, marked touched", 30.0f, 0, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        Rig::set (rig.refs.filter[0].on, 1.0f);
        Rig::set (rig.refs.filter[0].type, c.type);
        Rig::set (rig.refs.filter[0].res, 0.95f);
        juce::Random random (7);
        auto loud = [&random] (int) { return random.nextFloat() * 2.0f - 1.0f; };
        rig.filters.startFromIdle (false);
        runLane (rig, 0, 4800, loud);

        rig.filters.startFromIdle (false);
        if (c.loudSamplesAfterFirstStart >= 0)
        {
            if (c.loudSamplesAfterFirstStart > 0)
                runLane (rig, 0, c.loudSamplesAfterFirstStart, loud);
            if (c.touched)
                rig.filters.markTouched();
            rig.filters.startFromIdle (false);
        }

        const auto before = rig.filters.historyCount (0);
        const auto out = runLane (rig, 0, 512, [] (int) { return 0.0f; });
        ASSERT_EQ (rig.filters.historyCount (0) - before, 512u);
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_EQ (out.left[i], 0.0f) << "sample " << i;
            ASSERT_EQ (out.right[i], 0.0f) << "sample " << i;
            ASSERT_EQ (rig.filters.history (0)[(before + i) & 1023u], 0.0f) << "sample " << i;
        }
    }
}

// An output that is not finite resets the filter and gives silence for that sample; the
// samples after it are the filter's again.
TEST (VoiceFilters, NonFiniteOutputResetsTheFilter)
{
    Rig rig;
    Rig::set (rig.refs.filter[0].on, 1.0f);
    rig.filters.startFromIdle (false);
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto out = runLane (rig, 0, 960, [nan] (int i) { return i == 100 ? nan : Rig::sine (100.0, i); });
    EXPECT_EQ (out.left[100], 0.0f);
    EXPECT_EQ (out.right[100], 0.0f);
    auto finite = true;
    for (size_t i = 101; i < out.left.size(); ++i)
        finite = finite && std::isfinite (out.left[i]) && std::isfinite (out.right[i]);
    EXPECT_TRUE (finite);
    EXPECT_GT (std::abs (out.left.back()), 0.0f);
    EXPECT_TRUE (std::isfinite (out.peak));
}

// The set-up's routing: f2 has no serial output, f1 goes into f2 only while f2 runs, and an
// output past the list goes to the main bus. The ring feeds a filter that A and B feed.
TEST (VoiceFilters, SetupRoutesTheFilters)
{
    struct Case
    {
        const char* what;
        bool f1On, f2On;
        float f1Out, f2Out;
        int expectedF1Out, expectedF2Out;
        bool serial;
    };
    const Case cases[] = {
        { "f1 into f2", true, true, 5.0f, 0.0f, 5, 0, true },
        { "f1 into an f2 that is off", true, false, 5.0f, 0.0f, 0, 0, false },
        { "f2 into itself", true, true, 2.0f, 5.0f, 2, 0, false },
        { "outputs past the list", true, true, 7.0f, 6.0f, 0, 0, false },
        { "f1 off, f2 to Direct", false, true, 5.0f, 4.0f, 0, 4, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        Rig::set (rig.refs.filter[0].on, c.f1On ? 1.0f : 0.0f);
        Rig::set (rig.refs.filter[1].on, c.f2On ? 1.0f : 0.0f);
        Rig::set (rig.refs.filter[0].out, c.f1Out);
        Rig::set (rig.refs.filter[1].out, c.f2Out);
        Rig::set (rig.refs.filter[1].inB, 1.0f);
        Rig::set (rig.refs.filter[1].inN, 1.0f);
        rig.setupNewCall();
        const auto& s = rig.filters.settings();
        EXPECT_EQ (s[0].on, c.f1On);
        EXPECT_EQ (s[1].on, c.f2On);
        if (c.f1On)
        {
            EXPECT_EQ (s[0].out, c.expectedF1Out);
            EXPECT_EQ (s[0].inputs, 1 << VoiceFilters::sourceA);
        }
        if (c.f2On)
        {
            EXPECT_EQ (s[1].out, c.expectedF2Out);
            EXPECT_EQ (s[1].inputs, (1 << VoiceFilters::sourceA) | (1 << VoiceFilters::sourceB) | (1 << VoiceFilters::sourceRing)
                                        | (1 << VoiceFilters::sourceNoise));
        }
        EXPECT_EQ (rig.filters.serial(), c.serial);
    }
}

// The cutoff's ramp: a note start's first sub-block starts at its target, the next glide
// from the last target to the new one over the sub-block; key tracking doubles the cutoff
// an octave above middle C, and the cutoff stays within 20 Hz .. 22 kHz.
TEST (VoiceFilters, CutoffRampsFromTheLastTarget)
{
    Rig rig;
    Rig::set (rig.refs.filter[0].on, 1.0f);
    Rig::set (rig.refs.filter[0].cutoff, 1000.0f);
    rig.filters.startFromIdle (false);
    rig.setupNewCall (16);
    const auto& f = rig.filters.settings()[0];
    EXPECT_EQ (f.cutoffStart, 1000.0f);
    EXPECT_EQ (f.cutoffStep, 0.0f);

    struct Step
    {
        float cutoffHz;
        bool key;
        float keyPitch;
        float expectedTargetHz;
    };
    const Step steps[] = {
        { 2000.0f, false, 60.0f, 2000.0f },
        { 2000.0f, true, 72.0f, 4000.0f },
        { 2000.0f, true, 48.0f, 1000.0f },
        { 30000.0f, false, 60.0f, 22000.0f },
        { 5.0f, false, 60.0f, 20.0f },
    };
    auto last = 1000.0f;
    for (const auto& s : steps)
    {
        Rig::set (rig.refs.filter[0].cutoff, s.cutoffHz);
        Rig::set (rig.refs.filter[0].key, s.key ? 1.0f : 0.0f);
        rig.key.pitch = s.keyPitch;
        rig.setupNewCall (16);
        EXPECT_EQ (f.cutoffStart, last);
        EXPECT_NEAR (f.cutoffStart + 16.0f * f.cutoffStep, s.expectedTargetHz, s.expectedTargetHz * 1e-5f) << s.cutoffHz << " at " << s.keyPitch;
        last = s.expectedTargetHz;
    }
}

// What the set-up read holds while its inputs do: a sub-block in the same call after a
// modulation step that changed nothing keeps the filters' reads (and, with the mix plan
// held, their settings); a moved sum or a new call reads the parameters again.
TEST (VoiceFilters, KeptReadsHoldOnlyWhileTheirInputsDo)
{
    Rig rig;
    Rig::set (rig.refs.filter[0].on, 1.0f);
    Rig::set (rig.refs.fltOn, 1.0f);
    rig.filters.startFromIdle (true);
    rig.setupNewCall();
    const auto& f = rig.filters.settings()[0];
    const auto& g = rig.filters.global();
    ASSERT_EQ (f.resonance, 0.0f);
    ASSERT_EQ (g.resonance, 0.0f);

    // The parameters move only between calls; moved here, they show which sub-blocks read.
    Rig::set (rig.refs.filter[0].res, 0.5f);
    Rig::set (rig.refs.fltReso, 0.25f);
    rig.filters.setup (rig.inputs (Rig::subBlock, true, true), rig.key);
    EXPECT_EQ (f.resonance, 0.0f) << "kept in the call";
    EXPECT_EQ (g.resonance, 0.0f) << "kept in the call";

    rig.filters.setup (rig.inputs (Rig::subBlock, false, false), rig.key);
    EXPECT_EQ (f.resonance, 0.5f) << "read again after a step that moved";
    EXPECT_EQ (g.resonance, 0.25f) << "read again after a step that moved";

    Rig::set (rig.refs.filter[0].res, 0.75f);
    Rig::set (rig.refs.fltReso, 0.5f);
    rig.serial += 2;
    rig.filters.setup (rig.inputs (Rig::subBlock, true, false), rig.key);
    EXPECT_EQ (f.resonance, 0.75f) << "read again in a new call";
    EXPECT_EQ (g.resonance, 0.5f) << "read again in a new call";
}

//==============================================================================
// The global filter

// Each type's response at a 1 kHz cutoff with no resonance, on tones well inside and far
// outside its band.
TEST (VoiceFilters, GlobalFilterShapesItsBus)
{
    struct Case
    {
        const char* what;
        float type;
        double toneHz;
        double minDb, maxDb;
    };
    const Case cases[] = {
        { "low pass, below", 0.0f, 100.0, -0.5, 0.1 },   { "low pass, above", 0.0f, 12000.0, -200.0, -40.0 },
        { "high pass, below", 1.0f, 100.0, -200.0, -35.0 }, { "high pass, above", 1.0f, 12000.0, -0.5, 0.1 },
        { "band pass, at the cutoff", 2.0f, 1000.0, -0.5, 0.1 }, { "band pass, below", 2.0f, 50.0, -200.0, -15.0 },
        { "notch, at the cutoff", 3.0f, 1000.0, -200.0, -30.0 }, { "notch, below", 3.0f, 50.0, -0.5, 0.1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        Rig::set (rig.refs.fltOn, 1.0f);
        Rig::set (rig.refs.fltType, c.type);
        rig.filters.startFromIdle (true);
        const auto out = runGlobal (rig, 19200, [&c] (int i) { return Rig::sine (c.toneHz, i); });
        const auto db = steadyDb (out) + 3.0103;
        EXPECT_GE (db, c.minDb);
        EXPECT_LE (db, c.maxDb);
    }
}

// The global filter keeps its coefficients while its cutoff, envelope sweep and resonance
// stand still; the plain path makes them at every sample. Both give the same samples, with
// the envelope sweeping and then sustaining, the cutoff moving between sub-blocks and the
// drive on.
TEST (VoiceFilters, KeptGlobalCoefficientsGiveThePlainOutput)
{
    auto run = [] (bool plain)
    {
        VoicePath::ScopedPlain path (plain);
        Rig rig;
        Rig::set (rig.refs.fltOn, 1.0f);
        Rig::set (rig.refs.fltReso, 0.6f);
        Rig::set (rig.refs.fltDrive, 0.3f);
        Rig::set (rig.refs.fltEnvAmt, 0.4f);
        rig.filters.setEnvelopeSettings ({ 0.005f, 0.02f, 0.5f, 0.01f });
        rig.filters.startFromIdle (true);
        rig.filters.envelopeOn();
        std::vector<float> out;
        for (int block = 0; block < 60; ++block)
        {
            Rig::set (rig.refs.fltCutoff, block < 30 ? 400.0f + 50.0f * (float) block : 1500.0f);
            const auto part = runGlobal (rig, 64, [block] (int i) { return 0.7f * Rig::sine (330.0, block * 64 + i); });
            out.insert (out.end(), part.begin(), part.end());
        }
        return out;
    };
    const auto fast = run (false), plain = run (true);
    ASSERT_EQ (fast.size(), plain.size());
    for (size_t i = 0; i < fast.size(); ++i)
        ASSERT_TRUE (sameBits (fast[i], plain[i])) << "sample " << i << ": " << fast[i] << " vs " << plain[i];
}

// Switched off, the global filter fades to its input within 0.1 s and then leaves the bus
// alone; switched on, it fades in from the dry signal.
TEST (VoiceFilters, GlobalFilterFadesOutAndIn)
{
    Rig rig;
    Rig::set (rig.refs.fltOn, 1.0f);
    Rig::set (rig.refs.fltCutoff, 200.0f);
    rig.filters.startFromIdle (true);
    auto tone = [] (int i) { return Rig::sine (5000.0, i); };
    runGlobal (rig, 4800, tone);
    ASSERT_TRUE (rig.filters.globalRuns());

    Rig::set (rig.refs.fltOn, 0.0f);
    const auto fading = runGlobal (rig, 4800, tone);
    EXPECT_FALSE (rig.filters.globalRuns());
    EXPECT_EQ (rig.filters.globalOnLevel(), 0.0f);
    EXPECT_LT (std::abs (fading[10]), 0.2f) << "still mostly filtered as the fade starts";
    const auto dry = runGlobal (rig, 480, tone);
    for (size_t i = 0; i < dry.size(); ++i)
        ASSERT_EQ (dry[i], tone ((int) i)) << "sample " << i;

    Rig::set (rig.refs.fltOn, 1.0f);
    const auto fadingIn = runGlobal (rig, 4800, tone);
    EXPECT_TRUE (rig.filters.globalRuns());
    EXPECT_GT (std::abs (fadingIn[1]), 0.0f);
    EXPECT_NEAR (fadingIn[1], tone (1), 0.05f) << "still mostly dry as the fade starts";
    EXPECT_LT (steadyDb (fadingIn) + 3.0103, -30.0);
}

// The voice filters' span on the mixer's buses: each filter takes its input bus, its output
// goes to the bus its output names (or into f2's input when f1 feeds f2) and to its sends at
// their levels; nothing else is touched.
TEST (VoiceFilters, TheLanesRouteOntoTheMixersBuses)
{
    struct Case
    {
        const char* what;
        bool f2On;
        float f1Out, f2Out, send1, send2;
        int f1Bus;  // where f1's output lands, -1 for f2's input
        int f2Bus;
    };
    const Case cases[] = {
        { "f1 to Main", false, 0.0f, 0.0f, 0.0f, 0.0f, VoiceMix::busMain, -1 },
        { "f1 to the global filter", false, 1.0f, 0.0f, 0.0f, 0.0f, VoiceMix::busGlobalFilter, -1 },
        { "f1 to Bus 1", false, 2.0f, 0.0f, 0.0f, 0.0f, VoiceMix::bus1, -1 },
        { "f1 to Bus 2", false, 3.0f, 0.0f, 0.0f, 0.0f, VoiceMix::bus2, -1 },
        { "f1 to Direct", false, 4.0f, 0.0f, 0.0f, 0.0f, VoiceMix::busDirect, -1 },
        { "f1 to Main with both sends", false, 0.0f, 0.0f, 0.5f, 0.25f, VoiceMix::busMain, -1 },
        { "f1 into f2, f2 to Direct", true, 5.0f, 4.0f, 0.0f, 0.0f, -1, VoiceMix::busDirect },
        { "f1 and f2 side by side to Main", true, 0.0f, 0.0f, 0.0f, 0.0f, VoiceMix::busMain, VoiceMix::busMain },
    };
    constexpr int n = Rig::subBlock;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        for (auto& f : rig.refs.filter)
            Rig::set (f.on, 1.0f);
        Rig::set (rig.refs.filter[1].on, c.f2On ? 1.0f : 0.0f);
        Rig::set (rig.refs.filter[0].out, c.f1Out);
        Rig::set (rig.refs.filter[1].out, c.f2Out);
        Rig::set (rig.refs.filter[0].send1, c.send1);
        Rig::set (rig.refs.filter[0].send2, c.send2);
        rig.setupNewCall();

        // A tone on f1's input bus, and f2's own on its input while it runs beside f1.
        VoiceMix::BusLanes bus {};
        VoiceMix::BusLive live {};
        for (int i = 0; i < n; ++i)
        {
            bus[VoiceMix::busFilter1].l[(size_t) i] = bus[VoiceMix::busFilter1].r[(size_t) i] = Rig::sine (300.0, i);
            bus[VoiceMix::busFilter2].l[(size_t) i] = bus[VoiceMix::busFilter2].r[(size_t) i] = Rig::sine (700.0, i);
        }
        live[VoiceMix::busFilter1] = true;
        live[VoiceMix::busFilter2] = c.f2On && c.f1Bus >= 0;
        const auto f2In = bus[VoiceMix::busFilter2];

        VoiceMix::Lane sigL, sigR;
        std::array<float, 2> peaks {};
        rig.filters.renderLanes (bus, live, sigL, sigR, peaks, 0, n);

        EXPECT_GT (peaks[0], 0.01f);
        EXPECT_EQ (peaks[1] > 0.0f, c.f2On);
        std::array<bool, VoiceMix::numBuses> expected {};
        expected[VoiceMix::busFilter1] = true;
        expected[VoiceMix::busFilter2] = c.f2On;
        if (c.f1Bus >= 0)
            expected[(size_t) c.f1Bus] = true;
        if (c.f2Bus >= 0)
            expected[(size_t) c.f2Bus] = true;
        expected[VoiceMix::bus1] = expected[VoiceMix::bus1] || c.send1 > 0.0f;
        expected[VoiceMix::bus2] = expected[VoiceMix::bus2] || c.send2 > 0.0f;
        EXPECT_EQ (live, expected);

        if (c.f1Bus < 0)
        {
            // f2 ran over f1's output, which it took in place of its own input.
            EXPECT_NE (bus[VoiceMix::busFilter2].l, f2In.l);
        }
        else if (! c.f2On)
        {
            // f1 alone: its output bus holds its output as it is, the sends it scaled.
            const auto& out = bus[(size_t) c.f1Bus];
            for (int i = 0; i < n; ++i)
            {
                EXPECT_EQ (out.l[(size_t) i], sigL[(size_t) i]) << i;
                if (c.send1 > 0.0f)
                {
                    EXPECT_EQ (bus[VoiceMix::bus1].r[(size_t) i], c.send1 * sigR[(size_t) i]) << i;
                }
                if (c.send2 > 0.0f)
                {
                    EXPECT_EQ (bus[VoiceMix::bus2].l[(size_t) i], c.send2 * sigL[(size_t) i]) << i;
                }
            }
        }
    }
}

// The global filter's span: off and settled it leaves its bus untouched (a bus nothing
// reached stays so) while the filter envelope still steps; on, it takes the bus in.
TEST (VoiceFilters, TheGlobalSpanTouchesItsBusOnlyWhileItRuns)
{
    for (const auto on : { false, true })
    {
        SCOPED_TRACE (on ? "on" : "off");
        Rig rig;
        Rig::set (rig.refs.fltOn, on ? 1.0f : 0.0f);
        rig.filters.startFromIdle (on);
        rig.filters.envelopeOn();
        rig.setupNewCall();

        VoiceMix::BusLanes bus {};
        VoiceMix::BusLive live {};
        bus[VoiceMix::busGlobalFilter].l.fill (7.0f);
        std::array<float, Rig::subBlock> env {};
        rig.filters.renderGlobal (bus, live, env.data(), 0, Rig::subBlock, rig.serial, Rig::rate);

        EXPECT_EQ (live[VoiceMix::busGlobalFilter], on);
        EXPECT_EQ (bus[VoiceMix::busGlobalFilter].l[0] == 7.0f, ! on);
        EXPECT_GT (rig.filters.envelopeValue(), 0.0f) << "the envelope steps either way";
    }
}

} // namespace voiceFiltersTest
