/*
 * Drives the last steps of an audio block one at a time, on buffers with known contents, and
 * compares samples, meters and editor read-outs with values worked out by hand. OutputStageAccess
 * reaches the bus, output and read-out steps, while Rig owns the processor, writes raw parameter
 * values and starts notes. Gains, meters, filter state and ring counters live on between calls, so
 * tests that loop over cases on one rig either reset that state or rely on the order of the cases.
 * Bus buffers must be prepared before they are filled and run.
 */
#include "engine/EngineMonitor.h"
#include "engine/voice/VoiceModulationAccess.h"
#include "engine/voice/SynthVoice.h"
#include "engine/voice/VoiceEnvelopesAccess.h"
#include "engine/voice/VoiceLfosAccess.h"
#include "engine/voice/VoiceMatrixAccess.h"
#include "plugin/TavrinSynth.h"
#include "plugin/clips/ClipBank.h"
#include "plugin/preview/PreviewPlayer.h"
#include "support/ProcessorInternals.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/PreviewPlayerAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>

/** Runs the block's last steps on their own, on buffers the tests fill. */
struct OutputStageAccess
{
    static void outputStage (TavrinAudioProcessor& p, juce::AudioBuffer<float>& b) { p.sub->runOutputStage (b, b.getNumSamples()); }
    // The sample count is what uses up the half second a ring request lasts. With the default of 0
    // no audio time passes, so one request serves a whole test.
    static void readOuts (TavrinAudioProcessor& p, int numSamples = 0) { p.sub->publishReadOuts (numSamples); }
    static float gainFor (float mainVol) { return TavrinAudioProcessor::masterGainFor (mainVol); }

    /** Sizes and clears the bus 1, bus 2 and direct buffers, as the block does before the voices. */
    static void prepareBuses (TavrinAudioProcessor& p, int n)
    {
        // The block length is set by hand here because no processBlock call has done it. Call this
        // before filling the bus buffers, since it clears them.
        p.sub->blockLength = n;
        p.sub->prepareInternalBuffers (n);
    }

    static void buses (TavrinAudioProcessor& p, juce::AudioBuffer<float>& b) { p.sub->runBusesAndMainRack (b, b.getNumSamples()); }
};

namespace outputStageTest
{

namespace
{
    constexpr double sr = 48000.0;
    constexpr int blockSize = 256;
    // The room between the limiter's threshold of 0.89 and full scale. The limiter test uses it
    // both as the height of the tanh curve and as the scale of its input.
    constexpr float limiterKnee = 1.0f - 0.89f;

    /** A processor with the limiter off, driven step by step. Preparing costs more than
        anything tested here, so the bus and read-out tests, which do not depend on the
        rate, leave it out. */
    struct Rig
    {
        // The parameters are written before prepareToPlay, which takes the volume it finds as the
        // starting gain. A prepared rig therefore begins at its final gain, with no ramp in the
        // first block.
        explicit Rig (double rate = sr, float mainVol = 0.6f, bool prepare = true)
        {
            set ("limiter", 0.0f);
            set ("mainVol", mainVol);
            if (prepare)
                p.prepareToPlay (rate, 512);
        }

        // Returning the temporary directly builds the rig in the caller's variable, so the
        // processor inside is neither copied nor moved.
        static Rig unprepared() { return Rig (sr, 0.6f, false); }

        // Takes the value in the parameter's own range and stores it straight into the atomic the
        // processor reads. A failed ASSERT leaves just this function, so an unknown id is reported
        // but the test runs on.
        void set (const char* id, float value)
        {
            auto* v = p.apvts.getRawParameterValue (id);
            ASSERT_NE (v, nullptr) << id;
            v->store (value);
        }

        /** A main-volume value whose gain is 1, so the stages after it see the input as is. */
        static float unityMainVol() { return std::pow (1.0f / 1.57f, 1.0f / 1.3f); }

        // The stage meters are numbered 0 for bus 1, 1 for bus 2, 2 for the direct path, 3 and 4
        // for the left and right outputs, and 5 for the low band.
        float meter (size_t index) const { return p.getEngineMonitor().stageMeters[index].load(); }

        // Expects a valid slot index whose voice is a SynthVoice, as the result of the cast is
        // dereferenced at once.
        SynthVoice& voice (int slot) { return *dynamic_cast<SynthVoice*> (p.getSynth().getVoice (slot)); }

        /** Starts notes and returns the voice slots they took, in order. */
        std::vector<int> play (std::initializer_list<int> notes)
        {
            std::vector<int> slots;
            for (auto note : notes)
            {
                p.getSynth().noteOn (1, note, 0.8f);
                // Scanning after each note keeps the slots in the order of the notes. A note that
                // sounds in two voices would add two slots, which is why callers assert the size
                // before indexing.
                for (int i = 0; i < p.getSynth().getNumVoices(); ++i)
                    if (p.getSynth().getVoice (i)->getCurrentlyPlayingNote() == note)
                        slots.push_back (i);
            }
            return slots;
        }

        TavrinAudioProcessor p;
    };

    juce::AudioBuffer<float> constant (int channels, int n, float value)
    {
        juce::AudioBuffer<float> b (channels, n);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, n);
        return b;
    }

    // A new AudioBuffer holds undefined samples, so it has to be cleared before anything is mixed
    // into it.
    juce::AudioBuffer<float> silence (int channels, int n = blockSize)
    {
        juce::AudioBuffer<float> b (channels, n);
        b.clear();
        return b;
    }

    // Sample i is slope * i on the first channel and the negative of that on the others. An output
    // value thus tells both the position it was read from and the channel it came from.
    std::shared_ptr<juce::AudioBuffer<float>> rampSample (int channels, int length, float slope = 0.01f)
    {
        auto sample = std::make_shared<juce::AudioBuffer<float>> (channels, length);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < length; ++i)
                sample->setSample (ch, i, (ch == 0 ? slope : -slope) * (float) i);
        return sample;
    }

    /** What a preview call would leave for the audio thread if it skipped its own checks. */
    void publishUnchecked (TavrinAudioProcessor& p, std::shared_ptr<juce::AudioBuffer<float>> sample, double rate)
    {
        PreviewPlayerAccess::publishUnchecked (p.getPreviewPlayer(), std::move (sample), rate);
    }

    // Gives the largest absolute value, or 0 for an empty vector.
    float peakOf (const std::vector<float>& x)
    {
        auto peak = 0.0f;
        for (const auto v : x)
            peak = juce::jmax (peak, std::abs (v));
        return peak;
    }

    /** The strongest frequency between lo and hi Hz, scanned in 5 Hz steps. */
    double dominantFrequency (const std::vector<float>& x, double rate, double lo, double hi)
    {
        // Starting below any possible magnitude means the first frequency is taken even when the
        // input is silent.
        double best = lo, bestMagnitude = -1.0;
        for (auto f = lo; f <= hi; f += 5.0)
        {
            std::complex<double> sum;
            // Correlates the signal with a rotating unit vector at f. The magnitude of the sum
            // does not depend on the signal's phase, so a click may start anywhere in its cycle.
            for (size_t i = 0; i < x.size(); ++i)
                sum += (double) x[i] * std::polar (1.0, -juce::MathConstants<double>::twoPi * f * (double) i / rate);
            if (std::abs (sum) > bestMagnitude)
            {
                bestMagnitude = std::abs (sum);
                best = f;
            }
        }
        return best;
    }
}

