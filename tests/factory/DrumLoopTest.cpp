#include "factory/DrumLoop.h"
#include "factory/DrumVoices.h"

#include <gtest/gtest.h>

#include <cmath>

namespace drumLoopTest
{

namespace
{
    using DrumLoop::renderDrumLoop;

    DrumLoopRecipe recipe (std::vector<DrumLoopRow> rows, double swing = 0.0, double bpm = 120.0)
    {
        return { bpm, 4, swing, std::move (rows) };
    }

    /** The first sample at or after from that is not 0, or -1. */
    long firstSound (const std::vector<float>& x, size_t from = 0)
    {
        for (auto i = from; i < x.size(); ++i)
            if (x[i] != 0.0f)
                return (long) i;
        return -1;
    }

    /** The gain of a single hit of a voice placed at offset, measured against the voice. */
    float gainAt (const std::vector<float>& loop, const std::vector<float>& voice, size_t offset)
    {
        size_t loudest = 0;
        for (size_t j = 0; j < voice.size(); ++j)
            if (std::abs (voice[j]) > std::abs (voice[loudest]))
                loudest = j;
        return loop[offset + loudest] / voice[loudest];
    }
}

TEST (DrumLoop, OneHitAtOneHundredTwentyBpm)
{
    // The clave (0.2 s) ends well inside half a second, so nothing folds.
    const auto clave = DrumVoices::renderDrumVoice (21);
    const auto loop = renderDrumLoop (recipe ({ { 21, "X..." } }));
    ASSERT_EQ (loop.size(), 22050u);

    const auto gain = gainAt (loop, clave, 0);
    EXPECT_GE (gain, 0.94f);
    EXPECT_LT (gain, 1.0f);
    for (size_t j = 0; j < clave.size(); j += 97)
        EXPECT_NEAR (loop[j], gain * clave[j], 1.0e-6f) << j;
    EXPECT_EQ (firstSound (loop, clave.size()), -1);
}

TEST (DrumLoop, SwingMovesOddStepsOnlyAtFourStepsPerBeat)
{
    const auto stepSamples = 0.125 * 44100.0;  // one sixteenth at 120 BPM
    struct Case { const char* pattern; int stepsPerBeat; long expectedOffset; };
    const Case cases[] = {
        { ".X..", 4, std::lround (1.3 * stepSamples) },
        { "X...", 4, 0 },
        { "..X.", 4, std::lround (2 * stepSamples) },
        { ".X....", 6, std::lround (44100.0 * 0.5 / 6.0) },
        { ".X......", 8, std::lround (44100.0 * 0.5 / 8.0) },
    };

    for (const auto& c : cases)
    {
        const auto loop = renderDrumLoop (recipe ({ { 35, c.pattern, c.stepsPerBeat } }, 0.3));
        // The woodblock starts with an exact 0, so its first sound is one sample after the hit.
        EXPECT_EQ (firstSound (loop), c.expectedOffset + 1) << c.pattern;
    }
}

TEST (DrumLoop, SoundPastTheEndReappearsFromTheStart)
{
    const auto kick = DrumVoices::renderDrumVoice (0);  // 61739 samples, longer than two loops
    const auto loop = renderDrumLoop (recipe ({ { 0, "X..." } }));
    ASSERT_EQ (loop.size(), 22050u);

    const auto folded = [&] (size_t j) {
        return kick[j] + kick[j + 22050] + (j + 44100 < kick.size() ? kick[j + 44100] : 0.0f);
    };
    const auto gain = loop[300] / folded (300);
    EXPECT_GE (gain, 0.94f);
    EXPECT_LT (gain, 1.0f);
    for (size_t j : { 5u, 1000u, 17000u, 22049u })
        EXPECT_NEAR (loop[j], gain * folded (j), 1.0e-5f) << j;
}

TEST (DrumLoop, RowsSpanTheirOwnStepRates)
{
    const std::string sixteenths (32, '.'), thirtySeconds (64, '.');
    const auto a = renderDrumLoop (recipe ({ { 21, sixteenths.c_str() } }));
    const auto b = renderDrumLoop (recipe ({ { 21, thirtySeconds.c_str(), 8 } }));
    EXPECT_EQ (a.size(), 176400u);
    EXPECT_EQ (b.size(), a.size());
}

TEST (DrumLoop, RandomGainsFollowRowOrderAndRestsDrawNothing)
{
    const DrumLoopRow clave { 21, "X..." }, block { 35, "..X." };
    const auto ab = renderDrumLoop (recipe ({ clave, block }));
    const auto ba = renderDrumLoop (recipe ({ block, clave }));
    EXPECT_NE (gainAt (ab, DrumVoices::renderDrumVoice (21), 0), gainAt (ba, DrumVoices::renderDrumVoice (21), 0));

    // A row of rests (any character but the three hit letters) draws no random value.
    EXPECT_EQ (renderDrumLoop (recipe ({ { 35, ".-_a" }, clave })), renderDrumLoop (recipe ({ clave })));
}

TEST (DrumLoop, EmptyRecipesGiveEmptyLoops)
{
    EXPECT_TRUE (renderDrumLoop (recipe ({})).empty());
    EXPECT_TRUE (renderDrumLoop (recipe ({ { 21, "" }, { 35, nullptr } })).empty());
    EXPECT_TRUE (renderDrumLoop (recipe ({ { 21, "X..." } }, 0.0, 0.0)).empty());

    // A voice outside the table is a silent row; a negative swing never reaches before 0.
    EXPECT_EQ (renderDrumLoop (recipe ({ { 99, "XXXX" } })), std::vector<float> (22050, 0.0f));
    EXPECT_EQ (renderDrumLoop (recipe ({ { 21, ".X.." } }, -5.0)).size(), 22050u);
}

} // namespace drumLoopTest
