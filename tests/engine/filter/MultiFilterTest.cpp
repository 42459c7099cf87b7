/*
 * Checks MultiFilter by feeding it noise, square waves, impulses, ramps and silence and comparing
 * what comes out with another setting, with the input itself or with a gain worked out by hand.
 * Most tests describe a sound with a Settings value (type, cutoff, resonance, drive, var) and hand
 * it to FilterTest::run with an input block. Tests about state carried from one sound to the next
 * prepare their own filter, then play, reset and play again. The last group of tests covers
 * memory: no allocation while processing, and delay-line pages made resident ahead of use.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cstdint>

#include "FilterTestHelpers.h"
#include "support/AllocationCounter.h"

namespace multiFilterTest
{

namespace
{
using FilterTest::Settings;

// Walks the length of a, so b must be at least as long. The result is the largest gap at a single
// sample rather than an average, so one wrong frame is enough to fail a test; empty input gives 0.
float maxAbsDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    auto worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}

// The sign comes from the phase within the period, so odd or fractional periods work. With 37
// samples, phases 0 to 18 lie below 18.5 and give 1, and phases 19 to 36 give -1.
std::vector<float> square (int length, float periodSamples)
{
    std::vector<float> x ((size_t) length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = std::fmod ((float) i, periodSamples) < 0.5f * periodSamples ? 1.0f : -1.0f;
    return x;
}

/** Steady output over steady input for a small constant signal. */
double dcGain (const Settings& s)
{
    // The constant is held for 48000 samples so that the starting transient has died away before
    // the last sample is read and divided by the input level.
    const std::vector<float> input (48000, 0.01f);
    const auto out = FilterTest::run (s, input);
    return (double) out.back() / 0.01;
}
} // namespace

TEST (MultiFilter, TypesThatEqualAnotherTypeMatchIt)
{
    struct Case
    {
        const char* label;
        Settings a, b;
    };

    // In the pairs that test the upper cutoff limit, 21600 is 0.45 times a 48000 Hz rate, so 30000
    // and 40000 must both be pulled down to it. The 5 Hz case tests the lower limit of 20 Hz in
    // the same way.
    const Case cases[] {
        { "Low <> High at var 0 is Low 12", { 13, 1500, 0.4f, 0, 0.0f }, { 4, 1500, 0.4f } },
        { "Low <> High at var 1 is High 12", { 13, 1500, 0.4f, 0, 1.0f }, { 6, 1500, 0.4f } },
        { "L/B/H 12 at var 0.5 is Band 12", { 51, 1500, 0.4f, 0, 0.5f }, { 8, 1500, 0.4f } },
        { "Band Reject ignores resonance", { 101, 1500, 0.0f, 0, 0.3f }, { 101, 1500, 1.0f, 0, 0.3f } },
        { "a 5 Hz cutoff acts as 20 Hz", { 5, 5, 0.5f }, { 5, 20, 0.5f } },
        { "30 kHz acts as 0.45 fs", { 7, 30000, 0.5f }, { 7, 21600, 0.5f } },
        { "Sample Hold at the cutoff limit", { 28, 40000, 0, 0, 0.5f }, { 28, 21600, 0, 0, 0.5f } },
    };

    const auto noise = FilterTest::noise (4096, 0.5f, 7);

    // Both settings get the same noise block, so the difference comes from the filter alone. The
    // tolerance leaves room for rounding where two types reach the same response by different
    // arithmetic.
    for (const auto& c : cases)
        EXPECT_LT (maxAbsDifference (FilterTest::run (c.a, noise), FilterTest::run (c.b, noise)), 1.0e-6f) << c.label;
}