//==============================================================================
TEST (OutputStage, MasterGainFollowsTheVolumeLaw)
{
    struct Case { float mainVol; float gain; };
    // The gain is 1.57 * mainVol^1.3. For 0.6 the power is about 0.5148, which gives 0.808; a
    // volume of 1 gives 1.57 and 0 gives silence.
    const Case cases[] = { { 1.0f, 1.57f }, { 0.6f, 0.808f }, { 0.0f, 0.0f } };

    Rig rig;
    for (const auto& c : cases)
    {
        // Past the 20 ms ramp to the new volume.
        rig.set ("mainVol", c.mainVol);
        // Five blocks of 256 are 1280 samples, more than the 960 that 20 ms take at 48 kHz.
        for (int block = 0; block < 5; ++block)
        {
            auto settle = constant (2, blockSize, 0.5f);
            OutputStageAccess::outputStage (rig.p, settle);
        }

        auto buffer = constant (2, blockSize, 0.5f);
        OutputStageAccess::outputStage (rig.p, buffer);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; i += 17)
                ASSERT_NEAR (buffer.getSample (ch, i), 0.5f * c.gain, 0.5e-3f) << "mainVol " << c.mainVol;
    }
}

TEST (OutputStage, MasterGainRampsOverTwentyMilliseconds)
{
    // The ramp length is 0.02 * rate: 882 samples at 44.1 kHz and 960 at 48 kHz.
    struct Case { double rate; int rampSamples; };
    const Case cases[] = { { 44100.0, 882 }, { 48000.0, 960 } };

    // Left unprepared because the loop prepares the processor itself, once for each rate.
    Rig rig (sr, 0.6f, false);
    for (const auto& c : cases)
    {
        // The volume goes back to 0.6 before preparing, so the gain starts at rest there. The
        // change to 1.0 must come after prepareToPlay, or there would be no ramp to measure.
        rig.set ("mainVol", 0.6f);
        rig.p.prepareToPlay (c.rate, 512);
        const auto from = OutputStageAccess::gainFor (0.6f), to = OutputStageAccess::gainFor (1.0f);
        rig.set ("mainVol", 1.0f);

        std::vector<float> gains;
        // Blocks of 100 samples make the ramp cross several block borders, where a restart or a
        // jump would show. The 1500 samples also outlast the longer ramp of 960.
        while (gains.size() < 1500)
        {
            auto buffer = constant (2, 100, 1.0f);
            OutputStageAccess::outputStage (rig.p, buffer);
            for (int i = 0; i < 100; ++i)
            {
                // The input is 1 and the limiter is off, so the output is the gain itself, even
                // above full scale. Both channels must get exactly the same gain at each sample.
                ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
                gains.push_back (buffer.getSample (0, i));
            }
        }

        // At 48 kHz this is (1.57 - 0.808) / 960, about 0.00079 per sample. The first output has
        // already moved by one step, hence the i + 1 below, and sample 959 lands on the target.
        const auto step = (to - from) / (float) c.rampSamples;
        for (const auto i : { 0, c.rampSamples / 2, c.rampSamples - 2 })
            EXPECT_NEAR (gains[(size_t) i], from + step * (float) (i + 1), 1.0e-4f) << c.rate << " Hz, sample " << i;

        // Sample rampSamples - 2 must still be about one step short. Without this check a ramp
        // that ended a sample early would pass the tolerance used above or the loop below.
        EXPECT_LT (gains[(size_t) c.rampSamples - 2], to - 0.5f * step);
        for (auto i = (size_t) c.rampSamples - 1; i < gains.size(); ++i)
            ASSERT_FLOAT_EQ (gains[i], to) << c.rate << " Hz, sample " << i;
    }
}

TEST (OutputStage, SoftLimiterBendsOnlyAboveItsThreshold)
{
    struct Case { float in; bool on; float expected; };
    // Above 0.89 the output is 0.89 + 0.11 * tanh ((in - 0.89) / 0.11). For 0.95 that is 0.89 +
    // 0.11 * 0.497, about 0.9447. For 1.5 the tanh is so near 1 that the result is 0.9999966. At
    // or below 0.89 the input passes unchanged.
    const Case cases[] = {
        { 1.5f, true, 0.9999966f },
        { -1.5f, true, -0.9999966f },
        { 0.95f, true, 0.89f + limiterKnee * std::tanh (0.06f / limiterKnee) },
        { 0.5f, true, 0.5f },
        { 0.89f, true, 0.89f },
        { 1.5f, false, 1.5f },
        { 1000.0f, true, 1.0f },
    };

    // Preparing at volume 1 puts the gain at 1.57 from the first sample, so buffers of eight
    // samples are enough and no settling blocks are needed.
    Rig rig (sr, 1.0f);
    for (const auto& c : cases)
    {
        rig.set ("limiter", c.on ? 1.0f : 0.0f);
        // Dividing by the master gain makes the level that arrives at the limiter equal to c.in.
        auto buffer = constant (2, 8, c.in / 1.57f);
        OutputStageAccess::outputStage (rig.p, buffer);
        EXPECT_NEAR (buffer.getSample (0, 3), c.expected, 2.0e-6f) << c.in << (c.on ? " on" : " off");
        // The tolerance above would let a sample pass slightly over full scale. This bound does
        // not, and it looks at the other channel and the last sample.
        EXPECT_TRUE (! c.on || std::abs (buffer.getSample (1, 7)) <= 1.0f) << c.in;
    }
}

//==============================================================================
TEST (OutputStage, PreviewPlaysAtItsOwnRateAndStopsBeforeItsLastSample)
{
    struct Case { int sampleChannels; int outChannels; };
    // A mono sample plays on both outputs. A stereo sample on a mono output gives its first
    // channel alone: the ramps are opposite, so a sum of the two would cancel to zero.
    const Case cases[] = { { 2, 2 }, { 1, 2 }, { 2, 1 } };

    Rig rig (44100.0);
    for (const auto& c : cases)
    {
        rig.p.getPreviewPlayer().previewSample (rampSample (c.sampleChannels, 100), 48000.0);

        auto buffer = silence (c.outChannels);
        // The volume is 0.6 here, yet the expected values below hold just the preview's own level
        // of 0.9. The preview is mixed in after the master gain.
        OutputStageAccess::outputStage (rig.p, buffer);

        // 48 kHz at 44.1 kHz: an increment of 1.0884, so the 100-sample ramp lasts 91 outputs.
        const auto increment = 48000.0 / 44100.0;
        EXPECT_NEAR (PreviewPlayerAccess::increment (rig.p.getPreviewPlayer()), 1.0884, 1.0e-4);
        for (int ch = 0; ch < c.outChannels; ++ch)
        {
            const auto sign = (ch == 1 && c.sampleChannels == 2) ? -1.0f : 1.0f;
            // Output 90 reads at position 97.96, between samples 97 and 98. Output 91 would read
            // at 99.05, past the last index of 99, where there is no following sample to
            // interpolate towards.
            for (int i = 0; i <= 90; ++i)
                ASSERT_NEAR (buffer.getSample (ch, i), sign * 0.9f * 0.01f * (float) (i * increment), 1.0e-5f) << i;
            for (int i = 91; i < blockSize; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), 0.0f) << i;
        }
        EXPECT_FALSE (rig.p.getPreviewPlayer().isSamplePlaying());
    }
}

