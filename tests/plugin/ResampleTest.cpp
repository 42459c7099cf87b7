/*
 * Checks how a patch's sound becomes a WAV file and a source for an oscillator. The tests cover
 * the length of the offline render, the file against the same note played block by block, the
 * names given to file and table, the state after a failure, and the cutting of single cycles into
 * table frames. resampleToWav takes an oscillator index from 0, so index 2 appears in the
 * parameters as osc3, and it reports success as an empty string. Tests that write files hold a
 * ContentRoot for their whole run, so the names they expect start from an empty folder.
 */
#include "plugin/OscSources.h"
#include "plugin/TavrinAudioProcessor.h"
#include "platform/PresetFolders.h"
#include "plugin/content/OscContentState.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

namespace resampleTest
{

namespace
{
    constexpr int blockSize = 512;
    // Signed 24-bit audio has 2^23 = 8388608 steps between 0 and 1.
    constexpr float lsb24 = 1.0f / 8388608.0f;

    /** Points the presets root at a fresh folder for one test, and back afterwards. */
    struct ContentRoot : ScopedContentRoot
    {
        explicit ContentRoot (const juce::String& name) : ScopedContentRoot ("resample", name) {}

        // Worked out anew at each call, so it follows the presets root in force at that moment;
        // call it while a ContentRoot is alive.
        static juce::File folder() { return getPresetsRoot().getChildFile ("Resampled"); }
    };

    void setPlain (TavrinAudioProcessor& p, const juce::String& id, float value)
    {
        auto* parameter = p.apvts.getParameter (id);
        // The host-side setter takes a value from 0 to 1, so the plain value goes through the
        // parameter's own range first. The id must exist, as the pointer is not checked.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float raw (TavrinAudioProcessor& p, const juce::String& id)
    {
        return p.apvts.getRawParameterValue (id)->load();
    }

    std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        // The reader takes over the released stream; the true flag has the stream deleted as well
        // when the file can't be opened as WAV, and the result is then null.
        return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
    }

    /** A live processor at 48 kHz whose patch has the given preset name. */
    std::unique_ptr<TavrinAudioProcessor> makeProcessor (const juce::String& presetName)
    {
        auto p = std::make_unique<TavrinAudioProcessor>();
        p->prepareToPlay (48000.0, blockSize);
        // The property is written even for an empty name. That is a different case from a patch
        // that lacks it: the first gives "Tavrin" files, the second "Init".
        p->apvts.state.setProperty ("presetName", presetName, nullptr);
        return p;
    }
}

TEST (Resample, RenderEndsAQuarterSecondAfterTheSoundFallsQuiet)
{
    struct Case { const char* what; float ampReleaseSeconds; double rate; int blocks; };
    const Case cases[] = {
        // The note-off at sample 96000 falls in block 188; 24 quiet blocks follow it.
        { "quiet from its release", 0.0f, 48000.0, 212 },
        // The last block starts before the 10 s mark. A low rate keeps the test short:
        // 160000 samples hold 313 blocks, as 480000 at 48 kHz hold 938.
        { "never quiet", 50.0f, 16000.0, 313 },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case, so one case's release time and sounding notes can't reach
        // the next.
        TavrinAudioProcessor p;
        setPlain (p, "env1R", c.ampReleaseSeconds);
        // The processor was never prepared, so the rate of the render comes from this argument
        // alone.
        const auto audio = p.renderSoundOffline (c.rate);
        EXPECT_EQ (audio.getNumChannels(), 2) << c.what;
        EXPECT_EQ (audio.getNumSamples(), c.blocks * blockSize) << c.what;
        // The length alone would also fit a silent render, so the first second must hold some
        // signal.
        EXPECT_GT (audio.getMagnitude (0, 0, (int) c.rate), 0.01f) << c.what << ": the note sounds";
    }
}

TEST (Resample, TheFileEqualsADirectRenderOfThePatch)
{
    const ContentRoot root ("direct");
    const auto p = makeProcessor ("");
    // Copied before the resample, which switches oscillator 2 to the new file. Copied afterwards,
    // the state would describe another sound than the one in the file.
    const auto patch = p->apvts.copyState();

    juce::File file;
    ASSERT_EQ (p->resampleToWav (1, &file), "");
    const auto reader = openWav (file);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->sampleRate, 48000.0);