TEST (MultiFilter, NeutralSettingsPassTheInputExactly)
{
    struct Case
    {
        const char* label;
        Settings s;
    };

    const Case cases[] {
        { "Low Shelf 6 at var 0.5", { 87, 1000, 0.7f, 0, 0.5f } },
        { "Low Shelf 12 at var 0.5", { 88, 1000, 0.7f, 0, 0.5f } },
        { "Band EQ 12 at var 0.5", { 89, 1000, 0.7f, 0, 0.5f } },
        { "High Shelf 6 at var 0.5", { 90, 1000, 0.7f, 0, 0.5f } },
        { "High Shelf 12 at var 0.5", { 91, 1000, 0.7f, 0, 0.5f } },
        { "DJ Mixer at its middle", { 109, 632.5f, 0.8f, 0, 0.7f } },
        { "Comb + at res 0", { 21, 700, 0.0f, 0, 0.6f } },
        { "Comb - at res 0", { 22, 700, 0.0f, 0, 0.6f } },
        { "Comb L6+ at res 0", { 59, 700, 0.0f, 0, 0.6f } },
        { "Comb L6- at res 0", { 60, 700, 0.0f, 0, 0.6f } },
        { "Comb H6+ at res 0", { 61, 700, 0.0f, 0, 0.6f } },
        { "Comb H6- at res 0", { 62, 700, 0.0f, 0, 0.6f } },
        { "Comb HL6+ at res 0", { 63, 700, 0.0f, 0, 0.6f } },
        { "Comb HL6- at res 0", { 64, 700, 0.0f, 0, 0.6f } },
        { "Comb II at res 0", { 116, 700, 0.0f, 0, 0.6f } },
        { "default Draw SVF", { 115, 1000, 0.5f, 0, 0.3f } },
        { "type 119", { 119, 1000, 0.5f, 0, 0.3f } },
        { "type -1", { -1, 1000, 0.5f, 0, 0.3f } },
        { "drive 0.001 is no drive", { 119, 1000, 0.5f, 0.001f, 0.3f } },
    };

    const auto noise = FilterTest::noise (4096, 0.8f, 11);

    // The comparison has no tolerance: a neutral setting must return the input sample for sample,
    // so even a rounding error from a gain of nearly 1 fails.
    for (const auto& c : cases)
        EXPECT_EQ (maxAbsDifference (FilterTest::run (c.s, noise), noise), 0.0f) << c.label;
}

TEST (MultiFilter, LineSizesFollowTheSampleRate)
{
    struct Case
    {
        double rateHz;
        int comb, diffuse, longLine;
    };

    // 73602 Hz gives a comb length of exactly 4096 + 7, which must round up past 4096.
    const Case cases[] { { 22050, 2048, 2048, 4096 }, { 44100, 4096, 4096, 8192 }, { 48000, 4096, 4096, 8192 },
                         { 73602, 8192, 4096, 16384 }, { 88200, 8192, 8192, 16384 }, { 96000, 8192, 8192, 16384 },
                         { 192000, 16384, 16384, 32768 } };

    // The expected sizes are powers of two, and the long line is twice the comb line in each row.
    // The diffusion line differs from the comb only at 73602 Hz, where the comb needs 4103 samples
    // and moves up to 8192 while the diffusion line stays at 4096.
    for (const auto& c : cases)
    {
        MultiFilter filter;
        filter.prepare (c.rateHz);
        EXPECT_EQ (filter.getCombSize(), c.comb) << c.rateHz;
        EXPECT_EQ (filter.getDiffuseSize(), c.diffuse) << c.rateHz;
        EXPECT_EQ (filter.getLongSize(), c.longLine) << c.rateHz;
    }
}

TEST (MultiFilter, CombMinusEchoesAtTheCutoffPeriod)
{
    // 441 Hz at 44.1 kHz is a period of exactly 100 samples.
    const auto out = FilterTest::run ({ 22, 441, 1.0f, 0, 0.0f }, FilterTest::impulse (400, 0.5f), 44100.0);
    // The search starts at sample 1 so that the direct impulse at sample 0 cannot win. Magnitudes
    // are compared because the echo is negative, but the iterator still gives the signed value for
    // the check below.
    const auto peak = std::max_element (out.begin() + 1, out.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });

    EXPECT_EQ (peak - out.begin(), 100);
    // At full resonance the echo is the 0.5 impulse times a feedback of 0.985, inverted and scaled
    // by 1 - 0.5 * 0.985 = 0.5075, which comes to about -0.24994.
    EXPECT_NEAR (*peak, -0.985f * 0.5f * (1.0f - 0.5f * 0.985f), 1.0e-5f);
}

