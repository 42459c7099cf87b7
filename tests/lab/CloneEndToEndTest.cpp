#include "content/ContentFixtures.h"
#include "lab/TavrinClone.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

namespace cloneEndToEndTest
{

namespace
{
    /** A plain sustained sound: osc 1 playing the saw of "Basic Shapes", every extra off. */
    CloneGenome plainSaw()
    {
        CloneGenome g;
        g.genes.fill (0.5f);
        for (const auto gene : { 8, 14, 17, 21, 24, 50, 53, 56, 59, 63, 72, 75, 44, 45, 4, 6, 74 })
            g[gene] = 0.0f;
        g[67] = 1.0f;
        g[0] = 0.5f / 46.0f;
        g[1] = 0.6667f;
        g[2] = 0.6f;
        g[35] = 0.01f;   // a quick attack: the analysis trims only its first few samples
        g[38] = 1.0f;
        g[39] = 1.0f;    // a long release: the sound still holds at the end, so it is no hit
        return g;
    }

    std::unique_ptr<TavrinAudioProcessor> preparedProcessor()
    {
        auto p = std::make_unique<TavrinAudioProcessor>();
        p->prepareToPlay (TavrinClone::sampleRate, TavrinClone::blockSize);
        return p;
    }
}

TEST (CloneEndToEnd, AGenomesOwnSoundScoresAlmostPerfectly)
{
    const ScopedContentRoot root ("lab", "CloneEndToEnd");
    const auto file = TestFolders::root().getChildFile ("lab").getChildFile ("clone-target.wav");
    const auto genome = plainSaw();

    // A 500 Hz tone repeats every 64 samples, so every analysis frame and attack window
    // holds whole periods and the samples the analysis trims from the start do not move
    // the measures: the score then shows only what the round trip itself changes.
    CloneTarget firstGuess;
    firstGuess.note = 71;
    firstGuess.fineCents = (float) ((12.0 * std::log2 (500.0 / 440.0) + 69.0 - 71.0) * 100.0);

    // Render the genome's patch and store it as a WAV file.
    {
        auto source = preparedProcessor();
        TavrinClone::prepareProcessor (*source, firstGuess, {}, {});
        TavrinClone::writeGenome (*source, genome, firstGuess, true);
        std::vector<float> left, right;
        TavrinClone::renderNote (*source, firstGuess.note, 48000, left, right);
        ASSERT_GT (*std::max_element (left.begin(), left.end()), 0.05f);
        ASSERT_TRUE (ContentFixtures::writeWav (file, { left, right }, TavrinClone::sampleRate, 24));
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> sound ((int) reader->numChannels, (int) reader->lengthInSamples);
    ASSERT_TRUE (reader->read (&sound, 0, sound.getNumSamples(), 0, true, true));

    // Analyse it as the target and score the same genome against it.
    TavrinClone clone;
    clone.processors.push_back (preparedProcessor());
    ASSERT_EQ (clone.analyseSample (file, sound, reader->sampleRate), "");
    EXPECT_TRUE (clone.target.pitched);
    EXPECT_EQ (clone.target.note, 71);
    EXPECT_NEAR (clone.target.fineCents, firstGuess.fineCents, 2.0f);
    EXPECT_FALSE (clone.target.percussive);
    EXPECT_FALSE (clone.target.noisy);
    EXPECT_TRUE (clone.target.stereo);

    auto& worker = *clone.processors.front();
    TavrinClone::prepareProcessor (worker, clone.target, clone.tableFrames, clone.tableName);
    EXPECT_GT (clone.evaluate (worker, genome), 0.95f);

    // Another sound scores lower.
    auto other = genome;
    other[0] = 40.5f / 46.0f;
    other[21] = 1.0f;
    EXPECT_LT (clone.evaluate (worker, other), clone.evaluate (worker, genome));
}

} // namespace cloneEndToEndTest
