/*
 * Checks the reverb through its output alone: exact comparisons for mix, width and block size, and
 * energy measures for decay, early reflections, freeze and long-term stability. The tests start
 * from the settings of room and change the few values they are about. A reverb keeps its tail
 * between calls of run, so successive calls on one instance form one continuous signal;
 * impulseResponse uses this to settle the unit on silence before the impulse. measuredT60 then
 * turns such a response into a decay time.
 */
#include "FxUnitSignals.h"

#include "fx/units/FxReverb.h"

#include <gtest/gtest.h>

namespace fxReverbTest
{

using namespace FxUnitSignals;

namespace
{
    // At 48 kHz this is 0.625 s.
    constexpr int settle = 30000; // lets the line lengths glide to the size of the settings

    // Mix at 1 leaves the dry signal out, so the tests measure the reverb alone unless they set
    // mix themselves.
    Fx::ReverbParams room (int type)
    {
        Fx::ReverbParams p;
        p.type = type;
        p.size = 0.5f;
        p.decaySeconds = 1.5f;
        p.feedback = 0.4f;
        p.erSize = 0.5f;
        p.diffusion = 0.6f;
        p.diff2 = 0.6f;
        p.damp = 0.0f;
        p.mod = 0.0f;
        p.lowCutHz = 10.0f;
        p.highCutHz = 20000.0f;
        p.width = 1.0f;
        p.mix = 1.0f;
        return p;
    }

    // Replaces the contents of s with the output, so a caller that needs the input later must keep
    // a copy.
    void run (FxReverb& reverb, Stereo& s, const Fx::ReverbParams& p)
    {
        reverb.process (s.left.data(), s.right.data(), s.size(), p);
    }

    /** The response of a settled reverb to an impulse on both inputs. */
    Stereo impulseResponse (const Fx::ReverbParams& p, int n)
    {
        FxReverb reverb;
        reverb.prepare (rate);
        // The silence has to run through the same instance with the same settings as the impulse.
        // Otherwise the gliding line lengths would still be moving during the measured response.
        Stereo silence (settle);
        run (reverb, silence, p);

        Stereo s (n);
        s.left[0] = s.right[0] = 1.0f;
        run (reverb, s, p);
        return s;
    }