TEST (MultiFilter, FlangerAtResZeroIsTheMeanOfInputAndEcho)
{
    // The period is again 100 samples. Half of the 0.5 impulse appears at once and half one period
    // later, giving 0.25 twice; the zero at sample 200 shows that nothing is fed back at resonance
    // 0.
    const auto out = FilterTest::run ({ 23, 441, 0.0f, 0, 0.0f }, FilterTest::impulse (400, 0.5f), 44100.0);
    EXPECT_FLOAT_EQ (out[0], 0.25f);
    EXPECT_FLOAT_EQ (out[100], 0.25f);
    EXPECT_FLOAT_EQ (out[200], 0.0f);
}

TEST (MultiFilter, PhaserStageCountFollowsVar)
{
    // n equal all-pass stages mixed with the dry signal cancel at n / 2 frequencies.
    struct Case
    {
        float var;
        int stages;
    };

    // Var moves the stage count in steps: 0 and 0.1 share two stages, 0.3 and 0.5 share six. Six
    // stages, for example, must show three notches.
    const Case cases[] { { 0.0f, 2 }, { 0.1f, 2 }, { 0.3f, 6 }, { 0.5f, 6 }, { 1.0f, 12 } };

    for (const auto& c : cases)
    {
        const auto h = FilterTest::run ({ 25, 1000, 0.0f, 0, c.var }, FilterTest::impulse (8192));
        int notches = 0;
        // Holds the last two levels, newest first, so that the middle one of three neighbouring
        // points can be tested as a local minimum.
        double previous[2] { 0.0, 0.0 };

        // Scans from 10 Hz to 23990 Hz in 10 Hz steps, stopping just short of half the 48000 Hz
        // rate.
        for (int i = 1; i < 2400; ++i)
        {
            const auto db = FilterTest::toDb (FilterTest::responseAt (h, 10.0 * i, 48000.0));
            // A notch is a point lower than both neighbours and below -20 dB, so shallow ripples
            // are not counted. The i > 2 condition waits until both stored levels are real
            // measurements instead of the initial zeros.
            if (i > 2 && previous[0] < previous[1] && previous[0] < db && previous[0] < -20.0)
                ++notches;
            previous[1] = previous[0];
            previous[0] = db;
        }

        EXPECT_EQ (notches, c.stages / 2) << "var " << c.var;
    }
}

TEST (MultiFilter, SteadyGainOfTheLaddersAndBoosts)
{
    struct Case
    {
        const char* label;
        Settings s;
        double gain;
    };

    // The MG gains follow (1 + 0.6k) / (1 + k): feedback k lowers the steady level and the 0.6k
    // term gives part of it back. At resonance 0.5, k is 4.5 * 0.5^0.85, about 2.50, for a gain
    // near 0.714; the MG Low 6 case has k = 3.4 and a gain near 0.691. The +24 dB shelf is a
    // factor of about 15.85.
    const Case cases[] {
        { "MG Low 24 res 0", { 3, 1000, 0.0f }, 1.0 },
        { "MG Low 24 res 0.5", { 3, 1000, 0.5f }, (1.0 + 0.6 * 4.5 * std::pow (0.5, 0.85)) / (1.0 + 4.5 * std::pow (0.5, 0.85)) },
        { "MG Low 6 res 1 keeps the four-stage loop", { 0, 1000, 1.0f }, (1.0 + 0.6 * 3.4) / (1.0 + 3.4) },
        { "Diode Ladder res 0", { 113, 1000, 0.0f }, 1.0 },
        { "Dirty Ladder res 0", { 114, 1000, 0.0f }, 1.0 },
        { "Bass Boost var 1", { 98, 1000, 0.0f, 0, 1.0f }, 3.5 },
        { "Low 6", { 33, 1000 }, 1.0 },
        { "Low Shelf 6 var 1 (+24 dB)", { 87, 1000, 0, 0, 1.0f }, std::pow (10.0, 24.0 / 20.0) },
    };

    // The tolerance is 1 % of the expected gain, so large and small gains are judged alike.
    for (const auto& c : cases)
        EXPECT_NEAR (dcGain (c.s), c.gain, 0.01 * c.gain) << c.label;
}

