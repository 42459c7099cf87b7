/*
 * Checks how a spectral oscillator turns analysed frames of magnitudes and frequencies back into
 * audio. Many tests build an analysis by hand, so that its partials are known exactly, start a
 * note on a Player and pull samples one at a time; others analyse a real sine first. They then
 * judge either the audio, by level, zero crossings or exact equality, or the phases the bins have
 * reached. Frames are 2048 samples long and start every 512 samples, which fixes the sample counts
 * used throughout. Players share one random seed, so two with the same source and voice count
 * start alike.
 */
#include "engine/VoicePath.h"
#include "engine/osc/SpectralOscillator.h"
#include "engine/tables/SampleData.h"
#include "engine/tables/WarpModes.h"
#include "engine/voice/OscRenderSettings.h"
#include "support/AllocationCounter.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace spectralOscillatorTest
{

namespace
{
    constexpr double rate = 48000.0;
    constexpr int bins = SpectralOscillator::bins;
    constexpr float pi = juce::MathConstants<float>::pi;

    /** An analysis of `frames` identical frames, filled by the caller per bin. */
    SampleData::Ptr steadyAnalysis (int frames, const std::function<void (int bin, float& mag, float& freq)>& fill,
                                    bool withSide = false)
    {
        SampleData::Ptr data = new SampleData();
        data->sampleRate = rate;
        // A 2048-sample window moved by 512 samples fits this length exactly `frames` times: 8
        // frames give 5632 samples, and (5632 - 2048) / 512 + 1 = 8. The audio itself is zero, so
        // a sound can come only from the analysis.
        data->left.assign ((size_t) (frames * 512 + 1536), 0.0f);
        auto make = [&] (SpectralAnalysis& a)
        {
            a.frameCount = frames;
            a.magnitudes.assign ((size_t) (frames * bins), 0.0f);
            a.frequencies.assign ((size_t) (frames * bins), 0.0f);
            for (int f = 0; f < frames; ++f)
                for (int k = 0; k < bins; ++k)
                {
                    auto& m = a.magnitudes[(size_t) (f * bins + k)];
                    auto& fr = a.frequencies[(size_t) (f * bins + k)];
                    // Each bin starts silent and at its own centre, in units of bins, so a fill
                    // that sets only the magnitude gives partials lying exactly on their bins.
                    fr = (float) k;
                    fill (k, m, fr);
                }
        };
        make (data->mid);
        if (withSide)
            data->right.assign (data->left.size(), 0.0f);
        return data;
    }

    /** One partial at `bin` reporting `frequency`, with the magnitude of a unit sine. */
    SampleData::Ptr onePartial (int bin, float frequency, int frames = 8)
    {
        return steadyAnalysis (frames, [=] (int k, float& m, float& f)
        {
            if (k == bin)
            {
                m = 512.0f;
                f = frequency;
            }
        });
    }

    /** A sine of `hz` analysed the way samples are: `seconds` long at 48 kHz. */
    SampleData::Ptr analysedSine (double hz, double seconds)
    {
        SampleData::Ptr data = new SampleData();
        data->sampleRate = rate;
        data->left.resize ((size_t) (seconds * rate));
        // The phase comes from the sample index in double precision instead of a running sum, so
        // no rounding drift enters the pitch comparison, which allows less than one cent.
        for (size_t i = 0; i < data->left.size(); ++i)
            data->left[i] = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) i / rate));
        analyseSpectrum (data->mid, data->left, (int64_t) data->left.size());
        return data;
    }

    // Neutral settings for the tests to alter: original pitch, the whole sample as loop, equal
    // gains on both sides and speed 0, so a test that needs the scan to move must set the speed
    // itself.
    OscRenderSettings settings (int voices = 1)
    {
        OscRenderSettings s;
        s.active = true;
        s.type = OscRenderSettings::typeSpectral;
        s.voices = voices;
        s.baseFrequency = 440.0;
        s.rootRate = 1.0;
        s.loopMode = 1;
        s.loopStartFraction = 0.0f;
        s.loopEndFraction = 1.0f;
        s.spectralSpeed = 0.0f;
        for (int k = 0; k < voices; ++k)
        {
            s.ratio[(size_t) k] = 1.0;
            s.gainLeft[(size_t) k] = s.gainRight[(size_t) k] = 1.0f;
        }
        return s;
    }

    // Bundles an oscillator with the transform and random generator it needs. The note starts in
    // the constructor, so a test that needs a fresh note makes a new Player.
    struct Player
    {
        SpectralTransform transform;
        std::unique_ptr<SpectralOscillator> osc = std::make_unique<SpectralOscillator>();
        // The fixed seed makes the start phases repeatable. Tests that compare two Players bin by
        // bin or sample by sample rely on both drawing the same phases.
        juce::Random random { 7 };

        explicit Player (const SampleData& source, int voices = 1) : data (source)
        {
            osc->startNote (random, voices, 0.0f, source.mid.frameCount);
        }

        SpectralOscillator::Output next (const OscRenderSettings& s, float amount1 = 0.0f, float amount2 = 0.0f, float source = 0.0f)
        {
            // The one source value is passed for both of the last arguments; the default 0
            // therefore means a silent source.
            return osc->renderSample (s, data, rate, transform, amount1, amount2, source, source);
        }

        /** n samples; left and right. */
        std::pair<std::vector<float>, std::vector<float>> render (const OscRenderSettings& s, int n, float amount1 = 0.0f,
                                                                  float amount2 = 0.0f)
        {
            std::vector<float> l ((size_t) n), r ((size_t) n);
            for (size_t i = 0; i < (size_t) n; ++i)
            {
                const auto out = next (s, amount1, amount2);
                l[i] = out.left;
                r[i] = out.right;
            }
            return { l, r };
        }

        // Only a reference: the SampleData must outlive the Player, which is why each test keeps
        // its Ptr in a local variable declared first.
        const SampleData& data;
    };

    float wrapped (float phi)
    {
        // fmod keeps the sign of its input, so a negative angle needs one more turn: -1 stays -1
        // and becomes 5.283.
        phi = std::fmod (phi, 2.0f * pi);
        return phi < 0.0f ? phi + 2.0f * pi : phi;
    }

    /** The distance of two angles on the circle, 0..pi. */
    float angleBetween (float a, float b)
    {
        const auto d = wrapped (a - b);
        // Takes the shorter way round, so angles on either side of zero count as close: 0.1 and
        // 6.2 are 0.183 apart, not 6.1.
        return std::min (d, 2.0f * pi - d);
    }

    // Covers the samples from `from` up to but not including `to`; the range must not be empty, as
    // its length is the divisor.
    double rms (const std::vector<float>& x, size_t from, size_t to)
    {
        double sum = 0.0;
        for (auto i = from; i < to; ++i)
            sum += (double) x[i] * x[i];
        return std::sqrt (sum / (double) (to - from));
    }
}

