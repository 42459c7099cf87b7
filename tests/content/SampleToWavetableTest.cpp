/*
 * Checks how a recorded sound becomes wavetable frames: finding a tone's period, cutting single
 * cycles out of the sound, and building frames from the spectrum of short blocks. Sounds of known
 * frequency go in, and the frames are judged by their number, their peak and the cycles counted in
 * them. Methods 0 to 3 work on the waveform; 4 to 7 are the FFT methods, where 4 uses blocks of
 * 256 samples and 7 blocks of 2048.
 */
#include "content/ContentFixtures.h"
#include "content/SampleToWavetable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sampleToWavetableTest
{

namespace
{
    /** Upward zero crossings of a frame, counting the wrap from its end to its start. */
    int cyclesIn (const std::vector<float>& frame)
    {
        int count = 0;
        for (size_t i = 0; i < frame.size(); ++i)
        {
            // For i = 0 this reads the last sample. Adding the size first keeps the unsigned index
            // from going below zero.
            const auto previous = frame[(i + frame.size() - 1) % frame.size()];
            // Zero counts as the lower side only, so a wave that passes exactly through 0 is
            // counted once.
            if (previous <= 0.0f && frame[i] > 0.0f)
                ++count;
        }
        return count;
    }

    float peakOf (const std::vector<std::vector<float>>& frames)
    {
        float peak = 0.0f;
        for (const auto& f : frames)
            for (auto v : f)
                peak = juce::jmax (peak, std::abs (v));
        return peak;
    }
}

TEST (SampleToWavetable, DetectsThePeriodOfATone)
{
    const auto tone = ContentFixtures::sine (2646, 440.0, 44100.0);
    // The result is a period in samples, not a frequency: 44100 / 440 = 100.23. A tolerance of
    // 0.05 means that the detector must resolve fractions of a sample.
    EXPECT_NEAR (detectPitch (tone.data(), (int) tone.size(), 44100.0), 44100.0 / 440.0, 0.05);

    const auto low = ContentFixtures::sine (2880, 110.0, 48000.0);
    EXPECT_NEAR (detectPitch (low.data(), (int) low.size(), 48000.0), 48000.0 / 110.0, 0.2);

    const std::vector<float> silence (2646, 0.0f);
    EXPECT_EQ (detectPitch (silence.data(), (int) silence.size(), 44100.0), 0.0);

    // The fixed seed gives the same noise on each run, so the outcome cannot vary.
    juce::Random random (7);
    std::vector<float> noise (2646);
    for (auto& v : noise)
        v = random.nextFloat() * 2.0f - 1.0f;
    EXPECT_EQ (detectPitch (noise.data(), (int) noise.size(), 44100.0), 0.0) << "no clear pitch";

    EXPECT_EQ (detectPitch (tone.data(), 40, 44100.0), 0.0) << "too short for the lag range";
    EXPECT_EQ (detectPitch (tone.data(), (int) tone.size(), 0.0), 0.0);
}

TEST (SampleToWavetable, TimeDomainMethodsCutOneCyclePerFrame)
{
    const auto tone = ContentFixtures::sine (44100, 440.0, 44100.0);

    for (int method = 0; method < 4; ++method)
    {
        const auto frames = sampleToTableFrames (tone, 44100.0, method);
        ASSERT_EQ (frames.size(), 256u) << tableConversionMethodNames()[method];
        EXPECT_NEAR (peakOf (frames), 1.0f, 1.0e-6f);
        // Steps of 51 visit frames 0, 51, 102, 153, 204 and 255, which includes both ends of the
        // table.
        for (size_t f = 0; f < frames.size(); f += 51)
            EXPECT_EQ (cyclesIn (frames[f]), 1) << tableConversionMethodNames()[method] << " frame " << f;
    }
}

TEST (SampleToWavetable, FrameCountsOfEveryMethod)
{
    // Ten seconds hold 441000 / 2048 = 215 whole blocks. With blocks of 256 there would be 1722,
    // so the table's limit of 256 frames applies.
    const auto tenSeconds = ContentFixtures::sine (441000, 220.0, 44100.0);
    EXPECT_EQ (sampleToTableFrames (tenSeconds, 44100.0, 7).size(), 215u) << "FFT 2048";
    EXPECT_EQ (sampleToTableFrames (tenSeconds, 44100.0, 4).size(), 256u) << "FFT 256";

    const auto short300 = ContentFixtures::sine (300, 440.0, 44100.0);
    // 300 samples hold only about three periods of the tone, and the waveform methods return
    // nothing. For method 4 they hold one whole block of 256; 255 samples are one too few.
    for (int method = 0; method < 4; ++method)
        EXPECT_TRUE (sampleToTableFrames (short300, 44100.0, method).empty()) << method;
    EXPECT_EQ (sampleToTableFrames (short300, 44100.0, 4).size(), 1u);
    EXPECT_TRUE (sampleToTableFrames (short300, 44100.0, 5).empty());
    EXPECT_TRUE (sampleToTableFrames (std::vector<float> (255, 0.5f), 44100.0, 4).empty());

    // Silence falls back to 512-sample periods and stays silent.
    const auto silent = sampleToTableFrames (std::vector<float> (44100, 0.0f), 44100.0, 1);
    ASSERT_FALSE (silent.empty());
    EXPECT_EQ (peakOf (silent), 0.0f);
}

TEST (SampleToWavetable, SpectralFramesHoldTheBlocksHarmonics)
{
    // A block of 8 cycles per 256 samples puts its energy in bin 8: the frame is harmonic 8.
    const auto tone = ContentFixtures::sine (256, 8.0 * 44100.0 / 256.0, 44100.0);
    const auto frames = sampleToTableFrames (tone, 44100.0, 4);
    ASSERT_EQ (frames.size(), 1u);

    // For a pure sine of amplitude a at harmonic 8, sinPart is a x 1024 and energy is a² x 1024,
    // so the ratio tested below is 1 at any level. Other harmonics or a shifted phase lower it.
    double sinPart = 0.0, energy = 0.0;
    for (int t = 0; t < 2048; ++t)
    {
        const auto v = (double) frames[0][(size_t) t];
        sinPart += v * std::sin (juce::MathConstants<double>::twoPi * 8.0 * t / 2048.0);
        energy += v * v;
    }
    EXPECT_GT (sinPart / std::sqrt (energy * 1024.0), 0.8) << "mostly sine phase at harmonic 8";
    EXPECT_EQ (cyclesIn (frames[0]), 8);
}

TEST (SampleToWavetable, CycleFramesInterpolateAndLoop)
{
    const auto ramp = ContentFixtures::ramp (1000);

    // 1000 source samples are spread over 2048 frame samples, so frame sample 1024 reads position
    // 1024 x 1000 / 2048 = 500.
    const auto plain = extractCycleFrame (ramp, 0.0, 1000.0);
    EXPECT_NEAR (plain[1024], ramp[500], 1.0e-6f) << "no fade without a period before the start";
    EXPECT_NEAR (plain[2047], ramp[999], 0.002f);

    const auto faded = extractCycleFrame (ramp, 500.0, 250.0);
    // Frame sample 1000 reads position 500 + 1000 x 250 / 2048 = 622.07, between two source
    // samples, and the ramp rises by 1 / 1000 per sample. The fade must not have changed the value
    // this early in the frame.
    EXPECT_NEAR (faded[1000], ramp[500] + 1000.0f * 250.0f / 2048.0f / 1000.0f, 1.0e-4f);
    // At the very end the frame has faded into the sound one period earlier, which leads
    // back into its first sample.
    EXPECT_NEAR (faded[2047], ramp[500] - (1.0f / 2048.0f) * 250.0f / 1000.0f, 0.01f);
}

TEST (SampleToWavetable, MethodNames)
{
    const auto names = tableConversionMethodNames();
    // A name's position in the list is the method number passed to sampleToTableFrames(), so the
    // order matters as much as the texts.
    ASSERT_EQ (names.size(), 8);
    EXPECT_EQ (names[0], "Normal (dynamic pitch zero-snap)");
    EXPECT_EQ (names[7], "FFT 2048");
}

} // namespace sampleToWavetableTest
