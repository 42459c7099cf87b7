/*
 * Checks the edits an oscillator can make to its sample: fade, normalise, reverse and trim, which
 * editSample takes as the numbers 0 to 3. A test puts a known signal straight into a slot with
 * installSample, runs an edit, then reads back the 24-bit WAV that the edit wrote and compares it
 * with values worked out here. An edit that succeeds returns an empty string and leaves the slot
 * holding the new file, so the slot's path leads to the result. The slot stores mid and side while
 * the files hold left and right, so the stereo cases also test that conversion. A ContentRoot must
 * be alive before an edit writes its file.
 */
#include "engine/tables/SampleData.h"
#include "plugin/OscSources.h"
#include "plugin/TavrinAudioProcessor.h"
#include "platform/PresetFolders.h"
#include "plugin/content/OscContentState.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

namespace sampleEditsTest
{

namespace
{
    /** One 24-bit step. */
    constexpr float lsb24 = 1.0f / 8388608.0f;
    // Rounding to 24 bits can cost up to one step; the extra hundredth leaves room for float
    // arithmetic.
    constexpr float tolerance = 1.01f * lsb24;

    /** Points the presets root at a fresh folder for one test, and back afterwards. */
    struct ContentRoot : ScopedContentRoot
    {
        explicit ContentRoot (const juce::String& name) : ScopedContentRoot ("sample-edits", name) {}

        // Looked up at each call, so it points into the presets root that the living ContentRoot
        // has set.
        static juce::File folder() { return getPresetsRoot().getChildFile ("Samples").getChildFile ("Edited"); }
    };

    /** A WAV file read back: its channels, bit depth and rate. */
    struct WavFile
    {
        // Left, then right for a stereo file; empty when the file could not be opened, so a test
        // checks the count before it indexes a channel.
        std::vector<std::vector<float>> channels;
        int bits = 0;
        double sampleRate = 0.0;
    };

    WavFile readWav (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        WavFile result;
        // The reader owns the released stream, and the true flag has it deleted if no reader can
        // be made.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return result;

        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            result.channels.emplace_back (buffer.getReadPointer (c), buffer.getReadPointer (c) + buffer.getNumSamples());
        result.bits = (int) reader->bitsPerSample;
        result.sampleRate = reader->sampleRate;
        return result;
    }

    /** Puts a sample into an oscillator's slot as it is, without the loader's levelling.
        An empty right channel makes it mono. */
    SampleData::Ptr installSample (TavrinAudioProcessor& p, int osc, const juce::String& name,
                                   std::vector<float> left, std::vector<float> right = {}, double rate = 48000.0)
    {
        SampleData::Ptr sample (new SampleData());
        sample->name = name;
        sample->sampleRate = rate;
        // The slot holds mid and side.
        if (right.empty())
        {
            // The right vector stays empty, which marks the sample as mono.
            sample->left = std::move (left);
        }
        else
        {
            // Both channels must have the same length, since the left one's size drives the index
            // into both. For left 0.5 and right -0.25 the slot gets mid 0.125 and side 0.375;
            // their sum and difference give the channels back.
            for (size_t i = 0; i < left.size(); ++i)
            {
                sample->left.push_back ((left[i] + right[i]) * 0.5f);
                sample->right.push_back ((left[i] - right[i]) * 0.5f);
            }
        }

        // Starts from the sources already pending and replaces just the sample, so a user table in
        // the same slot stays.
        auto sources = p.oscillatorContent().getPendingSources (osc);
        sources.sample = sample;
        p.oscillatorContent().setOscSources (osc, sources);
        return sample;
    }