TEST (SpectralOscillator, AdvancesEachBinsPhaseByItsFrequencyPerFrame)
{
    // 200 Hz at 48 kHz is 8.5333 bins; 100 Hz is the pivot of the stretch; 100 Hz of shift
    // is 4.2667 bins.
    struct Case
    {
        const char* name;
        int bin;
        float frequency;
        double rootRate;
        float stretch, shiftHz;
        int expectedBin;
        float expectedFrequency;
    };

    // expectedBin is the new frequency rounded to a bin, so 200.5 lands in 201. The stretch rows
    // fit 100 Hz x (f / 100 Hz)^stretch: 200 Hz goes to 400 Hz, which is 17.07 bins, and 100 Hz
    // stays.
    const Case cases[] = {
        { "at the root", 100, 100.25f, 1.0, 1.0f, 0.0f, 100, 100.25f },
        { "an octave up", 100, 100.25f, 2.0, 1.0f, 0.0f, 201, 200.5f },
        { "stretch 2 doubles 200 Hz", 9, 8.53333f, 1.0, 2.0f, 0.0f, 17, 17.06667f },
        { "stretch 2 keeps 100 Hz", 4, 4.26667f, 1.0, 2.0f, 0.0f, 4, 4.26667f },
        { "shift +100 Hz", 9, 8.53333f, 1.0, 1.0f, 100.0f, 13, 12.8f },
    };

    for (const auto& c : cases)
    {
        const auto data = onePartial (c.bin, c.frequency);
        auto s = settings();
        s.rootRate = c.rootRate;
        s.spectralStretch = c.stretch;
        s.spectralShift = c.shiftHz;

        Player player (*data);
        // A frequency of f bins makes f x 512 / 2048 = f / 4 turns per frame, which is f x pi / 2
        // radians. For 100.25 bins that is 25.0625 turns, so the phase visibly moves by 0.0625 of
        // a turn.
        const auto expectedStep = c.expectedFrequency * pi / 2.0f;
        // Read before the first sample, so the first pass measures the step away from the phase
        // drawn at note start.
        auto before = player.osc->binPhase (0, c.expectedBin);
        for (int frame = 0; frame < 3; ++frame)
        {
            // 512 samples hold exactly one new frame, hence one phase step. Another length would
            // make the expected step wrong.
            player.render (s, 512);
            const auto after = player.osc->binPhase (0, c.expectedBin);
            EXPECT_LT (angleBetween (after - before, expectedStep), 2.0e-3f) << c.name << ", frame " << frame;
            before = after;
        }
    }
}