TEST (MultiFilter, SampleHoldQuantisesAndCapturesAtTwiceTheCutoff)
{
    // The ramp rises on each frame, from 0.3 to about 0.9, so a fresh capture can be told from a
    // held value.
    std::vector<float> ramp (2000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.3f + 0.0003f * (float) i;

    // Var 1 quantises to quarters; the first frame after a reset captures.
    const auto coarse = FilterTest::run ({ 28, 100, 0, 0, 1.0f }, ramp, 44100.0);
    // The first input, 0.3, is 1.2 quarters and rounds to one quarter, 0.25. A first frame that
    // did not capture would not give this value.
    EXPECT_FLOAT_EQ (coarse[0], 0.25f);
    for (auto v : coarse)
        EXPECT_FLOAT_EQ (v * 4.0f, std::round (v * 4.0f));

    // At the cutoff limit the capture period is 1.11 samples: nine frames out of ten.
    const auto fine = FilterTest::run ({ 28, 30000, 0, 0, 0.0f }, ramp, 44100.0);
    // Counts the frames whose value differs from the one before. The 30 kHz cutoff is limited to
    // 0.45 * 44100 = 19845 Hz, so captures come at 39690 per second, which is 0.9 per frame.
    int changes = 0;
    for (size_t i = 1; i < fine.size(); ++i)
        changes += fine[i] != fine[i - 1] ? 1 : 0;
    EXPECT_NEAR ((double) changes / (double) (fine.size() - 1), 0.9, 0.01);

    // "Sample Hold-" is the scaled difference between the input and its held copy.
    const auto diff = FilterTest::run ({ 93, 100, 1.0f, 0, 1.0f }, ramp, 44100.0);
    // Both runs use a 100 Hz cutoff and var 1, so the held copy inside this type matches the
    // coarse output above and can stand in for it. The factor of 4 is the scale expected at
    // resonance 1.
    for (size_t i = 0; i < ramp.size(); i += 97)
        EXPECT_NEAR (diff[i], (ramp[i] - coarse[i]) * 4.0f, 1.0e-5f);
}

TEST (MultiFilter, DriveStageLimitsAFullScaleInput)
{
    // Type 119 passes its input unchanged without drive, as the neutral settings test shows, so
    // what is measured here is the drive stage alone. The input swings between 1 and -1 and must
    // come out no larger than 0.4.
    const auto out = FilterTest::run ({ 119, 1000, 0, 1.0f, 0 }, square (2000, 100.0f));
    for (auto v : out)
        EXPECT_LE (std::abs (v), 0.4f + 1.0e-6f);
}

TEST (MultiFilter, EveryTypeStaysFiniteAndBoundedAtExtremes)
{
    const double rates[] { 44100.0, 96000.0 };
    float worst = 0.0f;
    int worstType = -1;

    for (const auto rate : rates)
    {
        const std::vector<float> inputs[] { FilterTest::noise (3000, 1.0f, 3), square (3000, 37.0f) };

        for (int type = 0; type < FilterTypes::count; ++type)
            for (const auto res : { 0.0f, 1.0f })
                for (const auto drive : { 0.0f, 1.0f })
                    for (size_t k = 0; k < 2; ++k)
                    {
                        // Noise at a low cutoff and middle var; the square at the cutoff
                        // limit and full var.
                        const Settings s { type, k == 0 ? 150.0f : 30000.0f, res, drive, k == 0 ? 0.5f : 1.0f };
                        const auto out = FilterTest::run (s, inputs[k], rate);

                        for (auto v : out)
                        {
                            // This check has to come before the peak comparison: a NaN compares
                            // false with everything and would slip past it. ASSERT ends the test
                            // at the first bad sample.
                            ASSERT_TRUE (std::isfinite (v)) << FilterTypes::name (type) << " res " << res << " drive " << drive;
                            if (std::abs (v) > worst)
                            {
                                // The peak is kept across all rates, types and settings and judged
                                // once at the end, together with the type that caused it.
                                worst = std::abs (v);
                                worstType = type;
                            }
                        }
                    }
    }

    EXPECT_LT (worst, 40.0f) << "loudest type: " << FilterTypes::name (worstType);
}

TEST (MultiFilter, SilenceAfterResetGivesSilence)
{
    MultiFilter filter;
    filter.prepare (48000.0);
    const auto loud = FilterTest::noise (2000, 1.0f, 5);
    const std::vector<float> silence (2000, 0.0f);

    for (int type = 0; type < FilterTypes::count; ++type)
    {
        // "Buzz SVF" adds a fixed offset inside its loop, so it settles instead.
        if (type == 108)
            continue;

        const Settings s { type, 800.0f, 0.9f, 0.5f, 0.6f };
        // The loud run fills the filter's states and lines, so that the reset has something to
        // clear.
        FilterTest::run (filter, s, loud);
        filter.reset();
        const auto out = FilterTest::run (filter, s, silence);
        // The sample of largest magnitude must be exactly zero, so a leftover of either sign
        // fails, however quiet it is.
        EXPECT_EQ (*std::max_element (out.begin(), out.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }), 0.0f)
            << FilterTypes::name (type);
    }
}

