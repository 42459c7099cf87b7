/*
 * Checks how the oscillator bank turns parameters into the settings its renderer uses: unison
 * spread, gains and ratios, pitch, table or sample choice, loop bounds and oversampling. Each test
 * writes parameter values into a Rig with set(), calls rig.setup() and compares the returned
 * settings with numbers worked out by hand or with those of another rig. setup() returns a
 * reference into the rig's own bank, so a later setup() on the same rig overwrites what an earlier
 * reference shows, and the reference must not outlive the rig. Most table-driven tests build a new
 * Rig per row so that nothing carries over; the tests that keep one rig do so to see what a
 * running voice retains or recalculates.
 */
#include "OscTestRig.h"
#include "VoiceModulationAccess.h"

#include "engine/tables/MultiData.h"
#include "engine/tables/SampleData.h"

#include <gtest/gtest.h>

namespace oscSetupTest
{

using namespace OscTest;

namespace
{
    // Turns a frequency ratio into semitones, so that expectations can be written as intervals: 2
    // gives 12, 0.5 gives -12 and 1 gives 0. The ratio must be above zero.
    double semitones (double ratio) { return 12.0 * std::log2 (ratio); }
}

TEST (OscSetup, UnisonSpreadWeightsAndPans)
{
    struct Case
    {
        const char* name;
        int voices;
        float blend;
        std::vector<float> spread;     // expected spread positions
        // The first voice weighs 1 and the others 0.1 + 0.9 x blend in these rows: blend 0.75
        // gives 0.775, blend 0 gives 0.1 and blend 1 gives 1.
        std::vector<float> weights;    // expected weights before normalisation
        bool bassFilter;
    };

    // Voice 0 stays in the centre and later voices fill in around it. In the four-voice row the
    // inner pair sits near 0.5 on each side, shifted a little by the sine term: about 0.472 on the
    // right and -0.545 on the left.
    const Case cases[] = {
        { "one voice", 1, 0.75f, { 0.0f }, { 1.0f }, false },
        { "two voices: the second on the right", 2, 0.75f, { 0.0f, 1.0f }, { 1.0f, 0.775f }, true },
        { "three voices at blend 0", 3, 0.0f, { 0.0f, 1.0f, -1.0f }, { 1.0f, 0.1f, 0.1f }, true },
        { "four voices: one pair inside, the last at the right edge", 4, 1.0f,
          { 0.0f, 0.5f * (1.0f + 0.09f * std::sin (2.7f + 1.1f)), -0.5f * (1.0f + 0.09f * std::sin (2.7f - 1.1f)), 1.0f },
          { 1.0f, 1.0f, 1.0f, 1.0f }, true },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        set (rig.osc().uniVoices, (float) c.voices);
        set (rig.osc().uniBlend, c.blend);
        // Both spreads are turned up, but no warp mode is chosen. The position spread should
        // therefore switch on as soon as there are two voices, while the warp spread stays off.
        set (rig.osc().uniWTPos, 1.0f);
        set (rig.osc().uniWarp1, 1.0f);
        const auto& s = rig.setup();

        // A failed ASSERT leaves the whole test, not just this row. That is wanted here, because
        // the checks below index by voice and mean nothing if the count is wrong.
        ASSERT_EQ (s.voices, c.voices) << c.name;
        EXPECT_EQ (s.bassFilter, c.bassFilter) << c.name;
        EXPECT_EQ (s.spreadPos, c.voices > 1) << c.name;
        EXPECT_FALSE (s.spreadWarp1) << c.name << ": no warp to spread";

        // Gains are normalised to constant power: each weight is divided by the root of the summed
        // squares, so the squared gains add up to 1. For two voices, 1 + 0.775² = 1.600625 with a
        // root of about 1.265, which gives gains of about 0.790 and 0.613.
        float squares = 0.0f;
        for (auto w : c.weights)
            squares += w * w;

        for (size_t k = 0; k < (size_t) c.voices; ++k)
        {
            const auto gain = c.weights[k] / std::sqrt (squares);
            EXPECT_NEAR (s.spread[k], c.spread[k], 1.0e-6f) << c.name << " voice " << k;
            EXPECT_NEAR (s.gainMono[k], gain, 1.0e-6f) << c.name << " voice " << k;

            // Width 1: the voice's pan is its spread position.
            const auto theta = (c.spread[k] + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
            // Equal-power panning scaled by the root of 2, so that a centred voice keeps its mono
            // gain on both sides: theta is a quarter of pi and the factor is 1. At the right edge
            // the left factor is 0 and the right one about 1.414.
            EXPECT_NEAR (s.gainLeft[k], std::sqrt (2.0f) * std::cos (theta) * gain, 1.0e-5f) << c.name << " voice " << k;
            EXPECT_NEAR (s.gainRight[k], std::sqrt (2.0f) * std::sin (theta) * gain, 1.0e-5f) << c.name << " voice " << k;

            // Linear mode, detune 0.25, range 1: half a detune semitone at the edges.
            EXPECT_NEAR (semitones (s.ratio[k]), 0.125 * c.spread[k], 1.0e-6) << c.name << " voice " << k;
        }
    }
}

TEST (OscSetup, StacksAddIntervalsAndDisableTheBassFilter)
{
    struct Case
    {
        int stack;
        int voices;
        // Expected offset of each voice from the played pitch. A stack is a short cycle of
        // intervals that starts again when the voices outnumber it: stack 2 runs 0, 12, 24 and its
        // fourth voice is back at 0.
        std::vector<double> semis;
    };

    const Case cases[] = {
        { 1, 4, { 0, 12, 0, 12 } },
        { 2, 4, { 0, 12, 24, 0 } },
        { 3, 3, { 0, -12, 0 } },
        { 4, 4, { 0, -12, -24, 0 } },
        { 5, 4, { 0, 12, 19, 0 } },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        set (rig.osc().uniVoices, (float) c.voices);
        // With no detune the ratios hold the stack interval alone, which allows the tight
        // tolerance below.
        set (rig.osc().uniDetune, 0.0f);
        set (rig.osc().uniStack, (float) c.stack);
        const auto& s = rig.setup();

        EXPECT_FALSE (s.bassFilter) << "stack " << c.stack;
        for (size_t k = 0; k < c.semis.size(); ++k)
        {
            EXPECT_NEAR (semitones (s.ratio[k]), c.semis[k], 1.0e-9) << "stack " << c.stack << " voice " << k;
            // The increment is in cycles per output sample. Middle C at 48 kHz gives about
            // 0.00545, and a voice an octave up twice that.
            EXPECT_NEAR (s.increment[k], s.ratio[k] * 261.6255653 / rate, 1.0e-9) << "stack " << c.stack << " voice " << k;
        }
    }
}

TEST (OscSetup, RandomDetuneDependsOnlyOnTheVoice)
{
    // Copies the detunes out as semitones, since the settings belong to a rig that is destroyed
    // when the lambda returns. Each call therefore also starts from a fresh voice.
    auto detunes = [] (int voices)
    {
        Rig rig;
        set (rig.osc().uniVoices, (float) voices);
        set (rig.osc().uniMode, 4.0f);
        set (rig.osc().uniDetune, 1.0f);
        set (rig.osc().uniRange, 2.0f);  // the shape in semitones
        const auto& s = rig.setup();

        std::vector<double> d;
        for (size_t k = 0; k < (size_t) voices; ++k)
            d.push_back (semitones (s.ratio[k]));
        return d;
    };

    const auto eight = detunes (8);
    const auto again = detunes (8);
    const auto five = detunes (5);

    // Voice 0 is compared exactly: it carries no random offset, so the stack keeps one voice on
    // the played pitch.
    EXPECT_EQ (eight[0], 0.0);
    for (size_t k = 1; k < eight.size(); ++k)
    {
        // Exact equality between two separate rigs shows that the offsets are repeatable and do
        // not come from a generator whose state moves on between notes.
        EXPECT_EQ (eight[k], again[k]) << k;
        EXPECT_GE (std::abs (eight[k]), 0.15 - 1.0e-9) << k;
        EXPECT_LE (std::abs (eight[k]), 1.0 + 1.0e-9) << k;
        EXPECT_EQ (eight[k] > 0.0, k % 2 == 1) << "odd voices go up, even ones down: " << k;
        // The offset size of a voice must not change with the number of voices, or adding voices
        // would retune those already there. The five-voice stack is shorter, hence the guard.
        if (k < five.size())
        {
            EXPECT_NEAR (std::abs (eight[k]), std::abs (five[k]), 1.0e-12) << k;
        }
    }
}

TEST (OscSetup, PitchLevelAndPan)
{
    Rig rig;
    auto& o = rig.osc();
    set (o.oct, 1.4f);     // rounds to 1
    set (o.semi, -2.6f);   // rounds to -3
    set (o.fine, 50.0f);
    set (o.coarse, 0.25f);
    set (o.pan, 0.9f);
    set (o.velTrkOn, 1.0f);
    set (o.velTrk, 0.5f);
    rig.voice->played.curvedVelocity = 0.2f;
    VoiceModulationAccess::ctl (rig.voice->modulation).pan = 0.5f;
    VoiceModulationAccess::ctl (rig.voice->modulation).targets[1] = true;

    const auto& s = rig.setup();
    // The octave and semitone values are rounded before use, while fine (in cents) and coarse stay
    // continuous: 12 - 3 + 0.5 + 0.25 = 9.75 semitones above middle C, about 459.5 Hz.
    EXPECT_NEAR (s.baseFrequency, 261.6255653 * std::exp2 ((12.0 - 3.0 + 0.5 + 0.25) / 12.0), 1.0e-6);
    // Velocity tracking pulls the level down by the missing velocity times its depth: 1 - 0.5 x (1
    // - 0.2) = 0.6, and 0.8 x 0.6 = 0.48.
    EXPECT_NEAR (s.level, 0.8f * (1.0f - 0.5f * 0.8f), 1.0e-6f);
    // 0.9 + 0.5 = 1.4 is held at 1. Without the limit the pan angle would pass the right edge and
    // the left gain would turn negative.
    EXPECT_FLOAT_EQ (s.pan, 1.0f) << "pan plus the voice-control offset, clamped";
    EXPECT_NEAR (s.panLeft, 0.0f, 1.0e-6f);
    EXPECT_NEAR (s.panRight, std::sqrt (2.0f), 1.0e-6f);
}

TEST (OscSetup, CountsOctavesAndSemitonesRoundHalfAwayFromZero)
{
    struct Case
    {
        float voices, oct, semi;
        int expectedVoices, expectedSemitones;
    };
    // Exact halves tell this rounding from half-to-even, which would turn 2.5 into 2 and 0.5 into
    // 0. In the third row -1.5 octaves become -2, or -24 semitones, and the semitone value just
    // under a half adds nothing. In the last row 0.4 voices would round to 0 but is held at 1.
    const Case cases[] = {
        { 2.5f, 0.0f, 0.5f, 3, 1 },
        { 2.4999998f, 0.0f, -0.5f, 2, -1 },
        { 15.5f, -1.5f, 0.4999999f, 16, -24 },
        { 1.0f, 1.5f, -2.5f, 1, 24 - 3 },
        { 0.4f, -0.4999999f, 11.5f, 1, 12 },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        set (rig.osc().uniVoices, c.voices);
        set (rig.osc().oct, c.oct);
        set (rig.osc().semi, c.semi);
        const auto& s = rig.setup();
        EXPECT_EQ (s.voices, c.expectedVoices) << c.voices;
        EXPECT_NEAR (s.baseFrequency, 261.6255653 * std::exp2 (c.expectedSemitones / 12.0), 1.0e-6) << c.oct << " octaves, " << c.semi << " semitones";
    }
}

TEST (OscSetup, OffOrOutsideTheKeyMapIsInactive)
{
    Rig rig;
    // A value other than zero, so that the check after setup() can show that switching the
    // oscillator off clears its last output.
    rig.voice->oscBank.oscillator (0).lastOutput = 0.7f;
    set (rig.osc().on, 0.0f);
    EXPECT_FALSE (rig.setup().active);
    EXPECT_EQ (rig.voice->oscBank.oscillator (0).lastOutput, 0.0f);

    set (rig.osc().on, 1.0f);
    // The key map counts from 1 for the oscillators here: slot 1 belongs to oscillator 0.
    rig.voice->keyMap.enabled[1] = false;
    EXPECT_FALSE (rig.setup().active);

    rig.voice->keyMap.warpOut[1] = true; // kept running as a warp source
    EXPECT_TRUE (rig.setup().active);
}

TEST (OscSetup, OversamplingFollowsQualityAndShapers)
{
    struct Case { int engineFactor; int warp1; int warp2; int expected; };
    // A shaper in either warp slot doubles the engine's factor, and two shapers still double it
    // once: factor 4 with modes 17 and 38 gives 8, not 16. Factors outside 1, 2 and 4 come down to
    // the nearest one below, with 1 as the floor: 3 becomes 2, 9 becomes 4 and 0 becomes 1.
    const Case cases[] = {
        { 1, 0, 0, 1 }, { 2, 0, 0, 2 }, { 4, 0, 0, 4 },
        { 0, 0, 0, 1 }, { 3, 0, 0, 2 }, { 9, 0, 0, 4 },       // out-of-range factors
        { 1, 28, 0, 2 }, { 2, 0, 15, 4 }, { 4, 28, 0, 8 },    // Tube, Soft Clip
        { 4, 17, 38, 8 }, { 4, 32, 0, 8 },                    // Sine Fold with Soft Sat., Linear Fold
        { 4, 20, 16, 4 }, { 4, 39, 45, 4 },                   // LPF and Rectify, FM and PD are not shapers
    };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.engine.oversampling = c.engineFactor;
        set (rig.osc().warp1Mode, (float) c.warp1);
        set (rig.osc().warp2Mode, (float) c.warp2);
        EXPECT_EQ (rig.voice->oscBank.oscOversampling (rig.setup()), c.expected)
            << "factor " << c.engineFactor << ", warps " << c.warp1 << " and " << c.warp2;
    }
}

TEST (OscSetup, BandLimitedLevelFollowsPitchWarpsFmAndOversampling)
{
    // 440 Hz at 48 kHz: an increment of 0.0091667 cycles per sample.
    struct Case { const char* name; int engineFactor; int warp; float amount; float fm; int level; };
    // Each level up halves the partials a table keeps, so widening the spectrum by 8 moves three
    // levels, from 5 to 8, and doubling the rate moves one down, to 4. Widening by 9 also lands on
    // 8: 4 partials x 9 x 0.0092 is about 0.33 and fits below 0.5, while 8 partials would reach
    // 0.66.
    const Case cases[] = {
        { "plain", 1, 0, 0.0f, 0.0f, 5 },                 // 32 x 0.0092 < 0.5
        { "oversampled twice", 2, 0, 0.0f, 0.0f, 4 },
        { "Sync at full amount widens by 8", 1, 1, 1.0f, 0.0f, 8 },
        { "full FM widens by 9", 1, 0, 0.0f, 1.0f, 8 },
        { "a shaper only doubles the rate", 1, 28, 1.0f, 0.0f, 4 },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        // Sets the voice's pitch directly to note 69, which is 440 Hz at the rig's tuning.
        VoiceModulationAccess::glidePitch (rig.voice->modulation) = 69.0f;
        rig.engine.oversampling = c.engineFactor;
        set (rig.osc().warp1Mode, (float) c.warp);
        set (rig.osc().warp1Amt, c.amount);
        const auto& s = rig.setup (0, c.fm);
        // The increment stays per output sample in every row; oversampling and warps change only
        // the choice of level.
        EXPECT_NEAR (s.increment[0], 440.0 / rate, 1.0e-12) << c.name;
        EXPECT_EQ (s.mipLevel[0], c.level) << c.name;
    }
}

TEST (OscSetup, UserTableOnlyPastTheFactoryCatalogue)
{
    Rig rig;
    // The rig leaves the table parameter at numFactoryWavetables, the first index past the factory
    // tables, so the user table is found without setting anything.
    EXPECT_EQ (rig.setup().wavetable, rig.saw.get());

    set (rig.osc().table, 3.0f);  // a factory table, and no factory set in this rig
    // A missing factory table gives null and does not fall back to the user table, although one is
    // loaded.
    EXPECT_EQ (rig.setup().wavetable, nullptr);

    // Empties the slot only; the rig still owns the saw. A user index with nothing loaded must
    // also give null.
    rig.engine.userTables[0] = nullptr;
    set (rig.osc().table, 46.0f);
    EXPECT_EQ (rig.setup().wavetable, nullptr);
}

TEST (OscSetup, SampleLoopBounds)
{
    struct Case
    {
        const char* name;
        int loopMode;
        float start, end;
        bool link;
        double expectedStart, expectedEnd;
    };

    constexpr double length = 48000.0;
    // The end is held at two samples before the sample's end, 47998. In the second row 0.999 x
    // 48000 = 47952 leaves only 46 samples, so the start moves back to 47998 - 64 = 47934. In the
    // third row the end becomes 24000 + 2 = 24002, and the start then moves back to 23938.
    const Case cases[] = {
        { "a loop as set", 1, 0.25f, 0.75f, false, 12000.0, 36000.0 },
        { "a loop shorter than 64 samples grows backwards", 1, 0.999f, 1.0f, false, 47934.0, 47998.0 },
        { "an end before the start gives two samples, then 64", 1, 0.5f, 0.1f, false, 23938.0, 24002.0 },
        { "Tailed plays the second half", 4, 0.1f, 0.2f, false, 24000.0, 47998.0 },
        { "a start at the very end stays inside", 1, 1.0f, 1.0f, false, 47934.0, 47998.0 },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        auto sample = juce::ReferenceCountedObjectPtr<SampleData> (new SampleData());
        sample->left.assign ((size_t) length, 0.1f);
        sample->sampleRate = 96000.0;
        rig.engine.samples[0] = sample.get();

        set (rig.osc().type, 1.0f);
        set (rig.osc().smpLoopMode, (float) c.loopMode);
        set (rig.osc().smpLoopStart, c.start);
        set (rig.osc().smpLoopEnd, c.end);
        set (rig.osc().smpXFade, 0.5f);
        const auto& s = rig.setup();

        ASSERT_EQ (s.sample, sample.get()) << c.name;
        EXPECT_DOUBLE_EQ (s.loopStart, c.expectedStart) << c.name;
        EXPECT_DOUBLE_EQ (s.loopEnd, c.expectedEnd) << c.name;
        // With smpXFade at 0.5 the crossfade is a quarter of the loop, limited to the loop start
        // because no more audio than that lies before it. The first row has 0.25 x 24000 = 6000,
        // well under its start of 12000.
        EXPECT_DOUBLE_EQ (s.crossfadeLength, juce::jmin (0.25 * (c.expectedEnd - c.expectedStart), c.expectedStart)) << c.name;
        // The fraction is taken of the whole sample length, not of the last usable position: 36000
        // / 48000 = 0.75.
        EXPECT_FLOAT_EQ (s.loopEndFraction, (float) (c.expectedEnd / length)) << c.name;

        // Middle C against a root of 60 at twice the output rate: two source samples per sample.
        EXPECT_NEAR (s.increment[0], 2.0, 1.0e-9) << c.name;
    }
}

TEST (OscSetup, SampleWithoutUsableAudioStaysActiveButSilent)
{
    Rig rig;
    set (rig.osc().type, 1.0f);
    // The oscillator counts as active even with nothing to play, so code that renders it has to
    // cope with a null sample, as the end of this test checks.
    EXPECT_TRUE (rig.setup().active);
    EXPECT_EQ (rig.setup().sample, nullptr) << "no sample";

    auto tiny = juce::ReferenceCountedObjectPtr<SampleData> (new SampleData());
    tiny->left.assign (3, 0.5f);
    rig.engine.samples[0] = tiny.get();
    EXPECT_EQ (rig.setup().sample, nullptr) << "fewer than four samples";

    // The outputs and the last output start at 1, so the zeros below prove that rendering
    // overwrites them rather than adding silence or returning early. The call relies on the
    // settings left by the setup() just above.
    float l = 1.0f, r = 1.0f;
    rig.voice->oscBank.oscillator (0).lastOutput = 1.0f;
    rig.voice->oscBank.renderOscillatorSample (0, rig.voice->oscBank.settings()[0], 0.0f, l, r);
    EXPECT_EQ (l, 0.0f);
    EXPECT_EQ (r, 0.0f);
    EXPECT_EQ (rig.voice->oscBank.oscillator (0).lastOutput, 0.0f);
}

TEST (OscSetup, MultisampleZoneIsChosenOncePerNote)
{
    Rig rig;
    auto multi = juce::ReferenceCountedObjectPtr<MultiData> (new MultiData());
    // Two zones that split the keyboard between notes 60 and 61. Their roots lie two octaves
    // apart, so picking the wrong one would show in the increment as well as in the sample
    // pointer.
    for (int z = 0; z < 2; ++z)
    {
        MultiData::Zone zone;
        zone.lowKey = z == 0 ? 0 : 61;
        zone.highKey = z == 0 ? 60 : 127;
        zone.rootKey = z == 0 ? 48 : 72;
        zone.sample = new SampleData();
        zone.sample->left.assign (1000, 0.1f);
        zone.sample->sampleRate = rate;
        multi->zones.push_back (zone);
    }
    rig.engine.multis[0] = multi.get();
    set (rig.osc().type, 2.0f);
    set (rig.osc().zoneOn, 1.0f);

    const auto& s = rig.setup();
    ASSERT_EQ (s.sample, multi->zones[0].sample.get());
    EXPECT_NEAR (s.increment[0], 2.0, 1.0e-9) << "middle C on a zone rooted an octave lower";
    EXPECT_TRUE (s.zoneEnvOn);
    EXPECT_FLOAT_EQ (s.zoneDecay, 0.6f);

    rig.voice->played.note = 70;  // a later sub-block keeps the zone of the note's start
    // Note 70 lies in the second zone, so a lookup repeated on each setup() would return the other
    // sample and switch sounds in the middle of a note.
    EXPECT_EQ (rig.setup().sample, multi->zones[0].sample.get());
}

TEST (OscSetup, ASingleVoiceSitsAtTheCentreWhateverTheStackSettings)
{
    // One voice: the pitch itself, full gain and no offsets, with every stack setting far
    // from its default.
    Rig rig;
    set (rig.osc().uniDetune, 1.0f);
    set (rig.osc().uniRange, 48.0f);
    set (rig.osc().uniBlend, 0.1f);
    set (rig.osc().uniWTPos, 1.0f);
    set (rig.osc().uniWarp1, 1.0f);
    set (rig.osc().uniWarp2, 1.0f);
    // Both warps need a mode, or their offsets would be zero for lack of a warp and the checks
    // would say nothing about the single voice.
    set (rig.osc().warp1Mode, 3.0f);
    set (rig.osc().warp2Mode, 3.0f);
    for (const auto mode : { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f })
        for (const auto stack : { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f })
        {
            set (rig.osc().uniMode, mode);
            set (rig.osc().uniStack, stack);
            // One rig goes through all 30 pairs of mode and stack, so a ratio or gain left over
            // from the previous pair would show up too. The comparisons are exact because a single
            // voice should get plain 1 and 0, not a result that rounds to them.
            const auto& s = rig.setup();
            ASSERT_EQ (s.voices, 1);
            EXPECT_EQ (s.ratio[0], 1.0) << "mode " << mode << ", stack " << stack;
            EXPECT_EQ (s.gainMono[0], 1.0f) << "mode " << mode << ", stack " << stack;
            EXPECT_EQ (s.spread[0], 0.0f);
            EXPECT_EQ (s.posOffset[0], 0.0f);
            EXPECT_EQ (s.warp1Offset[0], 0.0f);
            EXPECT_EQ (s.warp2Offset[0], 0.0f);
            EXPECT_FALSE (s.bassFilter || s.spreadPos || s.spreadWarp1 || s.spreadWarp2);
        }
}

TEST (OscSetup, GrainsAndTheSpectralScanTakeTheWidthAndSpanOfASingleVoice)
{
    for (const auto type : { OscRenderSettings::typeGranular, OscRenderSettings::typeSpectral })
    {
        Rig rig;
        set (rig.osc().type, (float) type);
        // Both values differ from the rig's defaults of 1 and 0, so a setting that ignored the
        // parameter could not pass by chance.
        set (rig.osc().uniWidth, 0.3f);
        set (rig.osc().uniSpan, 0.6f);
        const auto& s = rig.setup();
        ASSERT_EQ (s.voices, 1);
        ASSERT_EQ (s.type, type);
        EXPECT_EQ (s.width, 0.3f) << "type " << type;
        EXPECT_EQ (s.span, 0.6f) << "type " << type;
    }
}

TEST (OscSetup, AHeldVoiceFollowsEveryChangeOfItsStackAsAFreshOneWould)
{
    // One voice sets up again and again while its settings change one by one; after every
    // step its settings must be those a fresh voice makes of the same parameters.
    auto sample = juce::ReferenceCountedObjectPtr<SampleData> (new SampleData());
    sample->left.assign (4800, 0.1f);
    sample->sampleRate = 96000.0;

    using Osc = VoiceParamRefs::Osc;
    struct Change
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the same change
        // can then be applied to the held rig and to any number of fresh ones.
        void (*apply) (Osc&);
    };
    // The order matters, since changes add up. Going down to one voice and back to three tests
    // whether parameters that moved while they had no effect are picked up once they count again.
    const Change changes[] = {
        { "4 voices", [] (Osc& o) { set (o.uniVoices, 4.0f); } },  { "detune", [] (Osc& o) { set (o.uniDetune, 0.5f); } },
        { "Super", [] (Osc& o) { set (o.uniMode, 1.0f); } },        { "octave stack", [] (Osc& o) { set (o.uniStack, 1.0f); } },
        { "no stack", [] (Osc& o) { set (o.uniStack, 0.0f); } },    { "range", [] (Osc& o) { set (o.uniRange, 0.5f); } },
        { "width", [] (Osc& o) { set (o.uniWidth, 0.3f); } },       { "blend", [] (Osc& o) { set (o.uniBlend, 0.2f); } },
        { "pan", [] (Osc& o) { set (o.pan, -0.4f); } },             { "position spread", [] (Osc& o) { set (o.uniWTPos, 0.5f); } },
        { "warp spread", [] (Osc& o) { set (o.uniWarp1, 0.5f); } }, { "a warp", [] (Osc& o) { set (o.warp1Mode, 1.0f); } },
        { "its amount", [] (Osc& o) { set (o.warp1Amt, 0.7f); } },  { "pitch", [] (Osc& o) { set (o.coarse, 7.0f); } },
        { "a sample", [] (Osc& o) { set (o.type, 1.0f); } },        { "the table again", [] (Osc& o) { set (o.type, 0.0f); } },
        { "one voice", [] (Osc& o) { set (o.uniVoices, 1.0f); } },  { "pan again", [] (Osc& o) { set (o.pan, 0.25f); } },
        // Moved while a single voice does not read them, then heard as the stack grows.
        { "detune, one voice", [] (Osc& o) { set (o.uniDetune, 0.9f); } }, { "Exp, one voice", [] (Osc& o) { set (o.uniMode, 2.0f); } },
        { "fifth stack, one voice", [] (Osc& o) { set (o.uniStack, 5.0f); } },
        { "spreads, one voice", [] (Osc& o) { set (o.uniWTPos, 0.8f); set (o.uniWarp1, 0.1f); set (o.uniBlend, 0.9f); } },
        { "3 voices", [] (Osc& o) { set (o.uniVoices, 3.0f); } },
    };