TEST (SpectralOscillator, ResynthesisesASteadyToneAtItsPitch)
{
    const auto data = analysedSine (440.0, 1.0);

    for (const auto rootRate : { 1.0, 2.0, 0.75 })
    {
        auto s = settings();
        s.rootRate = rootRate;
        s.spectralSpeed = 1.0f;

        Player player (*data);
        const auto [left, right] = player.render (s, 24000);
        const auto hz = SignalMeasures::zeroCrossingFrequency (left, 4096, rate);
        const auto expected = 440.0 * rootRate;
        // The error is taken in cents so that one limit suits all three pitches; at 440 Hz one
        // cent is about 0.25 Hz.
        EXPECT_LT (std::abs (1200.0 * std::log2 (hz / expected)), 1.0) << rootRate << ": " << hz << " Hz";

        // A steady level once four frames overlap.
        const auto first = rms (left, 4096, 12000), second = rms (left, 12000, 24000);
        EXPECT_GT (first, 0.1);
        EXPECT_NEAR (second / first, 1.0, 0.05) << rootRate;
        EXPECT_EQ (left, right) << "one voice at the centre";
    }
}

TEST (SpectralOscillator, RobotizeZeroesThePhasesIntoAFramePeriodicBuzz)
{
    const auto data = steadyAnalysis (4, [] (int k, float& m, float&) { m = k < 400 ? 20.0f : 0.0f; });
    auto s = settings();
    // This is 234.375 Hz, a period of 204.8 samples. 512 samples are 2.5 such periods, so a freely
    // running partial at f0 would come back inverted after a frame; only phases reset in each
    // frame make the output repeat every 512 samples.
    s.baseFrequency = 10.0 * rate / 2048.0;   // f0 = 10 bins
    s.warp1Mode = 71;

    Player player (*data);
    const auto [left, right] = player.render (s, 8192, 1.0f);

    // Steps through multiples of f0 only, the bins where the harmonics sit.
    for (int k = 10; k < 390; k += 10)
        EXPECT_EQ (player.osc->binPhase (0, k), 0.0f) << k;

    double difference = 0.0;
    // Starts once the overlap has filled up and stops at 7680, because i + 512 must stay below the
    // 8192 rendered samples.
    for (size_t i = 4096; i < 7680; ++i)
        difference = std::max (difference, (double) std::abs (left[i] - left[i + 512]));
    EXPECT_LT (difference, 1.0e-3 * rms (left, 4096, 8192));
    EXPECT_GT (rms (left, 4096, 8192), 0.01);
}