TEST (OutputStage, PreviewIsReplacedStoppedAndNeverFreedOnTheAudioThread)
{
    Rig rig (sr);
    auto first = rampSample (2, 10000, 1.0e-5f);
    // The weak pointers show when a sample is freed. They can expire only after the test drops its
    // own shared pointers, which it does before the call that should free the first sample.
    const std::weak_ptr<juce::AudioBuffer<float>> firstAlive = first;
    rig.p.getPreviewPlayer().previewSample (first, sr);

    auto buffer = silence (2);
    OutputStageAccess::outputStage (rig.p, buffer);
    EXPECT_TRUE (rig.p.getPreviewPlayer().isSamplePlaying());
    // With equal rates the read position is the output index, so the last sample of the block is
    // 0.9 * 0.00001 * 255.
    EXPECT_NEAR (buffer.getSample (0, 255), 0.9f * 1.0e-5f * 255.0f, 1.0e-7f);

    auto second = rampSample (2, 10000, 2.0e-5f);
    const std::weak_ptr<juce::AudioBuffer<float>> secondAlive = second;
    rig.p.getPreviewPlayer().previewSample (second, sr);
    buffer = silence (2);
    OutputStageAccess::outputStage (rig.p, buffer);
    EXPECT_NEAR (buffer.getSample (0, 10), 0.9f * 2.0e-5f * 10.0f, 1.0e-7f) << "the new preview starts from its beginning";
    EXPECT_EQ (PreviewPlayerAccess::retired (rig.p.getPreviewPlayer()), first) << "the replaced sample waits for the message thread";

    // A null sample stops the preview at the next block; the call itself frees the sample
    // the audio thread retired, and the one it retires next waits for the following call.
    first.reset();
    second.reset();
    // This call frees the first sample, which the previous block retired. The second is still the
    // current one and is retired by the next block, so it lives until the null call after that.
    rig.p.getPreviewPlayer().previewSample (nullptr, 0.0);
    EXPECT_TRUE (firstAlive.expired());
    buffer = silence (2);
    OutputStageAccess::outputStage (rig.p, buffer);
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
    EXPECT_FALSE (rig.p.getPreviewPlayer().isSamplePlaying());
    EXPECT_FALSE (secondAlive.expired());
    rig.p.getPreviewPlayer().previewSample (nullptr, 0.0);
    EXPECT_TRUE (secondAlive.expired());

    // The stop request alone ends a preview as well.
    rig.p.getPreviewPlayer().previewSample (rampSample (2, 10000, 1.0e-5f), sr);
    // The buffer still holds the silence checked above and now takes the new preview. Only the
    // playing state matters at this point.
    OutputStageAccess::outputStage (rig.p, buffer);
    EXPECT_TRUE (rig.p.getPreviewPlayer().isSamplePlaying());
    rig.p.getPreviewPlayer().stopSample();
    buffer = silence (2);
    OutputStageAccess::outputStage (rig.p, buffer);
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
    EXPECT_FALSE (rig.p.getPreviewPlayer().isSamplePlaying());
}

TEST (OutputStage, UnplayablePreviewIsIgnored)
{
    struct Case { int channels; int length; double rate; };
    // No channels, a single sample, no samples, then a zero, a negative and a NaN rate. One sample
    // leaves nothing to interpolate towards. NaN fails every ordered comparison, so a check for
    // rate <= 0 would not catch it.
    const Case cases[] = { { 0, 100, sr }, { 2, 1, sr }, { 2, 0, sr }, { 2, 100, 0.0 }, { 2, 100, -48000.0 },
                           { 2, 100, std::numeric_limits<double>::quiet_NaN() } };

    Rig rig (sr);
    for (const auto& c : cases)
    {
        // Through the message thread's call, and past it straight to the audio thread.
        for (const auto unchecked : { false, true })
        {
            // A new preview is started for each pass, so its position is known to be 256 after one
            // block. The bad sample must change neither the current sample nor that position.
            auto playing = rampSample (1, 10000, 1.0e-5f);
            rig.p.getPreviewPlayer().previewSample (playing, sr);
            auto buffer = silence (2);
            OutputStageAccess::outputStage (rig.p, buffer);

            auto bad = std::make_shared<juce::AudioBuffer<float>> (c.channels, c.length);
            // The unchecked path hands the sample over without previewSample's checks, so it shows
            // that the audio thread rejects the same cases by itself.
            if (unchecked)
                publishUnchecked (rig.p, bad, c.rate);
            else
                rig.p.getPreviewPlayer().previewSample (bad, c.rate);
            buffer = silence (2);
            OutputStageAccess::outputStage (rig.p, buffer);

            const auto name = juce::String (c.channels) + " channels, " + juce::String (c.length) + " samples, "
                              + juce::String (c.rate) + " Hz" + (unchecked ? ", unchecked" : "");
            EXPECT_EQ (PreviewPlayerAccess::current (rig.p.getPreviewPlayer()), playing) << name;
            EXPECT_NEAR (buffer.getSample (1, 0), 0.9f * 1.0e-5f * 256.0f, 1.0e-7f) << name << ": the current preview plays on";
            EXPECT_TRUE (rig.p.getPreviewPlayer().isSamplePlaying()) << name;
        }
    }
}

//==============================================================================
TEST (OutputStage, OutputMetersTakeEachChannelsPeakAndDecay)
{
    // At unity gain the levels written into the buffer are the ones the output meters see.
    Rig rig (sr, Rig::unityMainVol());
    auto buffer = constant (2, blockSize, 0.0f);
    // The left peak is negative, so the meter has to take absolute values. Different peaks at
    // different places keep the two channels apart.
    buffer.setSample (0, 40, -0.5f);
    buffer.setSample (1, 200, 0.25f);
    OutputStageAccess::outputStage (rig.p, buffer);
    EXPECT_NEAR (rig.meter (3), 0.5f, 1.0e-5f);
    EXPECT_NEAR (rig.meter (4), 0.25f, 1.0e-5f);

    auto quiet = silence (2);
    OutputStageAccess::outputStage (rig.p, quiet);
    // A block quieter than the meter lowers it to 0.85 of its value: 0.5 becomes 0.425 and 0.25
    // becomes 0.2125.
    EXPECT_NEAR (rig.meter (3), 0.85f * 0.5f, 1.0e-5f);
    EXPECT_NEAR (rig.meter (4), 0.85f * 0.25f, 1.0e-5f);
}

TEST (OutputStage, LowBandMeterShowsOnlyTheBass)
{
    struct Case { double hz; int channels; float low; float tolerance; };
    const Case cases[] = {
        { 50.0, 2, 0.45f, 0.02f },     // two poles at 150 Hz: 0.9 of the level at 50 Hz
        { 50.0, 1, 0.45f, 0.02f },     // a mono output counts its one channel as both sides
        { 5000.0, 2, 0.0f, 0.002f },
    };

    Rig rig (sr, Rig::unityMainVol());
    for (const auto& c : cases)
    {
        // The filter state and the meter outlast a case. Without the reset, the bass of the
        // earlier cases would still be in the meter when the 5 kHz case starts.
        ProcessorInternals::lowBandState (rig.p) = {};
        ProcessorInternals::lowBandMeter (rig.p) = 0.0f;
        // The phase is counted in cycles and kept across blocks. Restarting it for each block
        // could make the sine jump at the border, and a jump adds low frequencies of its own.
        double phase = 0.0;
        // Sixty blocks are 15360 samples or 0.32 s, which is 16 cycles at 50 Hz, long enough for
        // the filter and the meter to settle.
        for (int block = 0; block < 60; ++block)
        {
            juce::AudioBuffer<float> buffer (c.channels, blockSize);
            for (int i = 0; i < blockSize; ++i, phase += c.hz / sr)
                for (int ch = 0; ch < c.channels; ++ch)
                    buffer.setSample (ch, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * phase));
            OutputStageAccess::outputStage (rig.p, buffer);
        }
        EXPECT_NEAR (rig.meter (5), c.low, c.tolerance) << c.hz << " Hz, " << c.channels << " channels";
    }
}