    void setPlain (TavrinAudioProcessor& p, const juce::String& id, float value)
    {
        auto* parameter = p.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float raw (TavrinAudioProcessor& p, const juce::String& id)
    {
        return p.apvts.getRawParameterValue (id)->load();
    }

    /** A ramp in steps of 1/1024 from first/1024: mid and side of such values are exact,
        so the only error left is the file's own 24-bit step. */
    std::vector<float> ramp (int length, int first, int step)
    {
        std::vector<float> s ((size_t) length);
        for (int i = 0; i < length; ++i)
            s[(size_t) i] = (float) (first + step * i) / 1024.0f;
        return s;
    }

    void expectNear (const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what)
    {
        // A failed ASSERT leaves this helper but not the test that called it. The sizes come first
        // because the loop indexes both vectors, and the loop stops at the first sample that
        // differs.
        ASSERT_EQ (actual.size(), expected.size()) << what;
        for (size_t i = 0; i < actual.size(); ++i)
            ASSERT_NEAR (actual[i], expected[i], tolerance) << what << " at " << i;
    }
}

TEST (SampleEdits, FadesRampBothEdgesOverTheLengthOrHalfTheSample)
{
    struct Case { int length; float fadeMs; bool stereo; int expectedCount; };
    const Case cases[] = {
        { 1000, 20.0f, false, 500 },     // 960 samples wanted, half the sample kept
        { 4800, 1.0f, true, 48 },
        { 1000, 0.0f, false, 1 },        // only the first and the last sample are silenced
    };

    const ContentRoot root ("fade");
    TavrinAudioProcessor p;

    for (const auto& c : cases)
    {
        const auto what = "length " + std::to_string (c.length) + ", " + std::to_string (c.fadeMs) + " ms";
        const std::vector<float> left ((size_t) c.length, 0.5f), right ((size_t) c.length, -0.25f);
        // The slot is filled again for each case, since the edit before it left its own faded
        // result there.
        installSample (p, 0, "Tone", left, c.stereo ? right : std::vector<float>());

        juce::File written;
        ASSERT_EQ (p.oscillatorContent().editSample (0, 0, c.fadeMs), "") << what;
        ASSERT_NE (p.oscillatorContent().getSample (0), nullptr);
        // The path comes from the slot because all cases use the name "Tone", so the later files
        // carry a number.
        written = juce::File (p.oscillatorContent().getSample (0)->path);
        const auto wav = readWav (written);
        ASSERT_EQ (wav.channels.size(), c.stereo ? 2u : 1u) << what;

        for (size_t ch = 0; ch < wav.channels.size(); ++ch)
        {
            const auto level = ch == 0 ? 0.5f : -0.25f;
            std::vector<float> expected ((size_t) c.length, level);
            for (int j = 0; j < c.expectedCount; ++j)
            {
                // The gain starts at 0 and stops one step short of 1: with 48 samples it runs from
                // 0/48 to 47/48, and sample 48 has the full level. The end mirrors it. A count of
                // 1 has the single gain 0, which silences just the two outermost samples.
                const auto gain = (float) j / (float) c.expectedCount;
                expected[(size_t) j] = level * gain;
                expected[(size_t) (c.length - 1 - j)] = level * gain;
            }
            expectNear (wav.channels[ch], expected, what);
        }
    }
}

TEST (SampleEdits, NormalisesToAPeakOf098AndLeavesSilenceSilent)
{
    const ContentRoot root ("normalise");
    TavrinAudioProcessor p;

    // The left channel runs from -200/1024 to 99/1024, the right from 512/1024 down to 213/1024.
    // Mid and side peak at no more than 356/1024 = 0.35, so a gain taken from them instead of from
    // left and right would miss the expected level.
    auto left = ramp (300, -200, 1), right = ramp (300, 512, -1);   // peak 0.5
    installSample (p, 1, "Half", left, right, 44100.0);
    ASSERT_EQ (p.oscillatorContent().editSample (1, 1, 0.0f), "");

    const auto wav = readWav (ContentRoot::folder().getChildFile ("Half (normalized).wav"));
    ASSERT_EQ (wav.channels.size(), 2u);
    EXPECT_EQ (wav.bits, 24);
    EXPECT_EQ (wav.sampleRate, 44100.0);
    // Both channels get the one gain of 1.96 set by the louder right channel, which keeps the
    // stereo balance; the left then peaks at about 0.38.
    for (auto& s : left)  s *= 0.98f / 0.5f;
    for (auto& s : right) s *= 0.98f / 0.5f;
    expectNear (wav.channels[0], left, "left");
    expectNear (wav.channels[1], right, "right");

    // A peak of 0 gives no usable gain, so the zeros must come through as they are.
    installSample (p, 1, "Quiet", std::vector<float> (64, 0.0f));
    ASSERT_EQ (p.oscillatorContent().editSample (1, 1, 0.0f), "");
    expectNear (readWav (ContentRoot::folder().getChildFile ("Quiet (normalized).wav")).channels.at (0),
                std::vector<float> (64, 0.0f), "silence");
}

TEST (SampleEdits, ReversesIntoANewFileThatTheOscillatorLoads)
{
    const ContentRoot root ("reverse");
    TavrinAudioProcessor p;

    const auto left = ramp (100, -300, 6), right = ramp (100, 200, -2);
    // The name already carries two edit suffixes, and both must go before the new one is added.
    // Keeping this pointer also holds the old sample in memory, so the later comparison of
    // addresses means something.
    const auto old = installSample (p, 2, "Pad (faded) (trimmed)", left, right);
    ASSERT_EQ (p.oscillatorContent().editSample (2, 2, 0.0f), "");

    const auto file = ContentRoot::folder().getChildFile ("Pad (reversed).wav");
    ASSERT_TRUE (file.existsAsFile()) << "edit suffixes never pile up";

    const auto wav = readWav (file);
    ASSERT_EQ (wav.channels.size(), 2u);
    expectNear (wav.channels[0], { left.rbegin(), left.rend() }, "left");
    expectNear (wav.channels[1], { right.rbegin(), right.rend() }, "right");

    const auto loaded = p.oscillatorContent().getSample (2);
    ASSERT_NE (loaded, nullptr);
    EXPECT_NE (loaded.get(), old.get());
    EXPECT_EQ (loaded->path, file.getFullPathName());
    // The loaded sample is named after its file without the extension, so a further edit meets the
    // suffix again.
    EXPECT_EQ (loaded->name, "Pad (reversed)");
    EXPECT_EQ (p.apvts.state.getProperty ("osc3SampleFile").toString(), file.getFullPathName());
    // The slot's left vector is the mid signal, so its first value is (-300 + 200) / 2 / 1024.
    EXPECT_EQ (old->left.front(), (left.front() + right.front()) * 0.5f) << "the old sample is untouched";
}

TEST (SampleEdits, TakenNamesAreNumberedAndNeverOverwritten)
{
    const ContentRoot root ("names");
    TavrinAudioProcessor p;

    const auto folder = ContentRoot::folder();
    const char* expected[] = { "Pad (faded).wav", "Pad (faded)(2).wav", "Pad (faded)(3).wav" };
    for (auto* name : expected)
    {
        // Installed under the plain name each time, so the three edits ask for the same file name
        // and the number comes from the files already there.
        installSample (p, 0, "Pad", std::vector<float> (32, 0.25f));
        ASSERT_EQ (p.oscillatorContent().editSample (0, 0, 5.0f), "");
        EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;
    }

    // Names that would make a path of their own stay plain children of the folder.
    struct Case { const char* sampleName; const char* fileName; };
    // A tilde at the start and the slashes are dropped while dots stay, so "a/../../b" becomes a,
    // two pairs of dots and b. The suffix turns ".." into an ordinary file name.
    const Case cases[] = {
        { "~Kick", "Kick (reversed).wav" },
        { "~", " (reversed).wav" },
        { "..", ".. (reversed).wav" },
        { "a/../../b", "a....b (reversed).wav" },
    };
    for (const auto& c : cases)
    {
        installSample (p, 0, c.sampleName, std::vector<float> (32, 0.25f));
        ASSERT_EQ (p.oscillatorContent().editSample (0, 2, 0.0f), "") << c.sampleName;
        EXPECT_EQ (p.oscillatorContent().getSample (0)->path, folder.getChildFile (c.fileName).getFullPathName()) << c.sampleName;
    }
    // Three faded and four reversed files directly in the folder: none replaced another and none
    // landed elsewhere.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 7);
}

TEST (SampleEdits, TrimsToTheStartAndTheLoopEndOrTheLastAudibleSample)
{
    struct Case
    {
        const char* what;
        // As the cases use them, type 1 plays the sample, 3 is granular and 4 is spectral; loop
        // mode 0 means no loop.
        int type, loopMode;
        // All four are fractions of the sample's length, so 0.25 stands for sample 250 of 1000.
        float start, spectralPosition, loopStart, loopEnd;
        int keptFrom, keptTo;             // the old sample's range that remains
        // Loop points are moved to the kept range and limited to 0 to 1. In the second case 200
        // becomes (200 - 100) / 500 = 0.2; in the fourth, 900 would be (900 - 200) / 400 = 1.75
        // and ends at 1. Where the range would be empty or reversed, 8 samples are kept, as in 500
        // to 508.
        float newLoopStart, newLoopEnd;
    };
    // 1000 samples: a ramp that is loud up to sample 599 and silent after it.
    const Case cases[] = {
        { "looped, loop end halfway", 1, 1, 0.0f, 0.0f, 0.25f, 0.5f, 0, 500, 0.5f, 1.0f },
        { "looped, from the start", 1, 2, 0.1f, 0.0f, 0.2f, 0.6f, 100, 600, 0.2f, 1.0f },
        { "loop end before the start", 1, 1, 0.5f, 0.0f, 0.1f, 0.2f, 500, 508, 0.0f, 0.0f },
        { "unlooped, to the last loud sample", 1, 0, 0.2f, 0.0f, 0.3f, 0.9f, 200, 600, 0.25f, 1.0f },
        { "spectral reads its position", 4, 0, 0.9f, 0.4f, 0.0f, 1.0f, 400, 600, 0.0f, 1.0f },
        { "granular keeps the whole start", 3, 0, 0.9f, 0.9f, 0.0f, 1.0f, 0, 600, 0.0f, 1.0f },
        { "unlooped, silent after the start", 1, 0, 0.75f, 0.0f, 0.0f, 1.0f, 750, 758, 0.0f, 1.0f },
    };

    // Neighbouring samples differ by about 0.0013, far more than the tolerance, so a cut that is
    // off by one sample fails. The ramp starts at 0.1, so its beginning counts as sound.
    std::vector<float> signal (1000, 0.0f);
    for (int i = 0; i < 600; ++i)
        signal[(size_t) i] = 0.1f + 0.8f * (float) i / 600.0f;

    const ContentRoot root ("trim");
    TavrinAudioProcessor p;

    for (const auto& c : cases)
    {
        // All six parameters are set again for each case because a trim rewrites some of them.
        setPlain (p, "osc1Type", (float) c.type);
        setPlain (p, "osc1SmpLoopMode", (float) c.loopMode);
        setPlain (p, "osc1SmpStart", c.start);
        setPlain (p, "osc1SpPos", c.spectralPosition);
        setPlain (p, "osc1SmpLoopStart", c.loopStart);
        setPlain (p, "osc1SmpLoopEnd", c.loopEnd);
        installSample (p, 0, "Hit", signal);

        ASSERT_EQ (p.oscillatorContent().editSample (0, 3, 0.0f), "") << c.what;
        const auto wav = readWav (juce::File (p.oscillatorContent().getSample (0)->path));
        ASSERT_EQ (wav.channels.size(), 1u) << c.what;
        expectNear (wav.channels[0], { signal.begin() + c.keptFrom, signal.begin() + c.keptTo }, c.what);

        // The new file begins at the old start point, so the start goes back to 0. That holds for
        // the granular and spectral cases too, which ignored their start of 0.9.
        EXPECT_EQ (raw (p, "osc1SmpStart"), 0.0f) << c.what;
        // The spectral position is used up as the cut point in type 4 alone; the other types keep
        // theirs.
        EXPECT_EQ (raw (p, "osc1SpPos"), c.type == 4 ? 0.0f : c.spectralPosition) << c.what;
        EXPECT_NEAR (raw (p, "osc1SmpLoopStart"), c.newLoopStart, 1.0e-6f) << c.what;
        EXPECT_NEAR (raw (p, "osc1SmpLoopEnd"), c.newLoopEnd, 1.0e-6f) << c.what;
    }
}

TEST (SampleEdits, FailuresChangeNothing)
{
    const ContentRoot root ("failures");
    TavrinAudioProcessor p;

    // First an empty slot, then a sample of 7 samples, one short of the 8 that a trim keeps at
    // least: both get the same message.
    EXPECT_EQ (p.oscillatorContent().editSample (0, 1, 0.0f), "There is no sample to edit.");
    installSample (p, 0, "Tiny", std::vector<float> (7, 0.5f));
    EXPECT_EQ (p.oscillatorContent().editSample (0, 1, 0.0f), "There is no sample to edit.");
    // A refused edit must not even create the folder.
    EXPECT_FALSE (ContentRoot::folder().exists());

    // The folder's place is taken by a file: no file can be written there.
    ContentRoot::folder().getParentDirectory().createDirectory();
    ASSERT_TRUE (ContentRoot::folder().replaceWithText ("not a folder"));

    setPlain (p, "osc1Type", 1.0f);
    setPlain (p, "osc1SmpLoopMode", 1.0f);
    // A trim that went through would keep samples 100 to 300 of the 400, set the start to 0 and
    // move the loop end to 1, so values left from a half-done edit would show below.
    setPlain (p, "osc1SmpStart", 0.25f);
    setPlain (p, "osc1SmpLoopStart", 0.5f);
    setPlain (p, "osc1SmpLoopEnd", 0.75f);
    const auto old = installSample (p, 0, "Pad", std::vector<float> (400, 0.5f));

    EXPECT_EQ (p.oscillatorContent().editSample (0, 3, 0.0f),
               "Could not write " + ContentRoot::folder().getChildFile ("Pad (trimmed).wav").getFullPathName());
    // The very same object must still be in the slot, not an equal copy.
    EXPECT_EQ (p.oscillatorContent().getSample (0).get(), old.get());
    // The property was never set in this test, so its presence would mean that the failed edit had
    // recorded a file.
    EXPECT_FALSE (p.apvts.state.hasProperty ("osc1SampleFile"));
    EXPECT_FLOAT_EQ (raw (p, "osc1SmpStart"), 0.25f) << "a failed trim keeps the start and loop points";
    EXPECT_FLOAT_EQ (raw (p, "osc1SmpLoopStart"), 0.5f);
    EXPECT_FLOAT_EQ (raw (p, "osc1SmpLoopEnd"), 0.75f);
}

} // namespace sampleEditsTest
