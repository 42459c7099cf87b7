/*
 * Renders sample, multisample and granular oscillators through a voice and measures what comes
 * out, and runs the output warps' delay on its own. The voice tests share an order: put the sample
 * or zones in the engine, store the parameters and the pitch, call rig.setup, then startNote to
 * place the playheads, and only then render. The checks read both the audio (pitch, silence, peak)
 * and the state left in the oscillator, such as finished flags, chosen zone and active grains. The
 * last test runs three oscillators side by side and counts allocations.
 */
#include "OscTestRig.h"
#include "VoiceModulationAccess.h"

#include "engine/tables/MultiData.h"
#include "engine/tables/SampleData.h"
#include "engine/tables/WarpModes.h"
#include "engine/tables/WarpShaper.h"
#include "support/AllocationCounter.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <tuple>

namespace sampleRenderTest
{

using namespace OscTest;

namespace
{
    /** A sine of `hz` at 44.1 kHz, `seconds` long, with root note `root`. */
    SampleData::Ptr tone (double hz, double seconds, int root)
    {
        // Only the left channel is filled, which makes the sample mono. The length is cut to whole
        // frames, so 0.05 s at 44.1 kHz gives 2205. Callers hold the returned Ptr for the whole
        // test, which keeps the sample alive through each render.
        SampleData::Ptr s (new SampleData());
        s->sampleRate = 44100.0;
        s->rootNote = root;
        s->left.resize ((size_t) (seconds * s->sampleRate));
        for (size_t i = 0; i < s->left.size(); ++i)
            s->left[i] = (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / s->sampleRate);
        return s;
    }

    /** Puts oscillator i's playheads and grains where a note start on an idle voice would. */
    void startNote (Rig& rig, int i = 0)
    {
        auto& o = rig.voice->oscBank.oscillator ((size_t) i);
        o.playhead.fill (0.0);
        o.unisonState.fill (1);
        o.unisonFlag.fill (false);
        o.reset = true;
        o.resetWarps();
        rig.voice->oscBank.startSampleSource (i);
        // The smoothed values jump to their targets so that the first rendered samples are not
        // part of a ramp. Callers run rig.setup before this, while the parameters are already
        // stored.
        for (auto* sm : { &o.position, &o.warp1Amount, &o.warp2Amount })
            sm->jumpTo (sm->target);
    }

    // Keeps one left value per frame, so an index into the result is a time in output samples.
    std::vector<float> renderLeft (Rig& rig, int n, int i = 0)
    {
        std::vector<float> out ((size_t) n);
        rig.render (n, [&] (int k, float l, float) { out[(size_t) k] = l; }, i);
        return out;
    }