TEST (MultiFilter, AResetLeavesTheLinesAsAFreshFilterHasThem)
{
    // A note's types (each run for some frames, families changing mid-note, runs shorter and
    // longer than the lines), then a reset: the next note plays what a fresh filter plays,
    // bit for bit, whichever delay-based type it uses.
    struct Phase
    {
        int type, frames;
    };
    const std::vector<std::vector<Phase>> notes = {
        { { 21, 100 } },                                   // "Comb +", far shorter than its line
        { { 21, 20000 } },                                 // ... longer than its line
        { { 30, 30000 } },                                 // "Reverb": the diffusion family's lines
        { { 1, 5000 }, { 21, 3000 } },                     // a filter type first, a comb later
        { { 21, 3000 }, { 29, 3000 }, { 1, 500 } },        // comb, "Diffusor", then a filter type
        { { 110, 9000 }, { 95, 9000 }, { 94, 9000 } },     // "Diffusor II", "Allpasses", "Combs"
    };
    // A phase copies its input from the start of this block, so the block must be at least as long
    // as the longest phase, 30000 frames.
    const auto loud = FilterTest::noise (30000, 1.0f, 11);
    // At 48000 Hz the longest line holds 8192 samples, so 12000 frames are enough to read past its
    // whole length and bring out old samples left anywhere in it.
    const auto next = FilterTest::noise (12000, 0.5f, 12);

    for (size_t n = 0; n < notes.size(); ++n)
        for (const auto nextType : { 21, 29, 30, 94, 95, 110 })
        {
            MultiFilter used, fresh;
            used.prepare (48000.0);
            fresh.prepare (48000.0);
            // The phases run on one filter with no reset between them, so lines written by one
            // family are still filled when the next takes over.
            for (const auto& phase : notes[n])
                FilterTest::run (used, { phase.type, 700.0f, 0.8f, 0.2f, 0.6f },
                                 std::vector<float> (loud.begin(), loud.begin() + phase.frames));
            used.reset();

            const Settings s { nextType, 500.0f, 0.7f, 0.0f, 0.4f };
            EXPECT_EQ (FilterTest::run (used, s, next), FilterTest::run (fresh, s, next))
                << "note " << n << ", then " << FilterTypes::name (nextType);
        }
}

TEST (MultiFilter, DecayingTailsNeverTurnSubnormal)
{
    // Without flush-to-zero, a tail that reaches the subnormal range slows the CPU down
    // by orders of magnitude; the filter flushes its states first.
    auto input = FilterTest::noise (2000, 1.0e-12f, 9);
    // The added 22000 frames are zeros. Starting from noise at 1.0e-12 shortens the way down to
    // the subnormal range, so tails can get there within the run.
    input.resize (24000, 0.0f);

    for (int type = 0; type < FilterTypes::count; ++type)
        for (const auto res : { 0.0f, 1.0f })
        {
            const auto out = FilterTest::run ({ type, 2000.0f, res, 0.0f, 0.5f }, input);
            // Counting starts where the input turns silent, at frame 2000. Exact zeros are
            // allowed, since a flushed state gives those; only nonzero values below FLT_MIN count.
            const auto subnormals = std::count_if (out.begin() + 2000, out.end(), [] (float v) { return v != 0.0f && std::abs (v) < FLT_MIN; });
            EXPECT_EQ (subnormals, 0) << FilterTypes::name (type) << " res " << res;
        }
}