TEST (OutputStage, LowBandMeterRecoversFromANonFiniteBlock)
{
    Rig rig (sr, Rig::unityMainVol());
    auto bad = constant (2, blockSize, 0.1f);
    // A recursive filter keeps an infinity or the NaN that follows from it in its state, which
    // would spoil each later block. With the limiter off nothing bends the value before the meter.
    bad.setSample (0, 10, std::numeric_limits<float>::infinity());
    OutputStageAccess::outputStage (rig.p, bad);
    EXPECT_TRUE (std::isfinite (rig.meter (5)));

    // A steady input passes a low-pass filter unchanged, so the meter must settle on 0.3. That
    // shows the filter state itself has recovered and not just the value on display.
    for (int block = 0; block < 60; ++block)
    {
        auto dc = constant (2, blockSize, 0.3f);
        OutputStageAccess::outputStage (rig.p, dc);
    }
    EXPECT_NEAR (rig.meter (5), 0.3f, 1.0e-3f);
}

TEST (OutputStage, ClipVolumeRampsOnlyWhileItIsBelowUnity)
{
    Rig rig (sr, Rig::unityMainVol());
    const auto n = blockSize;

    struct Step { float volume; float first; float last; };
    // Each block ramps linearly from the gain the previous one ended on, so the order of the steps
    // matters. In the first, sample 0 is still at 1 and sample 255 is at 1 - 0.5 * 255 / 256,
    // about 0.502. The target is reached at the start of the next block.
    const Step steps[] = {
        { 0.5f, 1.0f, 1.0f - 0.5f * (float) (n - 1) / (float) n },
        { 0.5f, 0.5f, 0.5f },
        { 1.0f, 0.5f, 0.5f + 0.5f * (float) (n - 1) / (float) n },
        { 1.0f, 1.0f, 1.0f },
    };

    for (const auto& s : steps)
    {
        rig.p.clipBank().player().volumeGain = s.volume;
        auto buffer = constant (2, n, 1.0f);
        OutputStageAccess::outputStage (rig.p, buffer);
        EXPECT_NEAR (buffer.getSample (1, 0), s.first, 1.0e-5f) << s.volume;
        EXPECT_NEAR (buffer.getSample (1, n - 1), s.last, 1.0e-5f) << s.volume;
    }
}

//==============================================================================
TEST (OutputStage, MetronomeClicksAreBuiltForTheRate)
{
    struct Case { double rate; size_t length; };
    // A click lasts 0.09 s, so 48000 Hz gives 4320 samples. Below 8000 Hz it is still built as if
    // for 8000, which makes 720 samples at 6000 Hz instead of 540.
    const Case cases[] = { { 48000.0, 4320 }, { 6000.0, 720 } };

    Rig rig (sr, 0.6f, false);
    for (const auto& c : cases)
    {
        rig.p.prepareToPlay (c.rate, 512);
        const auto clickRate = juce::jmax (c.rate, 8000.0);
        EXPECT_EQ (ProcessorInternals::metronomeClick (rig.p).size(), c.length) << c.rate;
        EXPECT_EQ (ProcessorInternals::metronomeAccentClick (rig.p).size(), c.length) << c.rate;
        // A position of -1 means that no click is sounding, as after each prepareToPlay here.
        EXPECT_EQ (ProcessorInternals::clickPosition (rig.p), -1);

        if (c.rate == 48000.0)
        {
            EXPECT_NEAR (peakOf (ProcessorInternals::metronomeClick (rig.p)), 0.3f, 1.0e-4f);
            EXPECT_NEAR (peakOf (ProcessorInternals::metronomeAccentClick (rig.p)), 0.38f, 1.0e-4f);
            // The plain click lies near 1250 Hz and the accent near 1750 Hz. The scan from 800 to
            // 2200 Hz covers both, so mixing up the two clicks would fail.
            EXPECT_NEAR (dominantFrequency (ProcessorInternals::metronomeClick (rig.p), clickRate, 800.0, 2200.0), 1250.0, 25.0);
            EXPECT_NEAR (dominantFrequency (ProcessorInternals::metronomeAccentClick (rig.p), clickRate, 800.0, 2200.0), 1750.0, 25.0);
        }
    }
}

TEST (OutputStage, MetronomeStartsEachClickAtItsTickAndCarriesItOn)
{
    Rig rig (sr);
    for (const auto channels : { 1, 2 })
    {
        // The mono pass leaves its accent still sounding, and it would run into the start of the
        // stereo pass.
        ProcessorInternals::clickPosition (rig.p) = -1;
        const auto& normal = ProcessorInternals::metronomeClick (rig.p);
        const auto& accent = ProcessorInternals::metronomeAccentClick (rig.p);

        auto& player = rig.p.clipBank().player();
        // A tick holds its sample position in the block and whether it is accented.
        player.ticks[0] = { 10, false };
        player.ticks[1] = { 100, true };
        player.tickCount = 2;

        auto buffer = silence (channels);
        OutputStageAccess::outputStage (rig.p, buffer);
        // The output stage leaves the tick count as it is, so it is cleared by hand. Otherwise
        // both ticks would start again in the second block instead of the accent carrying on.
        player.tickCount = 0;
        auto next = silence (channels);
        OutputStageAccess::outputStage (rig.p, next);

        for (int ch = 0; ch < channels; ++ch)
        {
            for (int i = 0; i < 10; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), 0.0f);
            for (int i = 10; i < 100; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), normal[(size_t) (i - 10)]) << "the first click until the second tick";
            for (int i = 100; i < blockSize; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), accent[(size_t) (i - 100)]) << "the accent from its beginning";
            // The accent started at sample 100 and played 256 - 100 = 156 samples, so the next
            // block goes on from index 156. The exact match also shows that the 0.6 volume does
            // not scale the clicks.
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (next.getSample (ch, i), accent[(size_t) (i + 156)]) << "carried into the next block";
        }
    }
}

TEST (OutputStage, MetronomeTicksOutsideTheBlockAreClamped)
{
    Rig rig (sr);
    const auto& click = ProcessorInternals::metronomeClick (rig.p);
    auto& player = rig.p.clipBank().player();

    player.ticks[0] = { -30, false };
    player.tickCount = 1;
    auto buffer = silence (2);
    OutputStageAccess::outputStage (rig.p, buffer);
    EXPECT_EQ (buffer.getSample (1, 5), click[5]) << "a negative position starts at the block start";
    // Guards the check above: if the click were zero at this index, a block with no click in it
    // would pass as well.
    EXPECT_NE (click[5], 0.0f);

    // The tick count is still 1, so this late tick replaces the first. Meanwhile the click from
    // the block before plays on through indices 256 to 511.
    player.ticks[0] = { 5000, false };
    buffer = silence (2);
    OutputStageAccess::outputStage (rig.p, buffer);
    EXPECT_EQ (buffer.getSample (0, 255), click[511]) << "the previous click runs to the end of the block";

    player.tickCount = 0;
    buffer = silence (2);
    OutputStageAccess::outputStage (rig.p, buffer);
    EXPECT_EQ (buffer.getSample (0, 7), click[7]) << "a tick beyond the block starts the next one";

    // A click runs out after its 0.09 s.
    for (int block = 0; block < 20; ++block)
    {
        buffer = silence (2);
        OutputStageAccess::outputStage (rig.p, buffer);
    }
    // The 20 blocks hold 5120 samples, more than the whole click of 4320, so it has ended and the
    // position is back at -1.
    EXPECT_EQ (ProcessorInternals::clickPosition (rig.p), -1);
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
}

