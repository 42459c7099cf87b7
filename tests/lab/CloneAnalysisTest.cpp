/*
 * Checks how a sound becomes an analysis target: what is rejected, how it is trimmed and
 * resampled, and how it is classified. Synthetic buffers go into analyseSample together with a
 * file and a source rate. The tests then compare the returned error text and read the results from
 * the clone's own fields: target, targetFeatures, length and the table data. Each test builds its
 * own TavrinClone but calls it repeatedly, so a successful call replaces earlier results, while
 * settings such as hybrid and the added processor carry over to later calls.
 */
#include "lab/CloneSignals.h"
#include "lab/TavrinClone.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/ScopedContentRoot.h"

#include "content/ContentFixtures.h"

#include <gtest/gtest.h>

namespace cloneAnalysisTest
{

using namespace CloneSignals;

namespace
{
    constexpr double rate = TavrinClone::sampleRate;
}

TEST (CloneAnalysis, RejectsShortAndSilentSoundsWithoutTouchingTheTarget)
{
    struct Case { const char* name; juce::AudioBuffer<float> sound; const char* error; };
    // The cases sit on either side of the limits: 255 samples fail on length, while 256 get past
    // that check and fail on level instead. A buffer without channels counts as short despite its
    // 1000 samples, and a level of 9e-6 lies just under the 1e-5 floor. NaN samples are reported
    // as silence.
    Case cases[] {
        { "255 samples", buffer ({ sine (255, 440.0, rate) }), "The sound is too short" },
        { "no channel", juce::AudioBuffer<float> (0, 1000), "The sound is too short" },
        { "256 of silence", buffer ({ std::vector<float> (256, 0.0f) }), "The sound is silent" },
        { "below 1e-5", buffer ({ std::vector<float> (4000, 9e-6f) }), "The sound is silent" },
        { "not numbers", buffer ({ std::vector<float> (4000, std::numeric_limits<float>::quiet_NaN()) }), "The sound is silent" },
    };

    TavrinClone clone;
    // A valid sound comes first so that there is a target to preserve; on a fresh clone, unchanged
    // defaults would prove little.
    ASSERT_EQ (clone.analyseSample ({}, buffer ({ sine (16000, 220.0, rate) }), rate), "");
    const auto note = clone.target.note;
    const auto length = clone.length;

    for (auto& c : cases)
    {
        EXPECT_EQ (clone.analyseSample ({}, c.sound, rate), c.error) << c.name;
        EXPECT_EQ (clone.target.note, note) << c.name;
        EXPECT_EQ (clone.length, length) << c.name;
    }
}

TEST (CloneAnalysis, TrimsTheQuietLeadExactlyAndResamplesToTheWorkingRate)
{
    TavrinClone clone;

    // 2000 samples just under 0.3 % of the peak are cut; the sound after them is analysed
    // exactly as if it had been given alone.
    auto body = cosine (20000, 300.0, rate, 0.8f);
    // With a peak of 0.8 the threshold is 0.003 * 0.8 = 0.0024, and the lead sits at 0.00232, so
    // all 2000 samples go and 20000 remain.
    auto led = std::vector<float> (2000, 0.0029f * 0.8f);
    led.insert (led.end(), body.begin(), body.end());
    ASSERT_EQ (clone.analyseSample ({}, buffer ({ led }), rate), "");
    EXPECT_EQ (clone.length, 20000);
    // Kept in a local because the next analysis refills targetFeatures.
    const auto trimmed = clone.targetFeatures.frameLevel;

    ASSERT_EQ (clone.analyseSample ({}, buffer ({ body }), rate), "");
    EXPECT_EQ (clone.targetFeatures.frameLevel, trimmed);

    // A lead sample at exactly 0.3 % of the peak already counts as the start.
    led[1999] = 0.003f * 0.8f;
    ASSERT_EQ (clone.analyseSample ({}, buffer ({ led }), rate), "");
    // Only the last lead sample reaches the threshold, so the kept sound is that one plus the
    // 20000 of the body.
    EXPECT_EQ (clone.length, 20001);

    struct Case { double sourceRate; int samples; int length; };
    // One second at 16000 Hz becomes 32000 samples. Five seconds at 44100 Hz would be 160000 at
    // that rate, but the length stops at 80000, or 2.5 seconds. The 600 samples already at 32000
    // Hz keep their count.
    for (const auto c : { Case { 44100.0, 5 * 44100, 80000 }, Case { 16000.0, 16000, 32000 }, Case { 32000.0, 600, 600 } })
    {
        ASSERT_EQ (clone.analyseSample ({}, buffer ({ cosine (c.samples, 200.0, c.sourceRate) }), c.sourceRate), "");
        EXPECT_EQ (clone.length, c.length) << c.sourceRate;
    }
    // Reads what the last loop case left in the clone, so the 600-sample case must stay last.
    EXPECT_EQ (clone.target.frameCount, 1) << "a sound shorter than one frame";
}

TEST (CloneAnalysis, MonoHasNoWidthAndStereoIsNoticed)
{
    TavrinClone clone;
    ASSERT_EQ (clone.analyseSample ({}, buffer ({ noise (16000) }), rate), "");
    EXPECT_FALSE (clone.target.stereo);
    for (const auto w : clone.targetFeatures.frameWidth)
        ASSERT_EQ (w, 0.0f);

    // The differing third argument gives the two channels different noise; identical channels
    // would carry no width.
    ASSERT_EQ (clone.analyseSample ({}, buffer ({ noise (16000, 0.5f, 1), noise (16000, 0.5f, 2) }), rate), "");
    EXPECT_TRUE (clone.target.stereo);
    EXPECT_NEAR (clone.targetFeatures.frameWidth[5], 0.5f, 0.1f) << "independent channels";
}

TEST (CloneAnalysis, ClassifiesToneNoiseAndFallingHit)
{
    TavrinClone clone;

    ASSERT_EQ (clone.analyseSample ({}, buffer ({ sine (44100, 440.0, 44100.0) }), 44100.0), "");
    EXPECT_TRUE (clone.target.pitched);
    // 440 Hz is MIDI note 69, so the fine offset should be near zero cents.
    EXPECT_EQ (clone.target.note, 69);
    EXPECT_NEAR (clone.target.fineCents, 0.0f, 3.0f);
    EXPECT_FALSE (clone.target.percussive);
    EXPECT_FALSE (clone.target.noisy);
    EXPECT_FALSE (clone.target.tableAvailable) << "no file, no table";

    ASSERT_EQ (clone.analyseSample ({}, buffer ({ noise (32000) }), rate), "");
    EXPECT_TRUE (clone.target.noisy);
    EXPECT_FALSE (clone.target.pitched);
    // Without a pitch the note falls back to 60 and the drop to zero.
    EXPECT_EQ (clone.target.note, 60);
    EXPECT_EQ (clone.target.pitchDrop, 0.0f);

    ASSERT_EQ (clone.analyseSample ({}, buffer ({ fallingHit() }), rate), "");
    EXPECT_TRUE (clone.target.percussive);
    EXPECT_FALSE (clone.target.noisy);
    EXPECT_LT (clone.target.attackSeconds, 0.03f);
    // Two octaves are 24 semitones; the bounds of 12 and 48 leave room for error in the pitch
    // tracking.
    EXPECT_GT (clone.target.pitchDrop, 12.0f) << "falls two octaves from its settled pitch";
    EXPECT_LE (clone.target.pitchDrop, 48.0f);
    EXPECT_GT (clone.target.pitchDropSeconds, 0.0f);
    EXPECT_LT (clone.target.pitchDropSeconds, 0.1f);
}

TEST (CloneAnalysis, ASustainedToneFromAFileBecomesATableAndHybridKeepsTheFile)
{
    // Needs a name: an unnamed temporary would be destroyed at the end of this statement, before
    // the file is written.
    const ScopedContentRoot root ("lab", "CloneAnalysisFile");
    const auto file = TestFolders::root().getChildFile ("lab").getChildFile ("tone.wav");
    const auto tone = sine (44100, 440.0, 44100.0);
    ASSERT_TRUE (ContentFixtures::writeWav (file, { tone }, 44100.0));

    TavrinClone clone;
    ASSERT_EQ (clone.analyseSample (file, buffer ({ tone }), 44100.0), "") << "no processor: no table";
    EXPECT_FALSE (clone.target.tableAvailable);

    // The file and tone are the same as before, so the processor alone accounts for the table
    // appearing.
    clone.processors.push_back (std::make_unique<TavrinAudioProcessor>());
    ASSERT_EQ (clone.analyseSample (file, buffer ({ tone }), 44100.0), "");
    EXPECT_EQ (clone.target.file, file);
    EXPECT_FALSE (clone.target.sampleInOscC);
    EXPECT_TRUE (clone.target.tableAvailable);
    EXPECT_FALSE (clone.tableFrames.empty());
    EXPECT_EQ ((int) clone.tableFrames[0].size(), 2048);
    EXPECT_FALSE (clone.tableName.isEmpty());

    clone.hybrid = true;
    ASSERT_EQ (clone.analyseSample (file, buffer ({ tone }), 44100.0), "");
    EXPECT_TRUE (clone.target.sampleInOscC);
    EXPECT_FALSE (clone.target.tableAvailable) << "the sample itself plays instead";
    EXPECT_TRUE (clone.tableFrames.empty());

    // Hybrid and the processor are still set here; only the file is absent.
    ASSERT_EQ (clone.analyseSample ({}, buffer ({ tone }), 44100.0), "");
    EXPECT_FALSE (clone.target.sampleInOscC) << "hybrid needs a file";
}

TEST (CloneAnalysis, DamagedSamplesAndRatesAreReadAsSilenceAndTheWorkingRate)
{
    auto tone = cosine (16000, 220.0, rate);
    tone[100] = std::numeric_limits<float>::quiet_NaN();
    // Left in place, an infinity would become the peak and make the relative trim threshold
    // infinite too.
    tone[9000] = std::numeric_limits<float>::infinity();

    TavrinClone clone;
    ASSERT_EQ (clone.analyseSample ({}, buffer ({ tone }), 0.0), "");
    // A rate of 0.0 is taken as the working rate, so no resampling happens and all 16000 samples
    // remain.
    EXPECT_EQ (clone.length, 16000);
    for (const auto level : clone.targetFeatures.frameLevel)
        ASSERT_TRUE (std::isfinite (level));
    EXPECT_TRUE (clone.target.pitched);
}

} // namespace cloneAnalysisTest
