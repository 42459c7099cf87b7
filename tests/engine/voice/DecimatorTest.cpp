#include "engine/voice/Decimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <complex>
#include <cstring>
#include <vector>

namespace decimatorTest
{

namespace
{
    /** The magnitude in dB of a tap table's response at f, a fraction of its input rate. */
    double responseDb (const Decimator::TapTable& t, double f)
    {
        std::complex<double> h;
        for (int i = 0; i < t.count; ++i)
            h += (double) t.taps[(size_t) i] * std::polar (1.0, -2.0 * 3.141592653589793 * f * t.delays[(size_t) i]);
        return 20.0 * std::log10 (std::abs (h));
    }
}

TEST (Decimator, TapTables)
{
    struct Case
    {
        const char* name;
        const Decimator::TapTable& table;
        int count, length;
        std::vector<int> missing;   // delays whose taps are zero
        double passEdge, passRippleDb, stopEdge, stopDb;
    };

    // Response limits are the design's own figures with a small margin.
    const Case cases[] = {
        { "short", Decimator::shortTaps(), 13, 23, { 1, 3, 5, 7, 9, 13, 15, 17, 19, 21 }, 0.125, 0.003, 0.375, -73.0 },
        { "long", Decimator::longTaps(), 93, 95, { 22, 72 }, 0.2, 0.0005, 0.28, -91.0 },
    };

    for (const auto& c : cases)
    {
        const auto& t = c.table;
        ASSERT_EQ (t.count, c.count) << c.name;

        double sum = 0.0;
        std::vector<bool> present ((size_t) c.length, false);
        for (int i = 0; i < t.count; ++i)
        {
            const auto d = t.delays[(size_t) i];
            sum += t.taps[(size_t) i];
            present[(size_t) d] = true;
            if (i > 0)
            {
                EXPECT_GT (d, t.delays[(size_t) i - 1]) << c.name << ": delays rise";
            }

            // Symmetric about the centre.
            const auto mirror = std::find (t.delays.begin(), t.delays.begin() + t.count, c.length - 1 - d);
            ASSERT_NE (mirror, t.delays.begin() + t.count) << c.name << " " << d;
            EXPECT_NEAR (t.taps[(size_t) (mirror - t.delays.begin())], t.taps[(size_t) i], 1.0e-7f) << c.name << " " << d;
        }
        EXPECT_NEAR (sum, 1.0, 1.0e-6) << c.name << ": unity gain at DC";
        for (auto d : c.missing)
            EXPECT_FALSE (present[(size_t) d]) << c.name << " " << d;

        for (double f = 0.0; f <= c.passEdge; f += 0.005)
            EXPECT_NEAR (responseDb (t, f), 0.0, c.passRippleDb) << c.name << " at " << f;
        for (double f = c.stopEdge; f <= 0.5; f += 0.0025)
            EXPECT_LT (responseDb (t, f), c.stopDb) << c.name << " at " << f;
    }
}

TEST (Decimator, HalvesTheRateOfAllFourChannels)
{
    // Four tones, one per channel, two in the pass band and two in the stop band of the long
    // design: the pass-band ones come out whole at half the rate, the others are gone.
    const double freqs[] = { 0.05, 0.19, 0.3, 0.45 };   // of the input rate
    DecimatorRing<128> ring;
    ring.clear();

    std::array<double, 4> energy {}, expected {};
    auto input = [&] (int n, size_t c) { return (float) std::sin (2.0 * 3.141592653589793 * freqs[c] * n); };
    for (int m = 0; m < 4000; ++m)
    {
        DecimatorFrame a, b;
        for (size_t c = 0; c < 4; ++c)
        {
            a.ch[c] = input (2 * m, c);
            b.ch[c] = input (2 * m + 1, c);
        }
        const auto y = Decimator::decimate2xLong (ring, a, b);
        if (m >= 1000)
            for (size_t c = 0; c < 4; ++c)
            {
                energy[c] += (double) y.ch[c] * y.ch[c];
                expected[c] += 0.5;
            }
    }

    EXPECT_NEAR (10.0 * std::log10 (energy[0] / expected[0]), 0.0, 0.001);
    EXPECT_NEAR (10.0 * std::log10 (energy[1] / expected[1]), 0.0, 0.01);
    EXPECT_LT (10.0 * std::log10 (energy[2] / expected[2]), -90.0);
    EXPECT_LT (10.0 * std::log10 (energy[3] / expected[3]), -90.0);
}

TEST (Decimator, RingReadsWithoutWrapping)
{
    DecimatorRing<32> ring;
    ring.clear();
    for (int i = 0; i < 70; ++i)
    {
        DecimatorFrame f;
        f.ch.fill ((float) i);
        ring.push (f);
        for (int d = 0; d < 32 && d <= i; ++d)
            ASSERT_EQ (ring.newest()[-d].ch[2], (float) (i - d)) << i << " " << d;
    }
}

namespace
{
    /** Runs a channel through one design both ways, `fourWide` and `centre`, and compares. */
    template <int length, int ringLength, typename FourWide, typename Centre>
    void checkCentreAlone (FourWide fourWide, Centre centreOnly)
    {
        // Runs of several lengths cover the eight-wide, four-wide and single outputs and a
        // run longer than one pass. Every third run goes through the four channels, as a
        // voice does when it leaves the single-voice render for a while, after the ring is
        // restored.
        DecimatorRing<ringLength> whole, ring;
        whole.clear();
        ring.clear();
        DecimatorCentreHistory<length> history;
        constexpr float left = 0.6f, right = 0.8f, mono = 0.7f;

        std::vector<DecimatorFrame> in (2 * 80);
        std::vector<DecimatorFrame> expected (80), got4 (80);
        std::vector<float> centre (2 * 80), got (80);
        int n = 0, run = 0;
        for (const auto count : { 1, 5, 8, 13, 32, 3, 80, 12, 9, 32, 7 })
        {
            for (int k = 0; k < 2 * count; ++k, ++n)
            {
                const auto c = (float) std::sin (0.37 * n) * 0.8f;
                in[(size_t) k].ch = { 0.0f + left * c, 0.0f + right * c, 0.0f + mono * c, c };
                centre[(size_t) k] = c;
            }

            fourWide (whole, in.data(), count, expected.data());
            if (++run % 3 == 0)
            {
                Decimator::restoreRing (history, ring, left, right, mono);
                fourWide (ring, in.data(), count, got4.data());
                for (int j = 0; j < count; ++j)
                    got[(size_t) j] = got4[(size_t) j].ch[3];
            }
            else
            {
                centreOnly (history, ring, centre.data(), count, got.data());
                EXPECT_TRUE (history.ahead);
            }

            // The centre alone may fuse its products into its sums: within -100 dB of the
            // signal's peak (0.8) of the four-channel outputs.
            for (int j = 0; j < count; ++j)
                ASSERT_NEAR (got[(size_t) j], expected[(size_t) j].ch[3], 1.0e-5f * 0.8f)
                    << length << " taps, run of " << count << ", output " << j;
        }

        // Restored, the ring holds the same newest frames as the one that saw every frame.
        Decimator::restoreRing (history, ring, left, right, mono);
        EXPECT_FALSE (history.ahead);
        for (int d = 0; d < length - 2; ++d)
            ASSERT_EQ (std::memcmp (&ring.newest()[-d], &whole.newest()[-d], sizeof (DecimatorFrame)), 0) << length << " " << d;
    }
}

TEST (Decimator, CentreChannelAloneMatchesTheFourChannelStage)
{
    checkCentreAlone<23, 32> (Decimator::decimate2xShortBlock, Decimator::decimate2xShortCentre);
    checkCentreAlone<95, 128> (Decimator::decimate2xLongBlock, Decimator::decimate2xLongCentre);
}

} // namespace decimatorTest
