/*
 * Checks the list of generated drum one-shots and loops: their order, folders and settings, and
 * the audio their generate functions return. nonTonal() is called afresh in each test, and sounds
 * are looked up by name or by position, so the order of the list is part of what is tested. The
 * last test renders every definition and compares length, peak and RMS with a stored table that
 * runs parallel to the list.
 */
#include "FactoryAudioMeasures.h"
#include "factory/DrumVoices.h"
#include "factory/NonTonalSamples.h"

#include <gtest/gtest.h>

namespace nonTonalSamplesTest
{

namespace M = FactoryAudioMeasures;
using FactorySamples::Def;

namespace
{
    const Def& named (const std::vector<Def>& list, const char* name)
    {
        for (const auto& d : list)
            if (d.name == name)
                return d;
        ADD_FAILURE() << "no definition " << name;
        return list.front();
    }

    // Joins the settings in their stored order, so one text comparison covers keys, values, count
    // and order at once.
    juce::String settingsText (const FactorySamples::Entry& e)
    {
        juce::String text;
        for (const auto& s : e.settings)
            text << s.key << "=" << s.value << " ";
        return text.trim();
    }
}

TEST (NonTonalSamples, OneShotsAndLoopsCarryTheirSettings)
{
    const auto list = FactorySamples::nonTonal();
    ASSERT_EQ (list.size(), 79u);

    int oneShots = 0, loops = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto& d = list[i];
        SCOPED_TRACE (d.name);
        EXPECT_EQ (d.type, 1);
        EXPECT_EQ (d.seconds, 0.0);
        EXPECT_TRUE ((bool) d.generate);
        // Positions 0 to 46 are one-shots and 47 to 78 are loops, which gives the 47 and 32
        // counted below.
        const auto isLoop = i >= 47;
        EXPECT_EQ (d.folder.contains ("Loops"), isLoop);
        if (isLoop)
        {
            ++loops;
            EXPECT_TRUE (d.folder == "Non-Tonal/Digital Loops/Drum Loops" || d.folder == "Non-Tonal/Digital Loops/Perc Loops");
            EXPECT_EQ (settingsText (d), "SmpLoopMode=1 SmpStart=0 SmpLoopStart=0 SmpLoopEnd=1 SmpXFade=0");
        }
        else
        {
            ++oneShots;
            EXPECT_TRUE (d.folder.startsWith ("Non-Tonal/Digital Drums/"));
            EXPECT_EQ (settingsText (d), "SmpLoopMode=0 SmpStart=0");
        }
    }
    EXPECT_EQ (oneShots, 47);
    EXPECT_EQ (loops, 32);

    juce::StringArray folders;
    for (const auto& d : list)
        folders.addIfNotAlreadyThere (d.folder);
    EXPECT_EQ (folders.size(), 8);
}

TEST (NonTonalSamples, NamedOneShotsPlayTheirVoices)
{
    const auto list = FactorySamples::nonTonal();
    struct Case { const char* name; int voice; };
    // The vectors are compared sample by sample, so a name tied to another voice fails even if
    // both sounds have the same length.
    for (const auto& c : { Case { "Hat Pedal", 17 }, { "Hat Open", 16 }, { "Woodblock", 35 }, { "Kick 808 Long", 0 }, { "Guiro", 34 } })
        EXPECT_EQ (named (list, c.name).generate(), DrumVoices::renderDrumVoice (c.voice)) << c.name;
    EXPECT_EQ (list[23].name, "Hat Pedal");
    EXPECT_EQ (list[31].name, "Woodblock");
}

TEST (NonTonalSamples, LoopsLastEightBeats)
{
    const auto list = FactorySamples::nonTonal();
    struct Case { const char* name; size_t length; };
    // Eight beats last 480 / BPM seconds. At 44100 samples per second, 80 BPM gives 6 s or 264600
    // samples. 172 BPM gives 123069.77, which must come out as 123070, so the length is rounded
    // and not cut off.
    for (const auto& c : { Case { "Dembow 95 BPM", 222821 }, { "Drum & Bass 172 BPM", 123070 }, { "Lo-Fi 80 BPM", 264600 },
                           { "Trap Rolls 150 BPM", 141120 } })
        EXPECT_EQ (named (list, c.name).generate().size(), c.length) << c.name;
}

TEST (NonTonalSamples, ADefSlicedToAnEntryKeepsItsDescription)
{
    const auto list = FactorySamples::nonTonal();
    const auto& def = list.back();
    // Copying a Def into an Entry keeps only the Entry part. The fields compared below must live
    // there, or they would be lost.
    const FactorySamples::Entry entry = def;
    EXPECT_EQ (entry.name, def.name);
    EXPECT_EQ (entry.folder, def.folder);
    EXPECT_EQ (entry.type, def.type);
    EXPECT_EQ (settingsText (entry), settingsText (def));

    const Def copy = def;
    EXPECT_EQ (copy.generate(), def.generate());
}

TEST (NonTonalSamples, EveryDefinitionRendersTheSameOnEveryRun)
{
    const M::Figures expected[] = {
#include "NonTonalSamplesFigures.inc"
    };

    const auto list = FactorySamples::nonTonal();
    // A second list has its own generator objects, so state kept inside a generator cannot make
    // the two renders agree by accident.
    const auto again = FactorySamples::nonTonal();
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto samples = list[i].generate();
        ASSERT_EQ (samples, again[i].generate()) << list[i].name;

        const auto f = M::figuresOf (samples);
        // In printing mode the figures are written out and the comparison is skipped, including
        // the size check, so a table that no longer fits the list can be renewed.
        if (M::printFigures())
        {
            M::print (f, list[i].name.toRawUTF8());
            continue;
        }
        // Must come before expected[i] is read, since a table shorter than the list would be read
        // past its end.
        ASSERT_EQ (std::size (expected), list.size());
        EXPECT_EQ (f.length, expected[i].length) << list[i].name;
        EXPECT_NEAR (f.peak, expected[i].peak, 1.0e-5) << list[i].name;
        EXPECT_NEAR (f.rms, expected[i].rms, 1.0e-5) << list[i].name;
    }
}

} // namespace nonTonalSamplesTest