    const auto length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> written (2, length);
    reader->read (&written, 0, length, 0, true, true);

    // The same patch played by hand: note 60 at velocity 100, released after 2 s.
    TavrinAudioProcessor direct;
    direct.applyState (patch, false);
    direct.setNonRealtime (true);
    direct.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    // Running up to and including length makes sure that the first sample after the file's end
    // gets rendered, even when the length is a whole number of blocks.
    for (int start = 0; start <= length; start += blockSize)
    {
        midi.clear();
        if (start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        // True for one block: the one from 95744 to 96255, where the note-off lands at offset 256.
        if (start <= 96000 && 96000 < start + blockSize)
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), 96000 - start);
        direct.processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto at = start + i;
                const auto expected = block.getSample (c, i);
                if (at < length)
                {
                    // Storing a sample in 24 bits can move it by up to one step; the extra
                    // hundredth covers float rounding.
                    ASSERT_NEAR (written.getSample (c, at), expected, 1.01f * lsb24) << "channel " << c << " at " << at;
                }
                else if (at == length)
                {
                    // Just this one sample past the end is tested in each channel. It shows that
                    // the file stopped where the sound had faded, not in the middle of it.
                    EXPECT_LT (std::abs (expected), 1.0e-5f) << "the trimmed tail is below 0.00001";
                }
            }
        }
    }

    EXPECT_GT (length, 96000) << "the file holds the whole note";
}

TEST (Resample, WritesNumberedFilesAndSwitchesTheOscillatorToThem)
{
    struct Case { const char* presetName; const char* fileName; const char* tableName; };
    const Case cases[] = {
        { "", "Tavrin C3.wav", "Tavrin (resample)" },
        { "", "Tavrin C3_2.wav", "Tavrin (resample)" },
        { "~/Bass", "Bass C3.wav", "~Bass (resample)" },   // a name never makes a path of its own
    };

    // One root for all three cases: the second finds the first one's file in place and has to take
    // the name with _2. The table's name gets no number, so both tables are called the same.
    const ContentRoot root ("names");
    for (const auto& c : cases)
    {
        // Each case starts from a processor whose third oscillator hasn't been touched by an
        // earlier resample.
        const auto p = makeProcessor (c.presetName);
        juce::File file;
        ASSERT_EQ (p->resampleToWav (2, &file), "") << c.fileName;
        EXPECT_EQ (file, ContentRoot::folder().getChildFile (c.fileName));
        EXPECT_TRUE (file.existsAsFile()) << c.fileName;

        EXPECT_EQ (raw (*p, "osc3Type"), 1.0f) << "a sample oscillator";
        EXPECT_EQ (raw (*p, "osc3On"), 1.0f);
        ASSERT_NE (p->oscillatorContent().getSample (2), nullptr);
        EXPECT_EQ (p->oscillatorContent().getSample (2)->path, file.getFullPathName());
        EXPECT_EQ (p->apvts.state.getProperty ("osc3SampleFile").toString(), file.getFullPathName());

        // A 2.2 s sound holds far more than 257 cycles of middle C.
        const auto table = p->oscillatorContent().getUserTable (2);
        ASSERT_NE (table, nullptr);
        EXPECT_EQ (table->name, c.tableName);
        EXPECT_EQ (p->oscillatorContent().getTableFrameCount (2), 256);
    }

    // A patch with no preset name at all is the "Init" sound.
    const auto unnamed = std::make_unique<TavrinAudioProcessor>();
    juce::File file;
    ASSERT_EQ (unnamed->resampleToWav (0, &file), "");
    EXPECT_EQ (file.getFileName(), "Init C3.wav");
}

