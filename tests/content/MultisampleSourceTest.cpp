/*
 * Loads a multisample once from a WAV file and once from an SFZ text that refers to that file, and
 * checks that both ways record the source's name without extension and its full path, which must
 * also reach the processor's state.
 */
#include "ContentFixtures.h"
#include "engine/tables/MultiData.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"

#include <gtest/gtest.h>

namespace multisampleSourceTest
{

TEST (MultisampleSource, BothLoadersRecordTheSourcesNameAndPath)
{
    const auto dir = ContentFixtures::folder ("multi-source");
    const auto wav = dir.getChildFile ("Cello C3.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (wav, { ContentFixtures::sine (2000, 130.8, 44100.0) }, 44100.0));
    const auto sfz = dir.getChildFile ("cello.sfz");
    ASSERT_TRUE (sfz.replaceWithText ("<region> sample=Cello C3.wav key=48\n"));

    struct Case { juce::File file; const char* name; };
    for (const auto& c : { Case { wav, "Cello C3" }, Case { sfz, "cello" } })
    {
        // A new processor for each case, so the second cannot pass on what the first has loaded.
        TavrinAudioProcessor p;
        ASSERT_EQ (c.file == sfz ? p.oscillatorContent().loadSfz (1, c.file) : p.oscillatorContent().loadMultiFromAudio (1, c.file), "") << c.name;

        const auto multi = p.oscillatorContent().getMulti (1);
        ASSERT_NE (multi, nullptr) << c.name;
        EXPECT_EQ (multi->name, c.name);
        EXPECT_EQ (multi->path, c.file.getFullPathName());
        // Oscillator indexes count from 0 and state keys from 1, so index 1 is stored under osc2.
        EXPECT_EQ (p.apvts.state.getProperty ("osc2MultiFile").toString(), multi->path);
    }
}

} // namespace multisampleSourceTest
