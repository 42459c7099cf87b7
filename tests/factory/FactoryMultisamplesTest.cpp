/*
 * Checks the factory multisamples from the mapping text through the rendered notes to the
 * installed folders. The first tests use pure functions: key names, SFZ lines and sample data. The
 * later ones work in a scoped content root and drive ensureInstalled with a writer that merely
 * counts its calls or leaves a tiny file, so the rules for the marker can be tested without
 * rendering. The last test writes one real instrument and reads it back. Failures are remembered
 * for the whole process, so a further attempt needs FactoryUpkeepFailures::forgetAll.
 */
#include "factory/FactoryMultisamples.h"
#include "factory/FactoryUpkeepFailures.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace factoryMultisamplesTest
{

using namespace FactoryMultisamples;

namespace
{
    // An unknown name gives -1, which is no valid instrument index.
    int indexOf (const char* name) { return names().indexOf (name); }

    juce::StringArray sfzLines (const char* name)
    {
        return juce::StringArray::fromLines (sfzText (indexOf (name)).trimEnd());
    }

    // The leading space makes the key match as a whole word. Reading stops at the first character
    // that is no digit, so " lokey=0 hikey=25" gives 0 for lokey; a key that is not in the line
    // gives 0 as well.
    int numberAfter (const juce::String& line, const char* key)
    {
        return line.fromFirstOccurrenceOf (juce::String (" ") + key + "=", false, false).getIntValue();
    }

    float peakOf (const std::vector<float>& x)
    {
        float p = 0;
        for (auto s : x)
            p = std::max (p, std::abs (s));
        return p;
    }
}

TEST (FactoryMultisamples, NotesAreNamedFromCZeroAtKeyTwentyFour)
{
    struct Case { int key; const char* name; };
    // The octave is key / 12 - 2 and the remainder picks the note: 54 is 4 * 12 + 6, hence F# in
    // octave 2, and 127 is 10 * 12 + 7, hence G8.
    for (const auto& c : { Case { 60, "C3" }, { 24, "C0" }, { 54, "F#2" }, { 0, "C-2" }, { 127, "G8" } })
        EXPECT_EQ (noteName (c.key), c.name) << c.key;
    EXPECT_DOUBLE_EQ (keyToHz (69), 440.0);
    EXPECT_EQ (names().size(), 8);
    EXPECT_EQ (names()[0], "E.Piano Suitcase");
}

TEST (FactoryMultisamples, SfzTextsMapZonesOntoTheWholeKeyboard)
{
    const auto bass = sfzLines ("Synth Bass");
    // One heading and 26 regions: 13 sampled keys with a soft and a hard layer each.
    ASSERT_EQ (bass.size(), 27);
    EXPECT_EQ (bass[1], "<region> sample=Synth Bass C0 soft.wav lokey=0 hikey=25 pitch_keycenter=24 lovel=0 hivel=79");
    EXPECT_TRUE (bass[26].endsWith ("lokey=70 hikey=127 pitch_keycenter=72 lovel=80 hivel=127")) << bass[26];

    const auto bell = sfzLines ("Glass Bell");
    // An instrument with a single layer has neither a layer word in the file name nor a velocity
    // range.
    EXPECT_EQ (bell[1], "<region> sample=Glass Bell C2.wav lokey=0 hikey=50 pitch_keycenter=48");
    EXPECT_EQ (numberAfter (bell[bell.size() - 1], "pitch_keycenter"), 108);

    const auto piano = sfzLines ("E.Piano Suitcase");
    EXPECT_EQ (piano[0], "// E.Piano Suitcase - Tavrin factory multisample (synthesised)");
    // The dot of "E.Piano" is dropped from the sample names only; the SFZ file and its folder keep
    // it.
    EXPECT_TRUE (piano[1].startsWith ("<region> sample=EPiano Suitcase E0 soft.wav ")) << piano[1];
    EXPECT_EQ (sfzFile ("E.Piano Suitcase").getFileName(), "E.Piano Suitcase.sfz");
    EXPECT_EQ (sfzFile ("E.Piano Suitcase").getParentDirectory().getFileName(), "E.Piano Suitcase");

    // Every instrument's zones are contiguous from key 0 to 127.
    for (int i = 0; i < (int) instruments().size(); ++i)
    {
        const auto lines = juce::StringArray::fromLines (sfzText (i).trimEnd());
        int nextLow = 0;
        for (int l = 1; l < lines.size(); ++l)
        {
            // A hard layer repeats the key range of its soft one, so counting it would break the
            // chain of zones.
            if (lines[l].contains (" hard.wav"))
                continue;
            EXPECT_EQ (numberAfter (lines[l], "lokey"), nextLow) << names()[i] << " line " << l;
            nextLow = numberAfter (lines[l], "hikey") + 1;
        }
        // A last zone ending at key 127 leaves 128 here, so the keyboard is covered with no gap
        // and no overlap.
        EXPECT_EQ (nextLow, 128) << names()[i];
    }

    const auto marimba = sfzLines ("Marimba");
    struct Zone { int line, lo, hi, key; };
    for (const auto& z : { Zone { 1, 0, 42, 40 }, Zone { 2, 43, 47, 45 }, Zone { 13, 98, 127, 100 } })
    {
        EXPECT_EQ (numberAfter (marimba[z.line], "lokey"), z.lo);
        EXPECT_EQ (numberAfter (marimba[z.line], "hikey"), z.hi);
        EXPECT_EQ (numberAfter (marimba[z.line], "pitch_keycenter"), z.key);
    }
}

TEST (FactoryMultisamples, NotesPeakByLayerAndFadeOut)
{
    struct Case { const char* instrument; int key; bool hard; float peak; };
    // The narrow tolerance shows that notes are scaled to an exact peak, 0.6 for soft and 0.8 for
    // hard, whatever the instrument.
    for (const auto& c : { Case { "E.Piano Suitcase", 52, false, 0.6f }, { "E.Piano Suitcase", 52, true, 0.8f },
                           { "Glass Bell", 60, true, 0.8f }, { "Nylon Pluck", 48, false, 0.6f }, { "Marimba", 70, true, 0.8f } })
        EXPECT_NEAR (peakOf (renderNote (indexOf (c.instrument), c.key, c.hard, 0.5)), c.peak, 1.0e-6f) << c.instrument;

    const auto note = renderNote (0, 40, true, 2.6);
    // 2.6 seconds at 44100 samples per second.
    ASSERT_EQ (note.size(), 114660u);
    // Here k counts back from the end. The last 2646 samples, 0.06 seconds, must stay under a
    // straight line falling to zero: at k = 1 the limit is 0.8 / 2646, about 0.0003. Steps of 97
    // sample that stretch without testing each value.
    for (size_t k = 1; k <= 2645; k += 97)
        EXPECT_LE (std::abs (note[note.size() - k]), 0.8f * (float) k / 2646.0f + 1.0e-6f) << k;

    EXPECT_EQ (renderNote (3, 50, true, 0.3), renderNote (3, 50, true, 0.3)) << "the pluck's seeds are fixed";
    EXPECT_NE (renderNote (3, 50, true, 0.3), renderNote (3, 50, false, 0.3));
}

TEST (FactoryMultisamples, TheMarkerIsWrittenOnlyAfterACompletePass)
{
    ScopedContentRoot root ("factory-multisamples", "marker");
    const auto marker = folder().getChildFile (".version");

    int calls = 0;
    bool failOne = false;
    // Leaves an SFZ file behind even for the instrument that is made to fail, so in that case the
    // result alone, not a missing file, keeps the marker away.
    const auto writer = [&] (int index) {
        ++calls;
        const auto sfz = sfzFile (instruments()[(size_t) index].name);
        return sfz.getParentDirectory().createDirectory().wasOk() && sfz.replaceWithText ("x") && ! (failOne && index == 5);
    };

    struct Case { const char* markerText; bool deleteSfz; bool fail; int expectedCalls; bool markerAfter; const char* what; };
    // The cases run in order on the same folder, each starting from what the one before left. A
    // null marker text leaves the marker as it is.
    const Case cases[] = {
        { nullptr, false, false, 8, true, "first install" },
        { "1", false, false, 0, true, "current" },
        { "1\r\n", false, false, 0, true, "a line end is trimmed" },
        { "1", true, false, 8, true, "one SFZ missing rewrites all" },
        { "0", false, false, 8, true, "an old marker" },
        { "0", false, true, 8, false, "a failed instrument leaves no marker" },
        { nullptr, false, false, 0, false, "and later calls in the process leave it alone" },
        { nullptr, false, false, 8, true, "while the next start redoes the pass" },
    };
    for (const auto& c : cases)
    {
        // Forgetting the recorded failure stands for a new start of the program; without it the
        // last case would make no calls.
        if (juce::String (c.what).startsWith ("while"))
            FactoryUpkeepFailures::forgetAll();
        if (c.markerText != nullptr)
        {
            ASSERT_TRUE (marker.replaceWithText (c.markerText));
        }
        if (c.deleteSfz)
        {
            ASSERT_TRUE (sfzFile ("Warm Pad").deleteFile());
        }
        calls = 0;
        failOne = c.fail;
        const auto failure = ensureInstalled (writer);
        EXPECT_EQ (failure.isNotEmpty(), c.fail) << c.what << ": reported once";
        EXPECT_EQ (calls, c.expectedCalls) << c.what;
        EXPECT_EQ (marker.existsAsFile(), c.markerAfter) << c.what;
        if (c.markerAfter)
        {
            EXPECT_EQ (marker.loadFileAsString().trim(), "1") << c.what;
        }
    }
}

TEST (FactoryMultisamples, AMarkerThatCannotBeWrittenCostsOnePassPerProcess)
{
    // A full or read-only disk: here a folder stands where the marker goes.
    ScopedContentRoot root ("factory-multisamples", "blocked");
    // Creating a file inside ".version" turns it into a folder that is not empty, so no marker
    // file can take its place.
    ASSERT_TRUE (folder().getChildFile (".version").getChildFile ("keep").create().wasOk());

    int calls = 0;
    // Every instrument succeeds, so the marker is the one thing that can fail the pass.
    const auto writer = [&] (int) { ++calls; return true; };
    EXPECT_TRUE (ensureInstalled (writer).contains (folder().getFullPathName()));
    EXPECT_EQ (ensureInstalled (writer), "") << "reported once";
    EXPECT_EQ (ensureInstalled (writer), "");
    EXPECT_EQ (calls, 8) << "one pass, not one per request";
}

TEST (FactoryMultisamples, AnInstrumentFolderHoldsItsZonesAndSfz)
{
    ScopedContentRoot root ("factory-multisamples", "instrument");
    const auto index = indexOf ("Synth Bass");
    const auto dir = folder().getChildFile ("Synth Bass");
    ASSERT_TRUE (dir.getChildFile ("stale.wav").create().wasOk());

    ASSERT_TRUE (writeInstrument (index));
    EXPECT_FALSE (dir.getChildFile ("stale.wav").exists()) << "the folder is rewritten";
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles, "*.wav"), 26);

    const auto text = sfzFile ("Synth Bass").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("// Synth Bass - Tavrin factory multisample (synthesised)\r\n"));
    // The text is built with LF and stored with CR LF.
    EXPECT_EQ (text, sfzText (index).replace ("\n", "\r\n"));

    juce::WavAudioFormat wav;
    // The stream is released to the reader, and the true asks for its deletion should opening
    // fail, so it does not leak either way.
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (dir.getChildFile ("Synth Bass C0 soft.wav").createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    // 1.6 seconds at 44100 samples per second.
    EXPECT_EQ (reader->lengthInSamples, 70560);
}

} // namespace factoryMultisamplesTest