//==============================================================================
TEST (OutputStage, BusesRouteByTheirOutputsInTheRightOrder)
{
    // Bus 1 carries 1, bus 2 carries 2; both at unity gain, the direct path at 0.5.
    struct Case { int out1, out2; float main; float meter1, meter2, direct; };
    // An output of 0 is the main path, 1 the direct path and 2 the other bus. With 1 / 0, bus 2
    // gives 2 to the main output and bus 1 adds 1 * 0.5 through the direct path, making 2.5. The
    // direct meter reads the level before that 0.5, so it shows 1.
    const Case cases[] = {
        { 0, 0, 3.0f, 1.0f, 2.0f, 0.0f },
        { 1, 0, 2.5f, 1.0f, 2.0f, 1.0f },
        { 0, 1, 2.0f, 1.0f, 2.0f, 2.0f },
        { 1, 1, 1.5f, 1.0f, 2.0f, 3.0f },
        { 2, 0, 3.0f, 1.0f, 3.0f, 0.0f },   // bus 1 first, into bus 2's rack
        { 0, 2, 3.0f, 3.0f, 2.0f, 0.0f },   // bus 2 first, into bus 1's rack
        { 2, 2, 3.0f, 1.0f, 3.0f, 0.0f },   // bus 2 then goes to the main output
        { 2, 1, 1.5f, 1.0f, 3.0f, 3.0f },
        { 1, 2, 1.5f, 3.0f, 2.0f, 3.0f },
    };

    auto rig = Rig::unprepared();
    rig.set ("bus1Level", 1.0f);
    rig.set ("bus2Level", 1.0f);
    rig.set ("directLevel", 0.5f);

    for (const auto& c : cases)
    {
        rig.set ("bus1Out", (float) c.out1);
        rig.set ("bus2Out", (float) c.out2);
        // The gains in use are set to their targets. Otherwise a block could ramp towards the
        // parameter values and its first samples would miss the expected level.
        ProcessorInternals::busGains (rig.p) = { { { 1.0f, 1.0f }, { 1.0f, 1.0f } } };
        ProcessorInternals::directGain (rig.p) = 0.5f;
        // Meters fall by a factor per block, so a level of 3 from one case would hide the 1 or 2
        // expected in the next.
        ProcessorInternals::busMeters (rig.p) = {};
        ProcessorInternals::directMeter (rig.p) = 0.0f;

        // The order matters: this clears the bus buffers, the fills below stand in for the voices,
        // and the bus step then mixes them. A bus fed by the other one is changed in place, so the
        // fills are repeated for each case.
        OutputStageAccess::prepareBuses (rig.p, blockSize);
        for (int ch = 0; ch < 2; ++ch)
        {
            juce::FloatVectorOperations::fill (ProcessorInternals::auxBuffers (rig.p)[0].getWritePointer (ch), 1.0f, blockSize);
            juce::FloatVectorOperations::fill (ProcessorInternals::auxBuffers (rig.p)[1].getWritePointer (ch), 2.0f, blockSize);
        }

        auto main = silence (2);
        OutputStageAccess::buses (rig.p, main);

        const auto label = std::to_string (c.out1) + " / " + std::to_string (c.out2);
        // The first, middle and last samples must agree, which also shows that no gain ramp was
        // running.
        for (int ch = 0; ch < 2; ++ch)
            for (const auto i : { 0, 128, 255 })
                EXPECT_NEAR (main.getSample (ch, i), c.main, 1.0e-5f) << label;
        EXPECT_NEAR (rig.meter (0), c.meter1, 1.0e-5f) << label;
        EXPECT_NEAR (rig.meter (1), c.meter2, 1.0e-5f) << label;
        EXPECT_NEAR (rig.meter (2), c.direct, 1.0e-5f) << label;
    }
}