TEST (Resample, FailuresLeaveTheOscillatorAlone)
{
    const ContentRoot root ("failures");

    const auto silent = makeProcessor ("");
    // With its first oscillator off this patch makes no sound, which must be reported before a
    // file is created.
    setPlain (*silent, "osc1On", 0.0f);
    EXPECT_EQ (silent->resampleToWav (1), "The sound is silent: nothing to resample.");
    EXPECT_FALSE (ContentRoot::folder().getChildFile ("Tavrin C3.wav").exists());

    // The folder's place is taken by a file: nothing can be written there.
    ContentRoot::folder().getParentDirectory().createDirectory();
    ASSERT_TRUE (ContentRoot::folder().replaceWithText ("not a folder"));
    const auto p = makeProcessor ("");
    juce::File file;
    EXPECT_EQ (p->resampleToWav (1, &file), "Could not write " + ContentRoot::folder().getChildFile ("Tavrin C3.wav").getFullPathName());
    EXPECT_EQ (file, juce::File());

    // Both runs aimed at index 1, so osc2 must still have its starting type, be off, and have
    // neither a sample nor a table waiting.
    for (auto* q : { silent.get(), p.get() })
    {
        EXPECT_EQ (raw (*q, "osc2Type"), 0.0f);
        EXPECT_EQ (raw (*q, "osc2On"), 0.0f);
        const auto sources = q->oscillatorContent().getPendingSources (1);
        EXPECT_TRUE (sources.sample == nullptr && sources.userTable == nullptr);
    }
}

TEST (Resample, CyclesAreCutEvenlyFromTheFirstToTheLastWholeOne)
{
    struct Case { int length; double rate; int frames; };
    const Case cases[] = {
        { 220500, 44100.0, 256 },   // 1308 cycles: frames at cycles j x 1306 / 255
        { 600, 48000.0, 2 },        // 3 cycles: consecutive frames
        { 338, 44100.0, 0 },        // fewer than two cycles
    };

    for (const auto& c : cases)
    {
        // The left channel counts samples, so a frame's values are its read positions.
        juce::AudioBuffer<float> audio (2, c.length);
        for (int i = 0; i < c.length; ++i)
        {
            // The right channel is silent, so the mix of both rises in proportion to i. The frames
            // are scaled to a peak of 1, which cancels the constant factor.
            audio.setSample (0, i, 2.0f * (float) i);
            audio.setSample (1, i, 0.0f);
        }

        const auto frames = TavrinAudioProcessor::cutCycleFrames (audio, c.length, c.rate);
        ASSERT_EQ ((int) frames.size(), c.frames) << c.length;
        if (frames.empty())
            continue;

        const auto cycle = c.rate / 261.6256;
        // Two samples are held back before whole cycles are counted. 338 samples at 44.1 kHz are
        // 2.005 cycles of 168.56 samples, but 336 are 1.99, so one whole cycle counts and no
        // frames come out.
        const auto cycles = (int) std::floor ((c.length - 2) / cycle);
        // The integer division rounds down to whole cycles. With 1308 cycles and 256 frames, frame
        // 1 reads cycle 1306 / 255 = 5 and frame 255 reads cycle 1306; with 3 cycles and 2 frames
        // they are cycles 0 and 1.
        const auto cycleOf = [&] (int j) { return c.frames == 1 ? 0 : j * (cycles - 2) / (c.frames - 1); };
        // On a rising ramp the greatest value is the last point of the last frame, 2047/2048 of
        // the way through its cycle. Multiplying a frame's value by it undoes the scaling and
        // gives back the read position in samples.
        const auto peak = cycleOf (c.frames - 1) * cycle + 2047.0 * cycle / 2048.0;

        for (int j = 0; j < c.frames; ++j)
        {
            ASSERT_EQ (frames[(size_t) j].size(), 2048u);
            EXPECT_NEAR (frames[(size_t) j][0] * peak, cycleOf (j) * cycle, 0.01 * cycle) << "frame " << j;
            // Point 1024 of 2048 lies half a cycle in, so this checks the spacing inside a frame,
            // where the check above covers its start.
            EXPECT_NEAR (frames[(size_t) j][1024] * peak, (cycleOf (j) + 0.5) * cycle, 0.01 * cycle) << "frame " << j;
        }
        EXPECT_FLOAT_EQ (frames.back().back(), 1.0f) << "scaled to a peak of 1";
    }
}

} // namespace resampleTest