TEST (SpectralOscillator, PhaseTwistTurnsEachBinByItsOwnQuarterTurns)
{
    const auto data = steadyAnalysis (4, [] (int k, float& m, float&) { m = k > 0 && k < 60 ? 10.0f : 0.0f; });
    auto s = settings();
    Player plain (*data), twisted (*data);
    s.warp1Mode = WarpMode::off;
    // A single sample is enough: the first frame is made on it, and its phases can then be read.
    plain.render (s, 1);
    s.warp1Mode = 85;
    twisted.render (s, 1, 1.0f);

    for (int k = 1; k < 60; ++k)
    {
        // Gives whole quarter turns from -2 to 2 in a pattern of five bins: k = 1 gives 0, 2 gives
        // 2, 3 gives -1, 4 gives 1 and 5 gives -2.
        const auto turns = (float) ((7 * k) % 5 - 2);
        EXPECT_LT (angleBetween (twisted.osc->binPhase (0, k) - plain.osc->binPhase (0, k), turns * pi / 2.0f), 1.0e-3f) << k;
    }
}

TEST (SpectralOscillator, MaskWithASilentSourceRemovesTheSpectrum)
{
    const auto data = onePartial (100, 100.0f);
    auto s = settings();
    Player plain (*data), masked (*data), open (*data);
    const auto reference = plain.render (s, 4096).first;

    s.warp1Mode = WarpMode::maskFirst;
    // Compared exactly, since a fully closed mask must leave true zeros and not just a low level.
    EXPECT_EQ (masked.render (s, 4096, 1.0f).first, std::vector<float> (4096, 0.0f));
    EXPECT_EQ (open.render (s, 4096, 0.0f).first, reference) << "mask at 0 changes nothing";
}

TEST (SpectralOscillator, SmearHoldsMostOfThePreviousFrame)
{
    const auto data = onePartial (100, 100.0f);
    auto s = settings();
    Player plain (*data), smeared (*data);
    const auto reference = plain.render (s, 4096).first;
    s.warp2Mode = 66;
    // The smear sits in the second warp slot, so its amount is the second one. Rising from
    // silence, the level reaches 1 - 0.985^4 = 5.9 % after four frames and 11.4 % after eight,
    // which the two limits below enclose.
    const auto slow = smeared.render (s, 4096, 0.0f, 1.0f).first;

    // Each frame keeps 98.5 % of the smeared level and adds 1.5 % of the new one.
    EXPECT_LT (rms (slow, 2048, 4096), 0.1 * rms (reference, 2048, 4096));
    EXPECT_GT (rms (slow, 2048, 4096), 0.01 * rms (reference, 2048, 4096));
}

TEST (SpectralOscillator, OneShotStopsAddingFramesAtTheEnd)
{
    // Four frames scanned at speed 1 from the start: frames at 1, 2, 3, then the scan leaves.
    const auto data = onePartial (100, 100.0f, 4);
    auto s = settings();
    s.loopMode = 0;
    s.spectralSpeed = 1.0f;

    Player player (*data);
    // The three frames start at samples 0, 512 and 1024. The last one ends at 1024 + 2048 = 3072,
    // so from there on the output must be exactly zero.
    const auto out = player.render (s, 8192).first;
    EXPECT_GT (rms (out, 1024, 2048), 0.1);
    EXPECT_EQ (std::vector<float> (out.begin() + 3072, out.end()), std::vector<float> (8192 - 3072, 0.0f));
}

