/*
 * Checks how a sample is cut into slices, first with the plain functions and then through a whole
 * processor. The first group feeds made-up sounds to the detector and short lists to the helpers
 * that tidy, print, parse and round. The second stores slice settings for an oscillator and
 * follows them into the saved properties, the engine's state after a rendered block, and the notes
 * of a clip. Slice points are fractions of the sample's length, so 0.5 is the middle of any
 * sample. In mode 1 the points are detected from the loaded sample; in mode 2 they are the ones
 * given.
 */
#include "ContentFixtures.h"
#include "plugin/OscSources.h"
#include "plugin/clips/ClipBank.h"
#include "plugin/content/OscContentState.h"
#include "support/ProcessorInternals.h"
#include "content/Slicing.h"
#include "engine/tables/SampleData.h"
#include "plugin/TavrinAudioProcessor.h"

#include <gtest/gtest.h>

namespace slicingTest
{

namespace
{
    constexpr double rate = 44100.0;

    /** Quiet noise with decaying bursts of a given level starting at the given samples. */
    SampleData::Ptr burstSample (int length, std::initializer_list<std::pair<int, float>> bursts, float floor = 0.001f)
    {
        SampleData::Ptr sample (new SampleData());
        sample->sampleRate = rate;
        sample->left.resize ((size_t) length);
        // The fixed seed makes the noise, and with it the detected slices, the same on each run.
        juce::Random random (7);
        for (auto& v : sample->left)
            v = floor * (2.0f * random.nextFloat() - 1.0f);

        // Each burst runs on to the end of the sample and adds to the later ones. After 22050
        // samples only exp (-5.5), about 0.004, of its level is left, so the next attack still
        // stands out.
        for (auto [start, level] : bursts)
            for (int i = start; i < length; ++i)
            {
                const auto decay = std::exp (-(float) (i - start) / 4000.0f);
                sample->left[(size_t) i] += level * decay * std::sin (0.2f * (float) (i - start));
            }
        return sample;
    }

