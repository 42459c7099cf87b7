/*
 * Tests reading AnaMark (.tun) and Scala (.scl) texts into 128 per-note offsets in semitones, then
 * the processor's handling of a loaded tuning. The parser tests start from a filler value, which
 * shows both that a good text sets every note and that a bad one writes nothing. The processor
 * tests follow a file through loading, the stored state properties, the active table and finally
 * the sounding pitch. A table index of -1 means that no tuning is active.
 */
#include "content/TuningFiles.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/settings/TuningState.h"
#include "support/SettingsAccess.h"
#include "support/SignalMeasures.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tuningTest
{

namespace
{
    constexpr float tolerance = 1.0e-4f;

    // 99 semitones is an offset that no test expects, so an entry the parser skipped, or wrote
    // before failing, stands out.
    std::array<float, 128> untouched()
    {
        std::array<float, 128> offsets;
        offsets.fill (99.0f);
        return offsets;
    }

    // Requires the parser to have written all 128 entries: a note left at the filler value of 99
    // fails just like a wrong one.
    void expectAllZeroExcept (const std::array<float, 128>& offsets, int note, float value)
    {
        for (int n = 0; n < 128; ++n)
            EXPECT_NEAR (offsets[(size_t) n], n == note ? value : 0.0f, tolerance) << "note " << n;
    }

    // The count is given separately from the pitches so that a test can promise a number of lines
    // that the text does not hold.
    juce::String scala (const juce::String& pitches, int count)
    {
        return "! test.scl\n!\nA test scale\n " + juce::String (count) + "\n!\n" + pitches;
    }

    // Owns a new folder for one test and deletes it with its contents at the end of the scope. The
    // folder member gets its path from its initialiser before the constructor body creates it on
    // disk.
    struct TempFolder
    {
        TempFolder() { folder.createDirectory(); }
        ~TempFolder() { folder.deleteRecursively(); }

        juce::File write (const juce::String& name, const juce::String& text) const
        {
            auto file = folder.getChildFile (name);
            file.replaceWithText (text);
            return file;
        }

        juce::File folder { TestFolders::root().getNonexistentChildFile ("tunings", {}, false) };
    };
}

//==============================================================================
TEST (TuningFiles, AnaMarkNoteLinesSetSingleNotes)
{
    auto offsets = untouched();
    // The value is an absolute pitch in cents, with 100 to a note: 6050 / 100 - 60 = 0.5
    // semitones. Notes that are not listed get 0.
    ASSERT_TRUE (parseTunFile ("[Tuning]\r\nnote 60 = 6050\r\n", offsets));
    expectAllZeroExcept (offsets, 60, 0.5f);

    offsets = untouched();
    // Keys are read without regard to case and a comment may follow the value. The out-of-range
    // note 128 and the empty note 5 are skipped without spoiling the valid line.
    ASSERT_TRUE (parseTunFile ("[Tuning]\nNOTE 61=6150 ; comment\nnote 128 = 100\nnote 5 =\n", offsets));
    expectAllZeroExcept (offsets, 61, 0.5f);
}

TEST (TuningFiles, ExactTuningWinsOverTheTuningSection)
{
    // The exact section replaces the other one whole, whichever comes first. In the first text
    // note 62 is 6250 only under [Tuning], yet its expected offset is 0 and not 0.5, so the two
    // sections are not merged.
    for (const auto* text : { "[Exact Tuning]\nnote 60 = 6025\n[Tuning]\nnote 60 = 6050\nnote 62 = 6250\n",
                              "[Tuning]\nnote 60 = 6050\nnote 62 = 6250\n[Exact Tuning]\nnote 60 = 6025\nnote 62 = 6200\n" })
    {
        auto offsets = untouched();
        ASSERT_TRUE (parseTunFile (text, offsets)) << text;
        expectAllZeroExcept (offsets, 60, 0.25f);
    }
}

TEST (TuningFiles, AnaMarkTextsWithoutAUsableNoteFail)
{
    // In turn: no text at all, a note line outside a tuning section, lines without a valid note
    // and value, and a number too large for a double. A failed parse must leave the caller's array
    // as it was.
    for (const auto* text : { "", "[Info]\nName = x\nnote 60 = 6050\n", "[Tuning]\nnote 5 =\nnote 128 = 1\nbasefreq = 8\n",
                              "[Tuning]\nnote 60 = 1e999\n" })
    {
        auto offsets = untouched();
        EXPECT_FALSE (parseTunFile (text, offsets)) << text;
        EXPECT_EQ (offsets, untouched());
    }
}

TEST (TuningFiles, ScalaEqualTemperamentGivesZeroOffsets)
{
    juce::String cents, ratio;
    for (int k = 1; k <= 12; ++k)
    {
        // The one decimal place is needed: Scala reads a number with a point as cents and one
        // without as a ratio, so "100" would mean 100/1.
        cents << juce::String (100.0 * k, 1) << "\n";
        // The second text adds a word after each value, which has to be ignored, and gives the
        // octave as the ratio 2/1 instead of 1200.0 cents.
        ratio << (k < 12 ? juce::String (100.0 * k, 1) + " cents\n" : juce::String ("2/1\n"));
    }

    for (const auto& text : { scala (cents, 12), scala (ratio, 12) })
    {
        auto offsets = untouched();
        ASSERT_TRUE (parseSclFile (text, offsets));
        for (const auto v : offsets)
            EXPECT_NEAR (v, 0.0f, tolerance);
    }
}

TEST (TuningFiles, ScalaFifthAsPeriodStepsEveryNoteByAFifth)
{
    auto offsets = untouched();
    // The only pitch is also the period, so each key moves by 3/2, or 7.01955 semitones, counted
    // from note 60. Note 61 is thus 7.01955 - 1 = 6.01955 above its usual pitch and note 59 the
    // same amount below.
    ASSERT_TRUE (parseSclFile (scala ("3/2\n", 1), offsets));
    EXPECT_NEAR (offsets[60], 0.0f, tolerance);
    EXPECT_NEAR (offsets[61], 6.01955f, 1.0e-4f);
    EXPECT_NEAR (offsets[59], -6.01955f, 1.0e-4f);
    // Two steps give 14.0391 - 2 = 12.0391; the tolerance is doubled along with the steps.
    EXPECT_NEAR (offsets[62], 2.0f * 7.01955f - 2.0f, 2.0e-4f);
}

TEST (TuningFiles, ScalaRejectsBrokenScales)
{
    struct Case { juce::String text; bool ok; };
    // A negative cents value is allowed inside the scale, as in the third case, but not as the
    // last pitch, which is the period. Negative ratios, zero denominators, values beyond a double
    // and a count of 0 are refused.
    const Case cases[] = {
        { scala ("3/0\n", 1), false },
        { scala ("-2/1\n", 1), false },
        { scala ("-50.0\n2/1\n", 2), true },
        { scala ("100.0\n\n2/1\n", 3), false },       // a blank pitch line reads as 0
        { scala ("1\n2\n3\n4\n5\n6\n", 7), false },   // seven promised, six given
        { scala ("100.0\n-50.0\n", 2), false },       // the period must be positive
        { scala ("1e999.0\n", 1), false },
        { "only a description\n", false },
        { scala ("", 0), false },
    };

    for (const auto& c : cases)
    {
        auto offsets = untouched();
        EXPECT_EQ (parseSclFile (c.text, offsets), c.ok) << c.text;
        if (! c.ok)
        {
            // A refused scale must not leave a half-written table behind.
            EXPECT_EQ (offsets, untouched());
        }
    }
}

//==============================================================================
TEST (TuningState, LoadReportsUnreadableFilesAndChangesNothing)
{
    TempFolder temp;
    TavrinAudioProcessor p;

    const auto file = temp.write ("x.tun", "[Info]\nName = something\n");
    // The file exists and can be opened but holds no note, and it gives the same message as a
    // missing file. The message names the file without its folder.
    EXPECT_EQ (p.loadTuningFile (file), "Could not read the tuning file: x.tun");
    EXPECT_EQ (p.loadTuningFile (temp.folder.getChildFile ("missing.scl")), "Could not read the tuning file: missing.scl");
    EXPECT_FALSE (p.apvts.state.hasProperty ("glbTuning"));
    EXPECT_EQ (TuningStateAccess::tableIndex (p.getTuningState()).load(), -1);
    EXPECT_TRUE (p.getTuningState().getTuningName().isEmpty());
}

TEST (TuningState, LoadStoresTheTextAndNameAndSurvivesTheState)
{
    TempFolder temp;
    TavrinAudioProcessor p;

    // The name has two dots and an upper-case extension: only the last part is dropped from the
    // tuning's name, and .SCL still selects the Scala parser.
    const auto file = temp.write ("Fifths.Scale.SCL", scala ("3/2\n", 1));
    // An empty string means success; otherwise the result is the error message.
    ASSERT_EQ (p.loadTuningFile (file), "");
    EXPECT_EQ (p.getTuningState().getTuningName(), "Fifths.Scale");
    EXPECT_TRUE ((bool) p.apvts.state.getProperty ("glbTuningScl"));
    // The state keeps the file's whole text, not its path.
    EXPECT_EQ (p.apvts.state.getProperty ("glbTuning").toString(), file.loadFileAsString());

    const auto index = TuningStateAccess::tableIndex (p.getTuningState()).load();
    ASSERT_GE (index, 0);
    EXPECT_NEAR (TuningStateAccess::table (p.getTuningState(), index)[61], 6.01955f, 1.0e-4f);

    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    // A second processor receives nothing but the chunk, so its name and table show what the saved
    // state carries.
    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (restored.getTuningState().getTuningName(), "Fifths.Scale");
    const auto restoredIndex = TuningStateAccess::tableIndex (restored.getTuningState()).load();
    ASSERT_GE (restoredIndex, 0);
    EXPECT_NEAR (TuningStateAccess::table (restored.getTuningState(), restoredIndex)[61], 6.01955f, 1.0e-4f);

    // Clearing has to undo all three: the name, the stored text and the active table.
    p.getTuningState().clear();
    EXPECT_TRUE (p.getTuningState().getTuningName().isEmpty());
    EXPECT_FALSE (p.apvts.state.hasProperty ("glbTuning"));
    EXPECT_EQ (TuningStateAccess::tableIndex (p.getTuningState()).load(), -1);
}

TEST (TuningState, AStoredTextThatNoLongerParsesSwitchesTheTuningOff)
{
    TavrinAudioProcessor p;
    auto state = p.apvts.copyState();
    // The text has no notes and cannot be parsed. The name stored beside it must then not be shown
    // either, or a tuning would seem active while the table is off.
    state.setProperty ("glbTuning", "[Info]\n", nullptr);
    state.setProperty ("glbTuningName", "broken", nullptr);
    p.applyState (state, false);

    EXPECT_EQ (TuningStateAccess::tableIndex (p.getTuningState()).load(), -1);
    EXPECT_TRUE (p.getTuningState().getTuningName().isEmpty());
}

TEST (TuningState, ARetunedVoiceSoundsAtItsTunedPitch)
{
    constexpr double rate = 48000.0;
    TempFolder temp;
    TavrinAudioProcessor p;

    // The sub oscillator on its own: a sine an octave below the note.
    for (auto [id, value] : { std::pair { "subOn", 1.0f }, { "osc1On", 0.0f }, { "osc2On", 0.0f }, { "osc3On", 0.0f }, { "noiseOn", 0.0f } })
        p.apvts.getRawParameterValue (id)->store (value);
    p.prepareToPlay (rate, 512);

    // Loaded before the note starts, so the voice is tuned from its first sample.
    ASSERT_EQ (p.loadTuningFile (temp.write ("quarter.tun", "[Tuning]\nnote 60 = 6050\n")), "");

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    std::vector<float> left;
    for (int done = 0; done < (int) rate; done += 512)
    {
        juce::AudioBuffer<float> block (2, 512);
        p.processBlock (block, midi);
        // Without this the note-on would be sent again with every block and restart the note.
        midi.clear();
        left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + 512);
    }

    // Note 60 at 6050 cents is 60.5: 440 * 2^(-8.5 / 12) is about 269.3 Hz, and half of that,
    // 134.6 Hz, is the sub oscillator. Untuned it would be 130.8 Hz, far outside the tolerance of
    // 0.05.
    const auto expected = 440.0 * std::exp2 ((60.5 - 69.0) / 12.0) / 2.0;
    EXPECT_NEAR (SignalMeasures::zeroCrossingFrequency (left, 4800, rate), expected, 0.05);
}

} // namespace tuningTest
