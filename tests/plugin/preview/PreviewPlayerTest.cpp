#include "plugin/preview/PreviewPlayer.h"

#include <gtest/gtest.h>

namespace previewPlayerTest
{

namespace
{
    /** Blocks of blockSize run through one of the player's note stages until a note-off
        comes; the sample at which it falls, -1 when none came within maxBlocks. */
    template <typename Stage>
    int noteOffSample (Stage&& stage, int blockSize, int maxBlocks)
    {
        juce::MidiBuffer midi;
        for (int b = 0; b < maxBlocks; ++b)
        {
            midi.clear();
            stage (midi, blockSize);
            for (const auto event : midi)
                if (event.getMessage().isNoteOff())
                    return b * blockSize + event.samplePosition;
        }
        return -1;
    }
}

TEST (PreviewPlayer, NotesLastTheirTimeAtTheRateTheBlockGives)
{
    // The note ends at the last sample of the block in which its time runs out.
    struct Case { double rate; int blockSize; int auditionEnd, previewEnd; };
    for (const auto c : { Case { 44100.0, 512, 62463, 16383 }, Case { 96000.0, 64, 134463, 33663 } })
    {
        PreviewPlayer player;
        player.requestAudition (1);
        EXPECT_EQ (noteOffSample ([&] (juce::MidiBuffer& m, int n) { player.runAuditions (m, n, c.rate); }, c.blockSize, 4000),
                   c.auditionEnd) << c.rate;

        player.previewNote (70, 90);
        EXPECT_EQ (noteOffSample ([&] (juce::MidiBuffer& m, int n) { player.runPreviewNote (m, n, c.rate); }, c.blockSize, 4000),
                   c.previewEnd) << c.rate;
    }
}

TEST (PreviewPlayer, ASampleStepsByItsRateOverTheOutputRate)
{
    PreviewPlayer player;
    auto sample = std::make_shared<juce::AudioBuffer<float>> (1, 100);
    for (int i = 0; i < 100; ++i)
        sample->setSample (0, i, (float) i);
    player.previewSample (sample, 24000.0);

    juce::AudioBuffer<float> out (2, 8);
    out.clear();
    player.mixSample (out, 8, 48000.0);

    EXPECT_TRUE (player.isSamplePlaying());
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_FLOAT_EQ (out.getSample (ch, 3), 0.9f * 1.5f) << "half a source sample per output sample, channel " << ch;

    player.stopSample();
    out.clear();
    player.mixSample (out, 8, 48000.0);
    EXPECT_FALSE (player.isSamplePlaying());
    EXPECT_EQ (out.getMagnitude (0, 8), 0.0f);
}

} // namespace previewPlayerTest