TEST (SpectralOscillator, OneVoiceOfStereoAudioPlaysMidLeftAndSideRight)
{
    // mid at bin 100, side at bin 50
    auto data = onePartial (100, 100.0f);
    data->right.assign (data->left.size(), 0.1f);
    data->side = data->mid;
    for (int f = 0; f < data->side.frameCount; ++f)
    {
        // The side begins as a copy of the mid; the swap moves its only partial from bin 100 to
        // bin 50, so each output channel can be told by its pitch.
        std::swap (data->side.magnitudes[(size_t) (f * bins + 100)], data->side.magnitudes[(size_t) (f * bins + 50)]);
        data->side.frequencies[(size_t) (f * bins + 50)] = 50.0f;
    }

    // 23.4375 Hz per bin: the mid partial sounds at 2343.75 Hz and the side partial at 1171.875
    // Hz.
    const auto binHz = rate / 2048.0;
    auto s = settings();
    {
        Player player (*data);
        const auto [left, right] = player.render (s, 8192);
        EXPECT_NEAR (SignalMeasures::zeroCrossingFrequency (left, 2048, rate), 100.0 * binHz, 1.0);
        EXPECT_NEAR (SignalMeasures::zeroCrossingFrequency (right, 2048, rate), 50.0 * binHz, 1.0);

        // Hard left: the pan is a balance, the left side keeps its level.
        s.gainLeft[0] = juce::MathConstants<float>::sqrt2;
        s.gainRight[0] = 0.0f;
        // A new Player starts from the same phases, so the panned left channel can be compared
        // sample by sample.
        Player panned (*data);
        const auto [pl, pr] = panned.render (s, 8192);
        EXPECT_EQ (pr, std::vector<float> (8192, 0.0f));
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_NEAR (pl[i], left[i], 1.0e-6f) << i;
    }

    // Two unison voices ignore the side analysis and pan each voice.
    auto two = settings (2);
    two.gainLeft = { 1.0f, 0.0f };
    two.gainRight = { 0.0f, 1.0f };
    Player player (*data, 2);
    const auto [left, right] = player.render (two, 8192);
    EXPECT_NEAR (SignalMeasures::zeroCrossingFrequency (left, 2048, rate), 100.0 * binHz, 1.0);
    EXPECT_NEAR (SignalMeasures::zeroCrossingFrequency (right, 2048, rate), 100.0 * binHz, 1.0);
}

TEST (SpectralOscillator, WithoutAnalysisItIsSilent)
{
    SampleData::Ptr data = new SampleData();
    // The sample has audio but is never analysed, so silence here shows that the oscillator does
    // not fall back on the waveform.
    data->left.assign (48000, 0.5f);
    Player player (*data);
    EXPECT_EQ (player.render (settings(), 2048).first, std::vector<float> (2048, 0.0f));
}

TEST (SpectralOscillator, RendersWithoutAllocating)
{
    const auto data = analysedSine (440.0, 0.5);
    struct Case
    {
        int voices, mode1, mode2;
    };
    const Case cases[] = {
        { 1, 0, 0 }, { 16, 0, 0 }, { 3, 86, 79 }, { 1, 66, 70 }, { 2, WarpMode::maskFirst, WarpMode::vocFirst },
        { 4, 77, 80 }, { 1, 71, 85 },
    };

    // One note with sixteen voices serves all cases, so voice counts and warp modes also change
    // while it sounds.
    Player player (*data, 16);
    for (const auto& c : cases)
    {
        auto s = settings (c.voices);
        s.warp1Mode = c.mode1;
        s.warp2Mode = c.mode2;
        s.spectralSpeed = 1.3f;
        s.spectralTilt = 0.5f;

        // Made after the settings, so only the rendering below is counted. The 4096 samples span
        // eight frames and so include the work done at frame starts.
        AllocationCounter counter;
        float peak = 0.0f;
        for (int i = 0; i < 4096; ++i)
        {
            // A moving source gives the modes that listen to it something other than silence to
            // work on.
            const auto out = player.next (s, 0.7f, 0.4f, std::sin ((float) i * 0.05f));
            peak = std::max ({ peak, std::abs (out.left), std::abs (out.right) });
            ASSERT_TRUE (std::isfinite (out.left) && std::isfinite (out.right)) << c.mode1 << " " << c.mode2;
        }
        EXPECT_EQ (counter.count(), 0u) << c.mode1 << " " << c.mode2;
        // A loose bound, meant to catch a level that runs away rather than to fix a loudness.
        EXPECT_LT (peak, 50.0f);
    }
}