TEST (OutputStage, BusSwitchedOffFadesOutOverOneBlock)
{
    auto rig = Rig::unprepared();
    rig.set ("bus1Level", 1.0f);
    rig.set ("bus1On", 0.0f);
    // The fade starts from the gain in use, so it is set to 1 here. The level parameter stays at
    // 1, which leaves the switch as the one reason for the drop.
    ProcessorInternals::busGains (rig.p)[0] = { 1.0f, 1.0f };

    for (int block = 0; block < 2; ++block)
    {
        OutputStageAccess::prepareBuses (rig.p, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (ProcessorInternals::auxBuffers (rig.p)[0].getWritePointer (ch), 1.0f, blockSize);

        auto main = silence (2);
        OutputStageAccess::buses (rig.p, main);

        if (block == 0)
        {
            // The gain at sample i is 1 - i / 256: 1 at the start, about 0.609 at sample 100 and
            // about 0.004 at the last. It arrives at 0 as the next block begins.
            for (const auto i : { 0, 100, 255 })
                EXPECT_NEAR (main.getSample (0, i), 1.0f - (float) i / (float) blockSize, 1.0e-5f) << i;
        }
        else
        {
            EXPECT_EQ (main.getMagnitude (0, blockSize), 0.0f) << "the gain stays at 0";
        }
    }
}

TEST (OutputStage, MonoOutputSkipsTheBusesButNotTheOutputStage)
{
    Rig rig;
    // The parameter differs from the 0.8 the direct gain starts with, so the gain shows whether
    // the bus step ran: it stays at 0.8 after the mono block and is 0.3 after the stereo one.
    rig.set ("directLevel", 0.3f);
    rig.p.getPreviewPlayer().previewSample (rampSample (2, 10000, 1.0e-4f), sr);

    juce::AudioBuffer<float> mono (1, blockSize);
    juce::MidiBuffer midi;
    rig.p.processBlock (mono, midi);

    EXPECT_FLOAT_EQ (ProcessorInternals::directGain (rig.p), 0.8f) << "the direct path did not run";
    EXPECT_EQ (ProcessorInternals::busGains (rig.p)[0][0], 0.0f);
    EXPECT_NEAR (mono.getSample (0, 100), 0.9f * 1.0e-4f * 100.0f, 1.0e-6f) << "the preview still plays";

    juce::AudioBuffer<float> stereo (2, blockSize);
    rig.p.processBlock (stereo, midi);
    EXPECT_FLOAT_EQ (ProcessorInternals::directGain (rig.p), 0.3f);
}

//==============================================================================
TEST (OutputStage, NewestSoundingVoiceDrivesTheReadOuts)
{
    struct Case { int64_t stamps[2]; int tails[2]; int newest; };
    // A tail of -1 is a voice that is not in its tail, while 0 or more counts as being in it. The
    // highest stamp among the former wins, and -1 as the result means that both voices are in
    // their tails.
    const Case cases[] = {
        { { 10, 12 }, { -1, -1 }, 1 },
        { { 10, 12 }, { -1, 40 }, 0 },     // the newer voice is in its tail
        { { 14, 12 }, { -1, -1 }, 0 },
        { { 10, 12 }, { 8, 40 }, -1 },
    };

    auto rig = Rig::unprepared();
    // With one modulation slot in use, the contribution planted at index 1 below must not reach
    // the monitor.
    ProcessorInternals::engineState (rig.p).modSlotCount = 1;
    for (const auto& c : cases)
    {
        // Channel 0 stands for all channels, and false cuts the voices off without a tail, so each
        // case starts with no voice sounding.
        rig.p.getSynth().allNotesOff (0, false);
        const auto slots = rig.play ({ 60, 64 });
        ASSERT_EQ (slots.size(), 2u);

        for (size_t v = 0; v < 2; ++v)
        {
            auto& voice = rig.voice (slots[v]);
            // The mark is 1 for the first voice and 2 for the second. The values planted from it
            // differ by a factor of two, so a read-out that mixed up the voices would fail.
            const auto mark = (float) (v + 1);
            // Whatever sets the envelopes from outside the modulation step takes their
            // logged steps first.
            voice.catchUpSkippedEnvelopes();
            voice.noteStamp = c.stamps[v];
            voice.tailCounter = c.tails[v];
            VoiceMatrixAccess::sums (voice.matrix)[3] = 0.1f * mark;
            voice.modulation.sources()[2] = 0.2f * mark;
            VoiceLfosAccess::displayPhases (voice.lfos)[2] = 0.3f * mark;
            VoiceEnvelopesAccess::modEnvs (voice.envelopes)[1].stage = envRelease;
            VoiceEnvelopesAccess::modEnvs (voice.envelopes)[1].level = 0.4f * mark;
            VoiceEnvelopesAccess::modEnvs (voice.envelopes)[1].savedStage = envDecay;
            VoiceEnvelopesAccess::modEnvs (voice.envelopes)[1].releaseLevel = 0.5f * mark;
            VoiceModulationAccess::glidePitch (voice.modulation) = 60.25f + mark;
            auto& contributions = VoiceMatrixAccess::contributions (voice.matrix);
            contributions = {};
            contributions[0] = 0.6f * mark;
            contributions[1] = 0.7f;   // beyond the slot count
        }

        OutputStageAccess::readOuts (rig.p);
        const auto& m = rig.p.getEngineMonitor();
        EXPECT_EQ (m.modulationActive.load(), c.newest >= 0);
        // No key is released in these cases, so this stays true even when both voices are in their
        // tails and modulation shows as inactive.
        EXPECT_TRUE (m.keyHeld.load());
        if (c.newest < 0)
            continue;

        const auto mark = (float) (c.newest + 1);
        const auto& voice = rig.voice (slots[(size_t) c.newest]);
        EXPECT_FLOAT_EQ (m.destinationValues[3].load(), 0.1f * mark) << "case newest " << c.newest;
        EXPECT_FLOAT_EQ (m.lfoValue[2].load(), 0.2f * mark);
        EXPECT_FLOAT_EQ (m.lfoPhase[2].load(), 0.3f * mark);
        EXPECT_EQ (m.envStage[1].load(), (int) envRelease);
        EXPECT_FLOAT_EQ (m.envLevel[1].load(), 0.4f * mark);
        EXPECT_EQ (m.envSavedStage[1].load(), (int) envDecay);
        EXPECT_FLOAT_EQ (m.envReleaseLevel[1].load(), 0.5f * mark);
        // The pitch shown is the glide pitch plus the voice's current offset, so the offset is
        // asked from the same voice and not assumed to be zero.
        EXPECT_FLOAT_EQ (m.voicePitch.load(), 60.25f + mark + voice.currentPitchOffset());
        EXPECT_FLOAT_EQ (m.slotValues[0].load(), 0.6f * mark);
        EXPECT_EQ (m.slotValues[1].load(), 0.0f);
    }
}

// Every destination value the editor reads is the newest voice's sum, bit for bit, also
// after a sum returns to zero, after the newest voice changes and in the last, partial group.
TEST (OutputStage, DestinationValuesMatchTheNewestVoicesSumsAsTheyComeAndGo)
{
    auto rig = Rig::unprepared();
    const auto slots = rig.play ({ 60, 64 });
    ASSERT_EQ (slots.size(), 2u);
    // The monitor has a fixed number of places, so destinations beyond it are not published and
    // cannot be compared.
    const auto numDestinations = juce::jmin ((int) ProcessorInternals::engineState (rig.p).modDestinations->size(),
                                             EngineMonitor::maxDestinations);
    // The steps below write to index 40, and the last destination has to be a different one.
    ASSERT_GT (numDestinations, 40);
    const auto last = numDestinations - 1;
    const auto& m = rig.p.getEngineMonitor();

    struct Step { size_t newest; std::vector<std::pair<int, float>> sums; };
    // The sums stay in their voice from step to step. When the fourth step goes back to the first
    // voice without writing anything, its 0.25 at the last destination must appear again, and the
    // other voice's -0.75 at 17 must go.
    const Step steps[] = {
        { 0, { { 3, 0.5f } } },
        { 0, { { 3, 0.0f }, { 40, -0.0f }, { last, 0.25f } } },
        { 1, { { 17, -0.75f } } },     // the other voice becomes the newest: 3, 40 and last are zero there
        { 0, {} },
        { 0, { { 40, 0.0f }, { last, 0.0f } } },
    };

    // Stamps grow over the whole process: the newest is made newer than both.
    auto stamp = juce::jmax (rig.voice (slots[0]).noteStamp, rig.voice (slots[1]).noteStamp);
    for (size_t s = 0; s < std::size (steps); ++s)
    {
        const auto& step = steps[s];
        auto& newest = rig.voice (slots[step.newest]);
        // Raising the stamp makes the chosen voice the newest without playing another note, which
        // might take a different slot.
        newest.noteStamp = ++stamp;
        for (const auto& [d, value] : step.sums)
            VoiceMatrixAccess::sums (newest.matrix)[(size_t) d] = value;

        OutputStageAccess::readOuts (rig.p);
        // The bits are compared because 0.0f == -0.0f is true for floats. The -0.0f written to
        // destination 40 would otherwise pass even if it were published as plain zero.
        for (int d = 0; d < numDestinations; ++d)
            ASSERT_EQ (std::bit_cast<uint32_t> (m.destinationValues[(size_t) d].load()),
                       std::bit_cast<uint32_t> (newest.matrix.sum (d)))
                << "step " << s << ", destination " << d;
    }
}

TEST (OutputStage, NoSoundingVoiceLeavesModulationOffAndMetersDecaying)
{
    auto rig = Rig::unprepared();
    const auto slots = rig.play ({ 60 });
    ASSERT_EQ (slots.size(), 1u);

    // Peaks reach the meters from every voice slot, shown or not.
    rig.voice (slots[0]).mixer.sourcePeaks[0] = 0.9f;
    // This slot has played no note, yet its peaks count, because the first read-out visits silent
    // voices too. The first source meter shows 0.9 from the sounding voice, since that is larger
    // than the 0.1 here.
    rig.voice (20).mixer.sourcePeaks = { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f };
    rig.voice (20).readOut.filterPeaks = { 0.7f, 0.8f };
    OutputStageAccess::readOuts (rig.p);

    const auto& m = rig.p.getEngineMonitor();
    const float expected[] = { 0.9f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f };
    for (size_t k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ (m.sourceMeters[k].load(), expected[k]) << k;
    EXPECT_FLOAT_EQ (m.outputMeters[1].load(), 0.8f);
    EXPECT_EQ (rig.voice (20).mixer.sourcePeaks[5], 0.0f) << "peaks are reset when read";
    EXPECT_TRUE (m.modulationActive.load());

    rig.p.getSynth().allNotesOff (0, false);
    OutputStageAccess::readOuts (rig.p);
    EXPECT_FALSE (m.modulationActive.load());
    EXPECT_FALSE (m.keyHeld.load());
    // The peaks were reset by the earlier read-out and nothing was rendered since, so the meters
    // can only fall: 0.9 becomes 0.765 and 0.7 becomes 0.595.
    EXPECT_FLOAT_EQ (m.sourceMeters[0].load(), 0.85f * 0.9f);
    EXPECT_FLOAT_EQ (m.outputMeters[0].load(), 0.85f * 0.7f);
}

// The read-outs visit a voice while it sounds, and once more when it falls silent (also when
// it was cut off without rendering); then they pass over it until it renders or sounds again.
TEST (OutputStage, ASilentVoiceIsReadOnceMoreThenPassedOverUntilItSoundsAgain)
{
    auto rig = Rig::unprepared();
    const auto slots = rig.play ({ 60 });
    ASSERT_EQ (slots.size(), 1u);
    // The playhead is looked up by slot number below, and the monitor has places for just the
    // first shownVoices slots.
    ASSERT_LT (slots[0], EngineMonitor::shownVoices);
    auto& voice = rig.voice (slots[0]);
    auto& unused = rig.voice (slots[0] + 1);
    const auto& m = rig.p.getEngineMonitor();
    const auto v = (size_t) slots[0];

    // Besides showing the note, this first read-out uses up the one visit a voice that never
    // played receives. The unused voice can be expected to be passed over from here on.
    OutputStageAccess::readOuts (rig.p);
    EXPECT_TRUE (m.modulationActive.load());
    rig.p.getEngineMonitor().playhead[0][v].store (0.5f);   // as a sample oscillator would show

    rig.p.getSynth().allNotesOff (0, false);
    // Stands for a peak left over from the voice's last render. The voice was cut off, so no
    // further render will report it.
    voice.mixer.sourcePeaks[0] = 0.5f;
    OutputStageAccess::readOuts (rig.p);
    EXPECT_FLOAT_EQ (m.sourceMeters[0].load(), 0.5f) << "the last peaks are taken";
    EXPECT_EQ (m.playhead[0][v].load(), -1.0f) << "the slot is shown silent";

    voice.mixer.sourcePeaks[0] = 0.9f;
    unused.mixer.sourcePeaks[1] = 0.9f;
    // The planted peaks of 0.9 must neither be reset nor reach the meter, which falls from 0.5 to
    // about 0.31 over the three read-outs.
    for (int block = 0; block < 3; ++block)
        OutputStageAccess::readOuts (rig.p);
    EXPECT_EQ (voice.mixer.sourcePeaks[0], 0.9f) << "a silent voice that did not render is passed over";
    EXPECT_EQ (unused.mixer.sourcePeaks[1], 0.9f);
    EXPECT_LT (m.sourceMeters[0].load(), 0.5f);

    const auto again = rig.play ({ 62 });
    ASSERT_EQ (again.size(), 1u);
    rig.voice (again[0]).mixer.sourcePeaks[2] = 0.7f;
    OutputStageAccess::readOuts (rig.p);
    EXPECT_FLOAT_EQ (m.sourceMeters[2].load(), 0.7f) << "a sounding voice is read again";
    EXPECT_TRUE (m.modulationActive.load());
}

TEST (OutputStage, ScopeCopiesOnlyTheNewestVoicesLastRing)
{
    auto rig = Rig::unprepared();
    const auto slots = rig.play ({ 60, 64 });
    ASSERT_EQ (slots.size(), 2u);
    auto& newest = rig.voice (slots[1]);
    auto& other = rig.voice (slots[0]);
    const auto& m = rig.p.getEngineMonitor();

    // Writes count samples as a voice would: left in the first 1024 places, right negated in the
    // next 1024. The write counter runs freely and is masked just for indexing, so it also tells
    // how much was written since the last copy.
    auto writeScope = [] (SynthVoice& v, uint32_t from, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            const auto w = from + i;
            v.mixer.scope[w & 1023u] = (float) i;
            v.mixer.scope[1024 + (w & 1023u)] = -(float) i;
        }
        v.mixer.scopeWrite = from + count;
    };

    rig.p.requestReadOut (TavrinAudioProcessor::ReadOutRing::voiceScope);   // a view shows it

    struct Case { uint32_t from, count; uint32_t copied; };
    // The copied count is the unsigned difference of the write counter since the last read-out,
    // capped at the ring's 1024. In the last case the counter goes from 0xFFFFFF00 to 44, and the
    // unsigned difference is still 300.
    const Case cases[] = {
        { 0, 3000, 1024 },                 // more than a ring since the last copy
        { 3000, 200, 200 },
        { 0xFFFFFF00u, 0, 1024 },          // jump the counter close to its wrap
        { 0xFFFFFF00u, 300, 300 },         // across the wrap
    };

    // These 500 samples are pending in the older voice when the first read-out runs, which sets up
    // the check at the end.
    other.mixer.scopeWrite = 500;
    for (const auto& c : cases)
    {
        writeScope (newest, c.from, c.count);
        const auto before = (uint32_t) m.scopeWriteIndex[0].load();
        OutputStageAccess::readOuts (rig.p);

        const auto after = (uint32_t) m.scopeWriteIndex[0].load();
        ASSERT_EQ (after - before, c.copied) << c.from << " + " << c.count;
        EXPECT_EQ ((uint32_t) m.scopeWriteIndex[1].load() - before, c.copied);
        // Nothing was written for the jump, so the 1024 places copied hold old samples with no
        // pattern to compare.
        if (c.count == 0)
            continue;
        // Goes back from the newest sample, so i = 1 must be the value count - 1. The monitor's
        // ring has 2048 places per channel, twice the voice's, with the right channel in its
        // second half.
        for (uint32_t i = 1; i <= juce::jmin (c.count, 1024u); ++i)
        {
            const auto at = (after - i) & 2047u;
            ASSERT_EQ (m.scope[at].load(), (float) (c.count - i)) << i;
            ASSERT_EQ (m.scope[2048 + at].load(), -(float) (c.count - i)) << i;
        }
    }

    // The other voice's samples were marked as read although never shown.
    other.noteStamp = newest.noteStamp + 1;
    const auto before = m.scopeWriteIndex[0].load();
    // The older voice is now the newest. Its 500 samples were consumed by the earlier read-outs,
    // so there is nothing left to copy and the index stands still.
    OutputStageAccess::readOuts (rig.p);
    EXPECT_EQ (m.scopeWriteIndex[0].load(), before);
}

// While no view asks for the scope the voices do not write their rings, only count; a view
// that starts asking gets the samples rendered for it from then on, never the stale ring.
TEST (OutputStage, VoiceScopeRingIsWrittenOnlyWhileAViewMayCopyIt)
{
    Rig rig;
    const auto& m = rig.p.getEngineMonitor();
    juce::AudioBuffer<float> block (2, blockSize);
    auto run = [&rig, &block] (bool noteOn)
    {
        juce::MidiBuffer midi;
        if (noteOn)
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
        rig.p.processBlock (block, midi);
    };

    run (true);
    SynthVoice* voice = nullptr;
    for (int k = 0; k < rig.p.getSynth().getNumVoices(); ++k)
        if (rig.p.getSynth().getVoice (k)->isVoiceActive())
            voice = &rig.voice (k);
    ASSERT_NE (voice, nullptr);
    auto ringIsSilent = [voice] { return std::all_of (voice->mixer.scope.begin(), voice->mixer.scope.end(), [] (float x) { return x == 0.0f; }); };
    EXPECT_FALSE (ringIsSilent()) << "a voice no read-out has looked at yet writes its ring";

    // Zeroing the ring makes any later write to it visible, as long as the note still sounds.
    voice->mixer.scope.fill (0.0f);
    const auto counted = voice->mixer.scopeWrite;
    run (false);
    EXPECT_TRUE (ringIsSilent()) << "no view asks: the ring is passed over";
    // The counter moves on even when the samples are not stored, so the monitor can tell how many
    // were passed over.
    EXPECT_EQ (voice->mixer.scopeWrite - counted, (uint32_t) blockSize);

    // The block in which a view starts asking was rendered before it asked: nothing of it is
    // copied. The blocks after it are, as the voice rendered them.
    rig.p.requestReadOut (TavrinAudioProcessor::ReadOutRing::voiceScope);
    const auto start = (uint32_t) m.scopeWriteIndex[0].load();
    // The voice renders before the read-out at the end of the block notices the request, so the
    // ring begins to fill with the following block.
    run (false);
    EXPECT_EQ ((uint32_t) m.scopeWriteIndex[0].load(), start);
    EXPECT_TRUE (ringIsSilent());

    rig.p.requestReadOut (TavrinAudioProcessor::ReadOutRing::voiceScope);
    run (false);
    ASSERT_EQ ((uint32_t) m.scopeWriteIndex[0].load() - start, (uint32_t) blockSize);
    float peak = 0.0f;
    // Compares the voice's last 256 places with the 256 the monitor received. Each ring is indexed
    // with its own mask, and the unsigned subtraction holds even if the counter has wrapped.
    for (uint32_t i = 0; i < (uint32_t) blockSize; ++i)
    {
        const auto from = (voice->mixer.scopeWrite - (uint32_t) blockSize + i) & 1023u;
        const auto at = (start + i) & 2047u;
        ASSERT_EQ (m.scope[at].load(), voice->mixer.scope[from]) << i;
        ASSERT_EQ (m.scope[2048 + at].load(), voice->mixer.scope[1024 + from]) << i;
        peak = juce::jmax (peak, std::abs (voice->mixer.scope[from]));
    }
    // Two silent rings would match as well, so the block must contain some signal.
    EXPECT_GT (peak, 0.0f);
}

TEST (OutputStage, LfoTrailsCopyTheNewestVoicesLastPoints)
{
    auto rig = Rig::unprepared();
    const auto slots = rig.play ({ 60, 64 });
    ASSERT_EQ (slots.size(), 2u);
    auto& newest = rig.voice (slots[1]);
    auto& other = rig.voice (slots[0]);

    // The 200 points go into a ring of 128, so points 128 to 199 overwrite the first 72 and those
    // from 72 to 199 remain. The count still says 200, more than the ring can hold.
    for (int c = 0; c < 200; ++c)
        VoiceLfosAccess::trails (newest.lfos)[2][(size_t) (c & 127)] = { (float) c, -(float) c };
    VoiceLfosAccess::trailCounts (newest.lfos)[2] = 200;
    VoiceLfosAccess::trailCounts (newest.lfos)[4] = 3;
    VoiceLfosAccess::chaosSeeds (newest.lfos)[2] = 77;
    // Points pending in a voice that is not shown. They have to be discarded, or they would turn
    // up late once that voice became the newest.
    VoiceLfosAccess::trailCounts (other.lfos)[2] = 5;

    const auto& m = rig.p.getEngineMonitor();
    const auto start = m.lfoTrailWriteIndex[2].load();
    rig.p.requestReadOut (TavrinAudioProcessor::ReadOutRing::lfoTrails);
    OutputStageAccess::readOuts (rig.p);

    EXPECT_EQ (m.lfoTrailWriteIndex[2].load() - start, 128);
    EXPECT_EQ (m.lfoTrailWriteIndex[4].load(), 3);
    EXPECT_EQ (m.lfoTrailWriteIndex[0].load(), 0);
    EXPECT_EQ (m.lfoChaosSeed[2].load(), 77);
    // The monitor's ring has 256 places. The first of the 128 copied points is number 72, the
    // oldest one still held, and the order is kept.
    for (int i = 0; i < 128; ++i)
    {
        ASSERT_EQ (m.lfoTrailX[2][(size_t) ((start + i) & 255)].load(), (float) (72 + i));
        ASSERT_EQ (m.lfoTrailY[2][(size_t) ((start + i) & 255)].load(), -(float) (72 + i));
    }

    // The counts go back to 0 in both voices, shown or not, so the next read-out begins with new
    // points.
    for (auto* v : { &newest, &other })
        for (size_t k = 0; k < (size_t) VoiceLfos::numLfos; ++k)
            EXPECT_EQ (v->lfos.trailCount (k), 0);
}

// A ring is copied only while a view asks for it, and for half a second of audio after
// the last ask; the samples written meanwhile are passed over, not copied late.
TEST (OutputStage, SampleRingsAreCopiedOnlyWhileAViewAsks)
{
    using Ring = TavrinAudioProcessor::ReadOutRing;
    auto rig = Rig::unprepared();
    // A request lasts half a second of audio, so the sample rate has to be known here, unlike in
    // the other read-out tests.
    rig.p.prepareToPlay (sr, blockSize);
    const auto slots = rig.play ({ 60 });
    ASSERT_EQ (slots.size(), 1u);
    auto& voice = rig.voice (slots[0]);
    const auto& m = rig.p.getEngineMonitor();

    // One block's worth of new samples in the voice's scope and LFO 1's trail, then the read-outs.
    const auto block = [&] {
        voice.mixer.scopeWrite += blockSize;
        VoiceLfosAccess::trailCounts (voice.lfos)[0] = 100;
        // Passing the block size lets the requests age. The pair returned holds the monitor's
        // write indices for the scope and the first LFO trail, which move only when something is
        // copied.
        OutputStageAccess::readOuts (rig.p, blockSize);
        return std::pair { m.scopeWriteIndex[0].load(), m.lfoTrailWriteIndex[0].load() };
    };

    EXPECT_EQ (block(), (std::pair { 0, 0 })) << "nothing shown, nothing copied";

    rig.p.requestReadOut (Ring::voiceScope);
    EXPECT_TRUE (rig.p.isReadOutRequested (Ring::voiceScope));
    EXPECT_FALSE (rig.p.isReadOutRequested (Ring::lfoTrails));
    EXPECT_EQ (block(), (std::pair { blockSize, 0 })) << "the new block only, the one before is passed over";

    rig.p.requestReadOut (Ring::lfoTrails);
    EXPECT_EQ (block(), (std::pair { 2 * blockSize, 100 }));

    // Half a second at 48 kHz is 93.75 blocks of 256 after the last ask.
    for (int b = 0; b < 92; ++b)
        block();
    // The trail request has lived through 1 + 92 = 93 blocks, or 23808 samples, just under the
    // 24000 of half a second. The scope was asked for one block earlier, so its 94 blocks make
    // 24064 and it has run out.
    EXPECT_TRUE (rig.p.isReadOutRequested (Ring::lfoTrails));
    EXPECT_FALSE (rig.p.isReadOutRequested (Ring::voiceScope));
    const auto copied = block();
    EXPECT_FALSE (rig.p.isReadOutRequested (Ring::lfoTrails));
    // Once both requests have run out, a further block of new samples leaves the two indices where
    // they were.
    EXPECT_EQ (block(), copied);
}

//==============================================================================
TEST (OutputStage, DoesNotAllocate)
{
    // Covers a small block and the largest size the rig was prepared for.
    for (const auto n : { 64, 512 })
    {
        Rig rig (sr, 0.6f);
        rig.set ("limiter", 1.0f);
        rig.play ({ 60, 64, 67 });
        auto buffer = constant (2, n, 1.2f);
        juce::MidiBuffer midi;
        // The space is reserved up front so that the MIDI buffer does not have to grow while
        // allocations are being counted.
        midi.ensureSize (8192);

        rig.p.getPreviewPlayer().previewSample (rampSample (2, 20000), sr);
        // Changing the volume after preparing keeps the gain ramp busy during the counted blocks.
        // The preview, the clip volume, the tick and the route from bus 2 into bus 1 bring in
        // further paths in the same way.
        rig.set ("mainVol", 1.0f);
        rig.p.clipBank().player().volumeGain = 0.5f;
        rig.p.clipBank().player().ticks[0] = { n / 2, true };
        rig.p.clipBank().player().tickCount = 1;
        rig.set ("bus2Out", 2.0f);

        // Created after the rig, the notes and the preview sample, which allocate, so that the
        // count covers just the block steps.
        const AllocationCounter counter;
        for (int block = 0; block < 10; ++block)
        {
            OutputStageAccess::readOuts (rig.p);
            OutputStageAccess::prepareBuses (rig.p, n);
            OutputStageAccess::buses (rig.p, buffer);
            OutputStageAccess::outputStage (rig.p, buffer);
            // The whole block runs as well as the single steps, so the voices and the order in
            // which the processor calls its stages are covered too.
            rig.p.processBlock (buffer, midi);
        }
        EXPECT_EQ (counter.count(), 0u) << n;
    }
}

} // namespace outputStageTest