TEST (MultiFilter, ProcessingNeverAllocates)
{
    MultiFilter filter;
    filter.prepare (48000.0);
    const auto nodes = drawSvfFromString ("1,3,0.5,0,0.2;1,0,0.3,6,0.5");
    // Created after prepare and the node parsing, which may allocate, so the count covers only the
    // calls made while playing.
    AllocationCounter counter;

    // Runs from -1 up to and including count, so the values just outside the type range are
    // covered too.
    for (int type = -1; type <= FilterTypes::count; ++type)
    {
        filter.setDrawSvfNodes (nodes.data());
        filter.reset();

        for (int i = 0; i < 256; ++i)
        {
            // Parameters change every eighth frame while the signal runs, with var climbing from 0
            // to about 0.97, so recalculating them mid-note is held to the same rule as tick.
            if (i % 8 == 0)
                filter.setParameters (type, 500.0f + (float) i, 0.7f, 0.5f, (float) i / 256.0f);

            auto l = 0.3f;
            auto r = -0.2f;
            filter.tick (l, r);
        }
    }

    EXPECT_EQ (counter.count(), 0u);
}

namespace
{
    /** The ranges a refused populate call was asked for (an older kernel's EINVAL). */
    std::vector<std::pair<void*, size_t>> refusedRanges;

    // Behaves like a failing system call, with -1 returned and errno set, and commits nothing. Its
    // record of the ranges tells the test which memory to inspect afterwards.
    int refusePopulate (void* address, size_t bytes)
    {
        refusedRanges.emplace_back (address, bytes);
        errno = EINVAL;
        return -1;
    }

    size_t pagesResident (const std::vector<std::pair<void*, size_t>>& ranges)
    {
        const auto page = (size_t) sysconf (_SC_PAGESIZE);
        size_t resident = 0;
        for (const auto& [address, bytes] : ranges)
        {
            // mincore fills one byte per page, so the length is rounded up: with 4096-byte pages,
            // 4097 bytes need two flags.
            std::vector<unsigned char> flags ((bytes + page - 1) / page);
            // Bit 0 of a flag says that the page is in memory. A range for which mincore fails
            // adds nothing, which leaves the total below pagesIn and fails the test.
            if (mincore (address, bytes, flags.data()) == 0)
                resident += (size_t) std::count_if (flags.begin(), flags.end(), [] (unsigned char f) { return (f & 1) != 0; });
        }
        return resident;
    }

    // Must round partial pages up exactly as pagesResident does, because the two totals are
    // compared for equality.
    size_t pagesIn (const std::vector<std::pair<void*, size_t>>& ranges)
    {
        const auto page = (size_t) sysconf (_SC_PAGESIZE);
        size_t count = 0;
        for (const auto& range : ranges)
            count += (range.second + page - 1) / page;
        return count;
    }
}

TEST (MultiFilter, CommittingLinesWhereThePopulateCallIsRefusedTouchesThem)
{
    // "Reverb" writes the long combs and its all-passes; "Comb +" the comb line.
    for (const auto type : { 30, 21 })
    {
        MultiFilter filter;
        filter.prepare (48000.0);

        // The list is shared by both loop passes, so ranges of the previous filter, already
        // destroyed, have to be dropped first.
        refusedRanges.clear();
        filter.commitLines (type, refusePopulate);
        // Without this check an empty list would make the next comparison 0 against 0 and pass
        // without testing anything.
        ASSERT_FALSE (refusedRanges.empty()) << type;
        EXPECT_EQ (pagesResident (refusedRanges), pagesIn (refusedRanges)) << type << ": lines left uncommitted";

        // Committed: a second call asks for nothing.
        const auto calls = refusedRanges.size();
        filter.commitLines (type, refusePopulate);
        EXPECT_EQ (refusedRanges.size(), calls) << type;
    }
}

} // namespace multiFilterTest