TEST (SpectralOscillator, ANoteStartDrawsLaterPhasesAndClearsSmearAsThePlainPathDoes)
{
    // A note starts on one unison voice, smears, widens to sixteen voices mid-note (whose
    // phases the fast path draws only then), and a second note starts on the same
    // oscillator with two voices and plays four: every sample, every phase and the
    // generator's state as the plain path, which draws and clears everything at the start.
    const auto data = analysedSine (330.0, 1.0);
    SpectralTransform fastTransform, plainTransform;
    SpectralOscillator fast, plain;
    // Equal seeds, but separate generators: each path must consume its own sequence for the states
    // to be comparable.
    juce::Random fastRandom (23), plainRandom (23);

    const auto start = [&] (int voices)
    {
        fast.startNote (fastRandom, voices, 0.5f, data->mid.frameCount);
        // Selects the plain path until this lambda returns, so the fast start has to come before
        // it. Rendering happens outside its scope, so just the note start differs between the two
        // oscillators.
        const VoicePath::ScopedPlain longWay;
        plain.startNote (plainRandom, voices, 0.5f, data->mid.frameCount);
    };
    const auto play = [&] (int voices, int warp, int samples)
    {
        auto s = settings (voices);
        s.spectralSpeed = 1.0f;
        s.warp2Mode = warp;
        for (int k = 0; k < voices; ++k)
        {
            // Each voice gets its own pitch, 0.2 semitones above the last, and its own left gain,
            // so phases given to the wrong voice would change the output.
            s.ratio[(size_t) k] = std::exp2 (0.2 * (double) k / 12.0);
            s.gainLeft[(size_t) k] = 1.0f / (float) (k + 1);
        }
        for (int i = 0; i < samples; ++i)
        {
            const auto a = fast.renderSample (s, *data, rate, fastTransform, 0.0f, 0.7f, 0.0f, 0.0f);
            const auto b = plain.renderSample (s, *data, rate, plainTransform, 0.0f, 0.7f, 0.0f, 0.0f);
            ASSERT_EQ (a.left, b.left) << voices << " voices, sample " << i;
            ASSERT_EQ (a.right, b.right) << voices << " voices, sample " << i;
        }
    };
    const auto samePhases = [&] (const char* when)
    {
        // Covers voices that are not sounding too, since their phases must already be the ones a
        // later widening will use.
        for (int u = 0; u < SpectralOscillator::maxUnison; ++u)
            for (int k = 0; k < bins; ++k)
                ASSERT_EQ (fast.binPhase (u, k), plain.binPhase (u, k)) << when << ": voice " << u << ", bin " << k;
        EXPECT_EQ (fastRandom.getSeed(), plainRandom.getSeed()) << when;
        // Drawing a number moves both generators on by the same step, so they stay equal for the
        // next note.
        EXPECT_EQ (fastRandom.nextInt(), plainRandom.nextInt()) << when;
    };

    start (1);
    samePhases ("first note");
    play (1, 66, 4096);
    play (16, 66, 4096);
    samePhases ("widened");
    start (2);
    samePhases ("second note");
    play (2, 0, 2048);
    // Voices 2 and 3 last smeared in the first note; old levels left in them would show up here as
    // a difference.
    play (4, 66, 4096);
    samePhases ("second note widened");
}

} // namespace spectralOscillatorTest