    // Braces do not shield commas from the preprocessor, but parentheses do, so this lets a list
    // be written inside the EXPECT macros.
    std::vector<float> points (std::initializer_list<float> list) { return list; }
}

TEST (Slicing, DetectsBurstsAtTheirAttacksMovedBackOneMillisecond)
{
    const auto sample = burstSample (88200, { { 22050, 0.8f }, { 44100, 0.8f }, { 66150, 0.8f } });
    const auto slices = detectSlices (*sample, 0.5f);

    // Three bursts give four slices, because the first slice starts at 0 whether or not there is
    // an attack.
    ASSERT_EQ (slices.size(), 4u);
    EXPECT_EQ (slices[0], 0.0f);
    for (size_t k = 1; k < 4; ++k)
    {
        // The attack itself, less the 44-sample move-back, within a few samples.
        const auto expected = (float) (22050 * k - 44) / 88200.0f;
        // For k = 1 the point is (22050 - 44) / 88200 = 0.2495. The tolerance of 6 samples is much
        // finer than the detector's hop of more than 100, so the attack has to be located within a
        // hop.
        EXPECT_NEAR (slices[k], expected, 6.0f / 88200.0f) << k;
    }
}

TEST (Slicing, ShortSamplesGiveTheSingleSliceAtZero)
{
    // 15 hops is below 2 x 7 + 4.
    const auto shortSample = burstSample (2000, { { 1000, 0.8f } });
    // Threshold 0 asks for the smallest rise, so it is the length alone that keeps the burst from
    // being found.
    EXPECT_EQ (detectSlices (*shortSample, 0.0f), points ({ 0.0f }));

    // 34 hops are enough to look at all.
    const auto enough = burstSample (4410, { { 3000, 0.8f } });
    EXPECT_EQ (detectSlices (*enough, 0.5f).size(), 2u);
}

TEST (Slicing, TheThresholdSetsTheRiseNeeded)
{
    // A steady tone whose level steps up by about 7 dB at 1 s, then decays back.
    SampleData::Ptr sample (new SampleData());
    sample->sampleRate = rate;
    sample->left.resize (88200);
    for (int i = 0; i < 88200; ++i)
    {
        // The level jumps from 0.3 to 0.7, which is 20 x log10 (0.7 / 0.3) = 7.4 dB: above the
        // rise needed at threshold 0 and below the one needed at threshold 1.
        const auto step = i < 44100 ? 0.0f : 0.4f * std::exp (-(float) (i - 44100) / 8000.0f);
        sample->left[(size_t) i] = (0.3f + step) * std::sin (0.05f * (float) i);
    }

    EXPECT_EQ (detectSlices (*sample, 0.0f).size(), 2u);    // a 3 dB rise is enough
    EXPECT_EQ (detectSlices (*sample, 1.0f).size(), 1u);    // 12 dB are needed
}

TEST (Slicing, ManualPointsAreSortedDeduplicatedAndCapped)
{
    // The two points near 0.2 are different floats but close enough to merge into one.
    auto p = points ({ 0.5f, 0.2f, 0.2000001f, 0.9f });
    normaliseSlicePoints (p);
    EXPECT_EQ (p, points ({ 0.2f, 0.5f, 0.9f }));

    std::vector<float> many;
    // Added from high to low, so the list has to be sorted before it is cut to 128. Cutting first
    // would keep 72 to 199 instead of 0 to 127.
    for (int i = 199; i >= 0; --i)
        many.push_back ((float) i / 200.0f);
    normaliseSlicePoints (many);
    ASSERT_EQ (many.size(), 128u);
    EXPECT_EQ (many.front(), 0.0f);
    EXPECT_EQ (many.back(), 127.0f / 200.0f);

    // NaN is dropped, because it has no place in a sorted list; values outside 0..1 are moved to
    // the nearer end.
    auto odd = points ({ std::numeric_limits<float>::quiet_NaN(), 1.5f, -0.5f });
    normaliseSlicePoints (odd);
    EXPECT_EQ (odd, points ({ 0.0f, 1.0f }));
}

TEST (Slicing, PointsTextAndClipLengths)
{
    EXPECT_EQ (slicePointsToString (points ({ 0.0f, 0.25f })), "0.000000,0.250000");
    // Parsing skips the empty entry and limits each value to 0..1, but keeps the order. Sorting is
    // left to normaliseSlicePoints().
    EXPECT_EQ (slicePointsFromString ("0.5,,0.25,2,-1"), points ({ 0.5f, 0.25f, 1.0f, 0.0f }));
    EXPECT_EQ (sliceKey (2, "Points").toString(), "osc3SlicePoints");

    // 4.4 beats are 17.6 quarters of a beat and become 18, or 4.5. 0.05 is raised to 0.25 instead
    // of vanishing. 8.2 goes to 8.0 although 8.25 is nearer, so rounding to the nearest quarter
    // does not describe the function fully.
    struct Case { double beats, length; };
    for (const auto c : { Case { 4.0, 4.0 }, Case { 4.1, 4.0 }, Case { 4.4, 4.5 }, Case { 0.05, 0.25 }, Case { 8.2, 8.0 }, Case { 1.3, 1.25 } })
        EXPECT_DOUBLE_EQ (sliceClipLength (c.beats), c.length) << c.beats;
}

//==============================================================================
TEST (SlicingState, SettingsAreStoredOnlyWhileInUse)
{
    TavrinAudioProcessor p;
    SliceSettings s;
    s.mode = 2;
    s.play = 0;
    s.rootNote = 48;
    s.points = points ({ 0.5f, 0.2f, 0.2000001f, 0.9f });
    p.oscillatorContent().setSlicing (1, s);

    const auto& state = p.apvts.state;
    EXPECT_EQ ((int) state.getProperty ("osc2SliceMode"), 2);
    EXPECT_EQ ((int) state.getProperty ("osc2SlicePlay"), 0);
    EXPECT_EQ ((int) state.getProperty ("osc2SliceRoot"), 48);
    // The text is written from the sorted and merged points, so it agrees with what getSlicing()
    // returns.
    EXPECT_EQ (state.getProperty ("osc2SlicePoints").toString(), "0.200000,0.500000,0.900000");
    EXPECT_EQ (p.oscillatorContent().getSlicing (1).points, points ({ 0.2f, 0.5f, 0.9f }));

    // Going back to the default settings removes the properties instead of storing default values.
    p.oscillatorContent().setSlicing (1, SliceSettings());
    for (auto* key : { "osc2SliceMode", "osc2SlicePlay", "osc2SliceRoot", "osc2SliceThr", "osc2SlicePoints" })
        EXPECT_FALSE (state.hasProperty (key)) << key;
}

TEST (SlicingState, RestoredPointsAreCleanedAndReachTheVoices)
{
    TavrinAudioProcessor p;
    auto state = p.apvts.copyState();
    // Values out of range, as an edited state could hold them: mode 7 is limited to 2 and root 200
    // to 127. SlicePlay is left out and has to read as 1.
    state.setProperty ("osc1SliceMode", 7, nullptr);
    state.setProperty ("osc1SliceRoot", 200, nullptr);
    state.setProperty ("osc1SlicePoints", "0.9,0.1,0.1000001,0.5", nullptr);
    p.applyState (state, false);

    const auto s = p.oscillatorContent().getSlicing (0);
    EXPECT_EQ (s.mode, 2);
    EXPECT_EQ (s.rootNote, 127);
    EXPECT_EQ (s.play, 1);
    EXPECT_EQ (s.points, points ({ 0.1f, 0.5f, 0.9f }));

    p.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> block (2, 64);
    juce::MidiBuffer midi;
    p.processBlock (block, midi);

    // The voices work from the engine's own state, so the corrected values must be found here as
    // well as in the settings.
    const auto& audio = ProcessorInternals::engineState (p).slices[0];
    EXPECT_EQ (audio.mode, 2);
    EXPECT_EQ (audio.rootNote, 127);
    ASSERT_EQ (audio.pointCount, 3);
    EXPECT_EQ (audio.points[1], 0.5f);
}

TEST (SlicingState, AutoModeDetectsFromTheLoadedSample)
{
    TavrinAudioProcessor p;
    SliceSettings s;
    s.mode = 1;
    s.points = points ({ 0.3f });
    p.oscillatorContent().setSlicing (0, s);
    EXPECT_EQ (p.oscillatorContent().getSlicing (0).points, points ({ 0.3f }));     // no sample: kept as given

    OscSources sources;
    sources.sample = burstSample (88200, { { 22050, 0.8f }, { 44100, 0.8f } });
    p.oscillatorContent().setOscSources (0, sources);
    // The settings are given again now that a sample is present. Two bursts make three slices, and
    // these replace the 0.3 from before.
    p.oscillatorContent().setSlicing (0, s);
    EXPECT_EQ (p.oscillatorContent().getSlicing (0).points.size(), 3u);
}

TEST (SlicingState, LoadingASampleInAutoModeDetectsTheNewSamplesSlices)
{
    const auto dir = ContentFixtures::folder ("AutoSlicing");
    const auto write = [&dir] (const char* name, std::initializer_list<std::pair<int, float>> bursts)
    {
        const auto file = dir.getChildFile (name);
        // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which does not
        // compile in a lambda that returns a file.
        EXPECT_TRUE (ContentFixtures::writeWav (file, { burstSample (88200, bursts)->left }, rate));
        return file;
    };
    const auto two = write ("two.wav", { { 22050, 0.8f }, { 44100, 0.8f } });
    const auto three = write ("three.wav", { { 11025, 0.8f }, { 33075, 0.8f }, { 66150, 0.8f } });

    TavrinAudioProcessor p;
    SliceSettings s;
    s.mode = 1;
    p.oscillatorContent().setSlicing (0, s);
    EXPECT_TRUE (p.oscillatorContent().getSlicing (0).points.empty());     // no sample yet

    ASSERT_EQ (p.oscillatorContent().loadSample (0, two), "");
    // No setSlicing() call comes in between, so loadSample() itself must start the detection when
    // the mode is 1.
    EXPECT_EQ (p.oscillatorContent().getSlicing (0).points.size(), 3u);

    ASSERT_EQ (p.oscillatorContent().loadSample (0, three), "");
    const auto detected = p.oscillatorContent().getSlicing (0).points;
    ASSERT_EQ (detected.size(), 4u);
    for (size_t k = 1; k < 4; ++k)
    {
        const auto expected = (float) (k == 1 ? 11025 - 44 : k == 2 ? 33075 - 44 : 66150 - 44) / 88200.0f;
        EXPECT_NEAR (detected[k], expected, 6.0f / 88200.0f) << k;
    }
    // The saved text has to follow the newly detected points; otherwise a restored state would put
    // the old sample's slices on the new sample.
    EXPECT_EQ (p.apvts.state.getProperty ("osc1SlicePoints").toString(), slicePointsToString (detected));

    // Hand-placed points stay when a sample loads.
    s.mode = 2;
    s.points = points ({ 0.5f });
    p.oscillatorContent().setSlicing (0, s);
    ASSERT_EQ (p.oscillatorContent().loadSample (0, two), "");
    EXPECT_EQ (p.oscillatorContent().getSlicing (0).points, points ({ 0.5f }));
}

TEST (SlicingState, SlicesAreWrittenIntoTheSelectedClip)
{
    TavrinAudioProcessor p;
    // The missing sample is reported first, even though slicing is switched off as well.
    EXPECT_EQ (p.sendSlicesToClip (0), "Load a sample first.");

    OscSources sources;
    sources.sample = burstSample ((int) (2.0 * rate), {});     // 4 beats at 120 BPM
    p.oscillatorContent().setOscSources (0, sources);
    EXPECT_EQ (p.sendSlicesToClip (0), "Turn on slicing first (Slice Auto or Slice Manual).");

    SliceSettings s;
    s.mode = 2;
    // Starts at 0 so that the 1 read back after sending shows that sendSlicesToClip() switched it.
    s.play = 0;
    s.points = points ({ 0.0f, 0.5f });
    p.oscillatorContent().setSlicing (0, s);
    p.clipBank().selectClip (3);
    const auto changes = p.clipBank().version();

    ASSERT_EQ (p.sendSlicesToClip (0), "");
    EXPECT_EQ (p.oscillatorContent().getSlicing (0).play, 1);
    EXPECT_GT (p.clipBank().version(), changes);
    EXPECT_TRUE (p.clipBank().bankName().endsWith ("*"));

    const auto& clip = p.clipBank().clip (3);
    EXPECT_DOUBLE_EQ (clip.start, 0.0);
    // The clip is as long as the sample: 2 s at 120 BPM are 4 beats. The point 0.5 therefore
    // starts the second note at beat 2, and each note lasts until the next slice or the end.
    EXPECT_DOUBLE_EQ (clip.end, 4.0);
    ASSERT_EQ (clip.notes.size(), 2u);
    EXPECT_EQ (clip.notes[0].pitch, 60);
    EXPECT_DOUBLE_EQ (clip.notes[0].start, 0.0);
    EXPECT_DOUBLE_EQ (clip.notes[0].length, 2.0);
    // Notes go up by one key per slice from the root note, here the default 60.
    EXPECT_EQ (clip.notes[1].pitch, 61);
    EXPECT_DOUBLE_EQ (clip.notes[1].start, 2.0);
    EXPECT_DOUBLE_EQ (clip.notes[1].length, 2.0);
    EXPECT_EQ (clip.notes[1].attributes, ClipAdv::defaultAttributes());
}

} // namespace slicingTest