    // Signed distance in hundredths of a semitone: positive when the measured pitch is sharp, and
    // 1200 for an octave, as with 880 against 440.
    double cents (double measured, double expected) { return 1200.0 * std::log2 (measured / expected); }
}

// Note 81 lies 12 semitones above the root, so the sample is read at twice its pitch: 440 *
// 2^(12/12) = 880 Hz. The 2 s tone is long enough not to run out during the render, which matters
// with looping off.
TEST (SampleRender, ToneOnRoot69PlayedAtNote81SoundsAnOctaveUp)
{
    Rig rig;
    auto sample = tone (440.0, 2.0, 69);
    rig.engine.samples[0] = sample.get();
    set (rig.osc().type, 1.0f);
    set (rig.osc().smpLoopMode, 0.0f);
    VoiceModulationAccess::glidePitch (rig.voice->modulation) = 81.0f;
    rig.setup();
    startNote (rig);

    const auto out = renderLeft (rig, 24000);
    const auto hz = SignalMeasures::zeroCrossingFrequency (out, 100, rate);
    EXPECT_LT (std::abs (cents (hz, 880.0)), 1.0) << hz;
    EXPECT_NEAR (rig.voice->oscBank.oscillator (0).lastOutput, out.back(), 1.0e-6f) << "a centred mono sample: (L + R) / 2 = L";
}

// Played at its root the tone keeps its length of 0.05 s, which is 2400 output samples at 48 kHz.
// The tail is measured from 2600, a margin of 200 samples, and must be exactly zero rather than
// merely quiet.
TEST (SampleRender, OneShotEndsAndFallsSilent)
{
    Rig rig;
    auto sample = tone (440.0, 0.05, 60);  // 2205 samples
    rig.engine.samples[0] = sample.get();
    set (rig.osc().type, 1.0f);
    set (rig.osc().smpLoopMode, 0.0f);
    VoiceModulationAccess::glidePitch (rig.voice->modulation) = 60.0f;
    rig.setup();
    startNote (rig);

    const auto out = renderLeft (rig, 4800);
    EXPECT_TRUE (rig.voice->oscBank.oscillator (0).unisonFlag[0]);
    float tail = 0.0f;
    for (size_t k = 2600; k < out.size(); ++k)
        tail = std::max (tail, std::abs (out[k]));
    EXPECT_EQ (tail, 0.0f);
}

// The zones meet between keys 69 and 70. Note 69 takes zone 0 and sounds 12 semitones above root
// 57, 220 * 2 = 440 Hz; note 76 takes zone 1 and sounds 5 semitones below root 81, 880 * 2^(-5/12)
// = 659.2551 Hz.
TEST (SampleRender, MultisamplePlaysTheZoneOfTheNoteAtItsRoot)
{
    Rig rig;
    auto low = tone (220.0, 1.0, 57), high = tone (880.0, 1.0, 81);
    MultiData::Ptr multi (new MultiData());
    MultiData::Zone a, b;
    a.lowKey = 0; a.highKey = 69; a.rootKey = 57; a.sample = low;
    b.lowKey = 70; b.highKey = 127; b.rootKey = 81; b.sample = high;
    multi->zones = { a, b };
    rig.engine.multis[0] = multi.get();
    set (rig.osc().type, 2.0f);
    set (rig.osc().smpLoopMode, 0.0f);

    for (const auto& [note, zone, hz] : { std::tuple { 69, 0, 440.0 }, std::tuple { 76, 1, 659.2551 } })
    {
        // One rig serves both notes, so the key, the sounding pitch and the remembered zone source
        // are all set again before setup. Otherwise the second pass could lean on the zone of the
        // first.
        rig.voice->played.note = note;
        VoiceModulationAccess::glidePitch (rig.voice->modulation) = (float) note;
        rig.voice->oscBank.oscillator (0).zoneSource = nullptr;
        rig.setup();
        startNote (rig);
        EXPECT_EQ (rig.voice->oscBank.oscillator (0).zoneIndex, zone) << note;

        const auto out = renderLeft (rig, 12000);
        EXPECT_LT (std::abs (cents (SignalMeasures::zeroCrossingFrequency (out, 100, rate), hz)), 1.0) << note;
    }
}

TEST (SampleRender, GranularPlaysGrainsThroughTheVoice)
{
    Rig rig;
    auto sample = tone (440.0, 1.0, 60);
    rig.engine.samples[0] = sample.get();
    set (rig.osc().type, 3.0f);
    set (rig.osc().grDensity, 50.0f);
    set (rig.osc().grSize, 0.1f);
    set (rig.osc().uniVoices, 3.0f);
    VoiceModulationAccess::glidePitch (rig.voice->modulation) = 60.0f;
    rig.setup();
    startNote (rig);

    const auto out = renderLeft (rig, 9600);
    float peak = 0.0f;
    for (auto v : out)
        peak = std::max (peak, std::abs (v));
    EXPECT_GT (peak, 0.05f);
    EXPECT_GT (rig.voice->oscBank.sampleSource (0).granular.activeGrains(), 0);
    // The sample is one second long, so 0.3 of its length is frame 13230, and the playhead has to
    // stand within one frame of it after the whole render.
    EXPECT_NEAR (rig.voice->oscBank.oscillator (0).playhead[0], 0.3 * 44100.0, 1.0) << "the scan position, at GrPos without scan";
}

TEST (SampleRender, ANoteStartClearsWhatTheLastSampleOrGrainsNoteLeft)
{
    // A one-shot played to its end leaves its voice finished; grains leave their slots and
    // clock running. The voice's own note start must clear both for the next note.
    for (const auto type : { 1.0f, 3.0f })
    {
        Rig rig;
        auto sample = tone (440.0, 0.05, 60);
        rig.engine.samples[0] = sample.get();
        set (rig.osc().type, type);
        set (rig.osc().smpLoopMode, 0.0f);
        set (rig.osc().grDensity, 50.0f);
        VoiceModulationAccess::glidePitch (rig.voice->modulation) = 60.0f;
        rig.setup();
        rig.voice->startNote (60, 1.0f, nullptr, 0);
        startNote (rig);
        renderLeft (rig, 4800);

        // These are references into the voice, so the same two names show the state before and
        // after the second note start.
        const auto& o = rig.voice->oscBank.oscillator (0);
        const auto& grains = rig.voice->oscBank.sampleSource (0).granular;
        // Makes sure there is something to clear. Without these assertions the checks below would
        // also pass on a voice that had never finished or never started a grain.
        if (type == 1.0f)
            ASSERT_TRUE (o.unisonFlag[0]) << "the one-shot ran off its end";
        else
            ASSERT_GT (grains.activeGrains(), 0);

        // The helper startNote is left out here on purpose: it resets the flags and unison states
        // itself and would hide whatever the voice's own start failed to clear.
        rig.voice->startNote (62, 1.0f, nullptr, 0);
        for (size_t k = 0; k < o.unisonFlag.size(); ++k)
        {
            EXPECT_FALSE (o.unisonFlag[k]) << type << " voice " << k;
            EXPECT_EQ (o.unisonState[k], 1) << type << " voice " << k;
        }
        EXPECT_EQ (grains.activeGrains(), 0) << type;
        EXPECT_EQ (grains.grainCounter, 0) << type;
    }
}

TEST (SampleRender, DelayWarpOnGranularOutputDelaysByDepthPeriods)
{
    // PD at amount 1 in classic mode with the source at -1: a delay of 2 periods of the
    // oscillator's 100 Hz at 48 kHz, 960 samples.
    auto warps = std::make_unique<OutputWarps>();
    OscRenderSettings s;
    s.warp1Mode = WarpMode::pdFirst + 3;
    s.baseFrequency = 100.0;
    SlotWarps slot;
    slot.amount1 = 1.0f;
    slot.source1 = -1.0f;
    std::array<std::array<WarpState, OscRenderSettings::maxUnison>, 2> states {};

    std::vector<float> out;
    for (int k = 0; k < 2000; ++k)
    {
        // A single impulse at frame 10 on both channels. One left value is stored per frame, so a
        // delay of 960 shows up as a peak at index 970, and the neighbours at 969 and 971 show
        // whether it was smeared.
        float l = k == 10 ? 1.0f : 0.0f, r = l;
        warps->process (s, slot, 48000.0, true, 0.0, states, l, r);
        out.push_back (l);
    }
    EXPECT_EQ (out[10], 0.0f);
    EXPECT_NEAR (out[970], 1.0f, 1.0e-4f) << "960 samples late";
    EXPECT_NEAR (out[969] + out[971], 0.0f, 1.0e-4f);

    // The same lines and states carry on with the source at its other end, where the input has to
    // pass through unchanged, exactly and on each channel.
    slot.source1 = 1.0f;
    float l = 0.25f, r = 0.5f;
    warps->process (s, slot, 48000.0, true, 0.0, states, l, r);
    EXPECT_EQ (l, 0.25f) << "no delay at source +1";
    EXPECT_EQ (r, 0.5f);
}

TEST (OutputWarps, AClearLeavesTheLinesAsFreshOnesAfterShortAndLongUse)
{
    // A note's delay warp writing a few frames, or going round its line, then a clear: the
    // next note's delayed output is what fresh lines give, bit for bit.
    OscRenderSettings s;
    s.warp1Mode = WarpMode::pdFirst + 3;
    s.baseFrequency = 10.0; // a delay of 2 periods: 9600 frames reach past the line's end
    SlotWarps slot;
    slot.amount1 = 1.0f;
    slot.source1 = -1.0f;
    // The warp states are local to each call, so the OutputWarps object is all that carries
    // anything from one play to the next. The right channel is the left negated, and both go into
    // the result, so a leftover on either side breaks the comparison.
    const auto play = [&] (OutputWarps& warps, int frames, int seed)
    {
        std::array<std::array<WarpState, OscRenderSettings::maxUnison>, 2> states {};
        juce::Random random (seed);
        std::vector<float> out;
        for (int k = 0; k < frames; ++k)
        {
            float l = random.nextFloat() - 0.5f, r = -l;
            warps.process (s, slot, 48000.0, true, 0.0, states, l, r);
            out.push_back (l);
            out.push_back (r);
        }
        return out;
    };
    // The lengths sit on both sides of the point where writing wraps round the line. The second
    // play uses another seed and runs 12000 frames, more than the 9600 of the delay, so it also
    // reads back what it wrote itself.
    for (const auto used : { 1, 300, OutputWarps::lineLength - 1, OutputWarps::lineLength, 20000 })
    {
        auto usedWarps = std::make_unique<OutputWarps>();
        auto freshWarps = std::make_unique<OutputWarps>();
        play (*usedWarps, used, 1);
        usedWarps->clear();
        EXPECT_EQ (play (*usedWarps, 12000, 2), play (*freshWarps, 12000, 2)) << used << " frames before the clear";
    }
}

TEST (SampleRender, SampleTypesAllocateNothing)
{
    Rig rig;
    auto sample = tone (440.0, 1.0, 60);
    // A right channel of the same length makes the sample stereo, so the render has both channels
    // to read.
    sample->right.assign (sample->left.size(), 0.1f);
    rig.engine.samples[0] = sample.get();
    rig.engine.samples[1] = sample.get();
    rig.engine.samples[2] = sample.get();

    const float types[] = { 1.0f, 3.0f, 1.0f };
    for (int i = 0; i < 3; ++i)
    {
        auto& o = rig.osc (i);
        set (o.on, 1.0f);
        set (o.level, 0.5f);
        set (o.type, types[i]);
        set (o.uniVoices, 4.0f);
        set (o.uniWarp1, 0.5f);
        set (o.warp1Mode, i == 2 ? (float) WarpMode::tube : (float) (WarpMode::pdFirst + 6));
        set (o.warp1Amt, 0.6f);
        set (o.smpXFade, 0.5f);
        set (o.grDensity, 200.0f);
        set (o.grSpray, 0.5f);
        rig.setup (i);
        startNote (rig, i);
    }

    // Tables, parameters and note starts are all done before the counter is built, so only the
    // render loop and its repeated setup are counted.
    WarpShaper::prepareTables();
    const AllocationCounter counter;
    // Collected in a flag instead of being asserted per sample, because a failing assertion builds
    // a message and would allocate inside the counted stretch.
    bool finite = true;
    for (int k = 0; k < 4096; ++k)
        for (int i = 0; i < 3; ++i)
        {
            // The parameters are set up again every 32 samples, so the setup path must be free of
            // allocations as well as the render path.
            if (k % 32 == 0)
                rig.setup (i);
            float l = 0.0f, r = 0.0f;
            rig.voice->oscBank.renderOscillatorSample (i, rig.voice->oscBank.settings()[(size_t) i], 0.0f, l, r);
            finite = finite && std::isfinite (l) && std::isfinite (r);
        }
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_TRUE (finite);
}

} // namespace sampleRenderTest