    /** The decay time to -60 dB from the slope of the backward-integrated energy between
        -5 and -25 dB. */
    double measuredT60 (const Stereo& s)
    {
        // One element more than there are samples: the last stays 0 and gives the backward sum its
        // start. It also ends the search in timeAt, since 0 is never above the target.
        std::vector<double> remaining ((size_t) s.size() + 1, 0.0);
        for (int i = s.size() - 1; i >= 0; --i)
        {
            const auto m = 0.5 * (s.left[(size_t) i] + s.right[(size_t) i]);
            remaining[(size_t) i] = remaining[(size_t) i + 1] + m * m;
        }

        const auto timeAt = [&remaining] (double db)
        {
            // The values are energies, hence the division by 10 and not 20: -5 dB is a factor of
            // 0.316 and -25 dB one of 0.00316. For an all-zero response the target is 0 and the
            // search stops at index 0.
            const auto target = remaining[0] * std::pow (10.0, db / 10.0);
            int i = 0;
            while (remaining[(size_t) i] > target)
                ++i;
            return i / rate;
        };

        // The 20 dB between the two points are a third of 60 dB. With a T60 of 1.5 s they lie at
        // 0.125 s and 0.625 s, and 3 * 0.5 gives 1.5 again.
        return 3.0 * (timeAt (-25.0) - timeAt (-5.0));
    }
}

TEST (FxReverb, MixZeroReturnsTheInputExactly)
{
    for (int type = 0; type < FxReverb::numTypes; ++type)
    {
        auto p = room (type);
        p.mix = 0.0f;
        // Full feedback makes any wet signal that leaks through at mix 0 show up in the exact
        // comparison.
        p.feedback = 1.0f;
        FxReverb reverb;
        reverb.prepare (rate);

        const auto input = noise (3000, 0.8f);
        auto s = input;
        run (reverb, s, p);
        EXPECT_EQ (s.left, input.left) << type;
        EXPECT_EQ (s.right, input.right) << type;
    }
}

TEST (FxReverb, DecayTimeFollowsTheTypeRow)
{
    struct Case
    {
        const char* name;
        int type;
        float decaySeconds, feedback;
        double expectedT60;
    };

    // The first three rows expect a multiple of decaySeconds: 1, 1.3 and 0.8 times. The last two
    // expect 14 * feedback squared + 0.3, so 2.54 s at 0.4 and 1.56 s at 0.3, and their 9 seconds
    // must have no influence.
    const Case cases[] {
        { "Hall", 1, 1.5f, 0.0f, 1.5 },
        { "Cathedral", 5, 1.0f, 0.0f, 1.3 },
        { "Spring", 4, 2.0f, 0.0f, 1.6 },
        { "Nitrous", 7, 9.0f, 0.4f, 14.0 * 0.16 + 0.3 },
        { "Basin", 8, 9.0f, 0.3f, 14.0 * 0.09 + 0.3 },
    };

    for (const auto& c : cases)
    {
        auto p = room (c.type);
        p.decaySeconds = c.decaySeconds;
        p.feedback = c.feedback;
        // High frequencies die sooner (damping, interpolated line reads): the decay time
        // is the one of the body of the sound, so the output is kept below 500 Hz.
        p.highCutHz = 500.0f;
        // The response must outlast the decay, because a cut-off tail would bend the
        // backward-integrated curve down too early. For Hall it lasts 1.5 * 1.5 + 0.3 = 2.55 s.
        const auto response = impulseResponse (p, (int) ((1.5 * c.expectedT60 + 0.3) * rate));
        const auto t60 = measuredT60 (response);
        RecordProperty (std::string ("T60_") + c.name, juce::String (t60, 3).toStdString());
        EXPECT_NEAR (t60, c.expectedT60, 0.1 * c.expectedT60) << c.name;
    }
}

TEST (FxReverb, NoGrowthAtMaximumFeedbackOverAMinute)
{
    struct Case
    {
        const char* name;
        int type, shape;
        bool freeze;
    };

    const Case cases[] {
        { "Basin at Feedback 1", 8, 0, false },
        { "Nitrous Box at Feedback 1", 7, 4, false },
        { "Cathedral frozen", 5, 0, true },
    };

    for (const auto& c : cases)
    {
        auto p = room (c.type);
        p.shape = c.shape;
        p.feedback = 1.0f;
        p.decaySeconds = 20.0f;
        p.size = 1.0f;
        p.diffusion = p.diff2 = 1.0f;
        p.mod = 1.0f;
        p.modRateHz = 5.0f;
        FxReverb reverb;
        reverb.prepare (rate);

        // One second of loud noise, then 59 seconds of silence (with Freeze on throughout).
        auto s = noise ((int) rate, 1.0f);
        run (reverb, s, p);

        Stereo second ((int) rate);
        double firstEnergy = 0.0, lastEnergy = 0.0, largestEnergy = 0.0;

        for (int t = 1; t < 60; ++t)
        {
            // The previous pass left its output in this buffer; without clearing it, the reverb
            // would get its own tail as new input.
            std::fill (second.left.begin(), second.left.end(), 0.0f);
            std::fill (second.right.begin(), second.right.end(), 0.0f);
            run (reverb, second, p);
            ASSERT_TRUE (finiteAndBounded (second, 50.0f)) << c.name << " second " << t;

            const auto e = energy (second.left, 0, second.size()) + energy (second.right, 0, second.size());
            if (t == 1)
                firstEnergy = e;
            lastEnergy = e;
            largestEnergy = juce::jmax (largestEnergy, e);
        }

        // The first second of the tail is the reference for the two checks below, so it must be
        // audible: a silent reverb would pass them both.
        EXPECT_GT (firstEnergy, 1.0) << c.name;
        EXPECT_LE (lastEnergy, firstEnergy) << c.name;
        EXPECT_LE (largestEnergy, firstEnergy * 1.05) << c.name;
    }
}

TEST (FxReverb, EveryTypeSoundsAndOnlySomeHaveEarlyReflections)
{
    // Early reflections arrive within 10 ms; the network's shortest line is longer than
    // that for every type at this size, so the first 10 ms are silent without them.
    constexpr int earlyWindow = 480;

    for (int type = 0; type < FxReverb::numTypes; ++type)
    {
        auto p = room (type);
        p.size = 1.0f;
        p.erSize = 0.0f;
        const auto response = impulseResponse (p, 24000);
        const auto total = energy (response.left, 0, 24000) + energy (response.right, 0, 24000);
        const auto early = energy (response.left, 0, earlyWindow) + energy (response.right, 0, earlyWindow);
        const auto hasEarly = FxReverb::reverbRoomPreset (type).earlyLevel > 0.0f;

        EXPECT_GT (total, 0.01) << type;
        // Both directions count: a type with an early level must sound within the window, and a
        // type without one must stay below the threshold there.
        EXPECT_EQ (early > 1e-4, hasEarly) << type << ": " << early;
        EXPECT_TRUE (finiteAndBounded (response, 10.0f)) << type;
    }
}

TEST (FxReverb, MixHalfKeepsDryAndWetAtFullLevel)
{
    auto p = room (1);
    const auto wet = impulseResponse (p, 12000);

    p.mix = 0.5f;
    const auto both = impulseResponse (p, 12000);

    // The impulse sits at sample 0, so the dry signal can add to that sample alone. From sample 1
    // on the output has to equal the pure wet response, without being halved.
    EXPECT_FLOAT_EQ (both.left[0], 1.0f + wet.left[0]);
    for (int i = 1; i < 12000; i += 97)
        EXPECT_FLOAT_EQ (both.left[(size_t) i], wet.left[(size_t) i]) << i;
}

TEST (FxReverb, WidthZeroIsMono)
{
    auto p = room (1);
    p.width = 0.0f;
    FxReverb reverb;
    reverb.prepare (rate);
    auto s = noise (12000, 0.5f);
    run (reverb, s, p);

    for (int i = 2000; i < 12000; i += 31)
        ASSERT_EQ (s.left[(size_t) i], s.right[(size_t) i]) << i;
}

TEST (FxReverb, FreezeHoldsTheTailAndTakesNoNewInput)
{
    auto p = room (1);
    p.freeze = true;
    p.diffusion = p.diff2 = 0.0f;
    FxReverb reverb;
    reverb.prepare (rate);

    auto first = noise (24000, 0.5f);
    // The tail is built up with the same settings but unfrozen, so that the switch to p changes
    // nothing except the freeze.
    auto p0 = p;
    p0.freeze = false;
    run (reverb, first, p0);

    // Two seconds later the frozen tail is as loud as shortly after freezing, although the
    // input keeps playing.
    auto a = noise (24000, 0.5f, 3);
    run (reverb, a, p);
    auto b = noise (96000, 0.5f, 4);
    run (reverb, b, p);

    // Both windows are the last quarter second of their buffers and lie 96000 samples apart. The
    // upper limit catches input still entering the frozen tail, the lower one a tail that dies
    // away.
    const auto early = energy (a.left, 12000, 24000);
    const auto late = energy (b.left, 84000, 96000);
    EXPECT_GT (late, 0.3 * early);
    EXPECT_LT (late, 1.05 * early);
}

TEST (FxReverb, BlockSizeDoesNotChangeTheOutput)
{
    auto p = room (4);
    p.mod = 0.5f;
    p.mix = 0.7f;
    const auto input = noise (5000, 0.5f);

    FxReverb whole, split;
    whole.prepare (rate);
    split.prepare (rate);

    auto a = input;
    run (whole, a, p);

    auto b = input;
    // The lengths run 1, 4, 13, 40, 121, 364, 392 and so on, within 1 to 701, so the splits fall
    // at irregular places. The start moves on by the old n before n changes, and the last block is
    // cut to what is left.
    for (int start = 0, n = 1; start < b.size(); start += n, n = n * 3 % 701 + 1)
    {
        const auto len = juce::jmin (n, b.size() - start);
        split.process (b.left.data() + start, b.right.data() + start, len, p);
    }

    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

} // namespace fxReverbTest