    Rig held;
    held.engine.samples[0] = sample.get();
    // Gives the held voice a complete set of settings first, so that even the first change meets
    // existing values.
    held.setup();
    for (size_t step = 0; step < std::size (changes); ++step)
    {
        changes[step].apply (held.osc());
        held.setup();
        const auto& s = held.setup(); // twice: the second finds its inputs unchanged

        // Replays all changes up to this step before its single setup(), so the reference has
        // never seen an intermediate state.
        Rig fresh;
        fresh.engine.samples[0] = sample.get();
        for (size_t k = 0; k <= step; ++k)
            changes[k].apply (fresh.osc());
        const auto& want = fresh.setup();

        ASSERT_EQ (s.voices, want.voices) << changes[step].name;
        EXPECT_EQ (s.panLeft, want.panLeft) << changes[step].name;
        EXPECT_EQ (s.panRight, want.panRight) << changes[step].name;
        EXPECT_EQ (s.bassFilter, want.bassFilter) << changes[step].name;
        if (want.bassFilter) // its coefficients are only read, and made, while it is on
        {
            EXPECT_EQ (s.bassBoost, want.bassBoost) << changes[step].name;
            EXPECT_EQ (s.bassA1, want.bassA1) << changes[step].name;
        }
        for (size_t k = 0; k < (size_t) s.voices; ++k)
        {
            // Exact comparison is possible because both rigs should run the same arithmetic on the
            // same inputs. A difference in the last bit already means that the held voice kept or
            // built a value in another way.
            EXPECT_EQ (s.ratio[k], want.ratio[k]) << changes[step].name << " voice " << k;
            EXPECT_EQ (s.spread[k], want.spread[k]) << changes[step].name << " voice " << k;
            EXPECT_EQ (s.posOffset[k], want.posOffset[k]) << changes[step].name << " voice " << k;
            EXPECT_EQ (s.warp1Offset[k], want.warp1Offset[k]) << changes[step].name << " voice " << k;
            EXPECT_EQ (s.gainMono[k], want.gainMono[k]) << changes[step].name << " voice " << k;
            EXPECT_EQ (s.gainLeft[k], want.gainLeft[k]) << changes[step].name << " voice " << k;
            EXPECT_EQ (s.gainRight[k], want.gainRight[k]) << changes[step].name << " voice " << k;
            EXPECT_EQ (s.increment[k], want.increment[k]) << changes[step].name << " voice " << k;
            // Levels belong to wavetables. While a sample plays, the held voice may still carry
            // those of the earlier table steps, which the fresh one never made.
            if (s.type == OscRenderSettings::typeWavetable)
            {
                EXPECT_EQ (s.mipLevel[k], want.mipLevel[k]) << changes[step].name << " voice " << k;
            }
        }
    }
}

} // namespace oscSetupTest
