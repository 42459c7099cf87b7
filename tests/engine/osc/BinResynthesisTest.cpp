/*
 * Compares BinResynthesis::advance with a plain reference that advances each bin's phase, wraps it
 * and adds the bin to one or two spectra. Both start from copies of the same random data, so
 * phases, spectra and the returned flag can be matched bin by bin. Separate tests bound the error
 * of the sine and cosine approximation and cover silent bins and a frequency that is not finite.
 */
#include "engine/osc/BinResynthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace binResynthesisTest
{

namespace
{
    // One bin more than the last one processed, so the comparisons also notice a write beyond the
    // range.
    constexpr int bins = BinResynthesis::lastBin + 2;
    constexpr double twoPi = 6.283185307179586;

    /** The bins' phase step written plainly, with the library's sine and cosine. */
    bool reference (const BinResynthesis::Settings& s, const std::vector<float>& amp, const std::vector<float>& ampFreq,
                    std::vector<float>& phase, std::vector<float>& reA, std::vector<float>& imA,
                    std::vector<float>* reB, std::vector<float>* imB)
    {
        constexpr auto tau = (float) twoPi;
        auto wrote = false;
        for (int k = BinResynthesis::firstBin; k <= BinResynthesis::lastBin; ++k)
        {
            const auto a = amp[(size_t) k];
            // Written as a negated test so that a NaN magnitude is skipped too; it also keeps the
            // division below away from zero. A skipped bin keeps its phase.
            if (! (a > 0.0f))
                continue;

            // The frequency is stored multiplied by the magnitude, so dividing gives it back in
            // bins. With a phase step of pi / 2 per bin, a frequency of 5 bins advances the phase
            // by 2.5 pi, which wraps to 0.5 pi.
            auto phi = phase[(size_t) k] + (ampFreq[(size_t) k] / a) * s.hopPhasePerBin;
            // The integer factor runs through 0, 2, -1, 1, -2 for bins 1 to 5 and then repeats,
            // each unit being a quarter turn at full twist.
            if (s.phaseTwist > 0.0f)
                phi += (float) ((7 * k) % 5 - 2) * s.phaseTwist * (float) (twoPi / 4.0);
            // Rounding down brings negative phases into the range as well: -0.1 becomes 2 pi -
            // 0.1.
            phi -= std::floor (phi / tau) * tau;
            // This has to follow the wrap, where an infinite phase turns into infinity minus
            // infinity, which is NaN. Resetting it keeps the bad value from carrying over to later
            // hops.
            if (! std::isfinite (phi))
                phi = 0.0f;
            // The scaled phase is also the one stored, so the next hop starts from it; at full
            // robotize it is 0 on each hop.
            if (s.robotize > 0.0f)
                phi *= 1.0f - s.robotize;
            phase[(size_t) k] = phi;

            const auto x = a * std::cos (phi), y = a * std::sin (phi);
            reA[(size_t) k] += s.gainA * x;
            imA[(size_t) k] += s.gainA * y;
            if (reB != nullptr)
            {
                (*reB)[(size_t) k] += s.gainB * x;
                (*imB)[(size_t) k] += s.gainB * y;
            }
            wrote = true;
        }
        return wrote;
    }
}

TEST (BinResynthesis, SineAndCosineHoldAcrossTheWrappedRange)
{
    // Wrapped phases lie in 0 .. 2 pi, give or take a rounding step at either end.
    double worst = 0.0;
    // Covers one percent of a turn beyond both ends, about -0.063 to 6.346.
    for (int i = -1000; i <= 101000; ++i)
    {
        const auto phi = (float) (twoPi * i / 100000.0);
        float s, c;
        BinResynthesis::sinCos (phi, s, c);
        // The library is given the already rounded float, so rounding of the phase itself does not
        // count as an error.
        worst = std::max ({ worst, std::abs (s - std::sin ((double) phi)), std::abs (c - std::cos ((double) phi)) });
    }
    EXPECT_LT (worst, 6e-7);
}

TEST (BinResynthesis, MatchesThePlainStepForEverySetting)
{
    struct Case { const char* name; float twist, robotize, gainA, gainB; bool two; };
    const Case cases[] = {
        { "one spectrum", 0.0f, 0.0f, 1.0f, 0.0f, false },
        { "two spectra", 0.0f, 0.0f, 0.8f, 0.3f, true },
        { "phase twist", 0.7f, 0.0f, 1.0f, 0.0f, false },
        { "robotize", 0.0f, 0.4f, 0.5f, 0.9f, true },
        { "full robotize", 0.0f, 1.0f, 1.0f, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        // Seeded anew for each case, so the cases differ in their settings and not in their data.
        std::mt19937 generator (7);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        std::vector<float> amp (bins), ampFreq (bins), phase (bins);
        for (int k = 0; k < bins; ++k)
        {
            // Every third bin silent; the others a magnitude-weighted frequency near the bin.
            amp[(size_t) k] = k % 3 == 0 ? 0.0f : unit (generator);
            ampFreq[(size_t) k] = amp[(size_t) k] * ((float) k + unit (generator) - 0.5f);
            phase[(size_t) k] = (float) twoPi * unit (generator);
        }

        BinResynthesis::Settings s;
        s.hopPhasePerBin = (float) (twoPi * 512.0 / 2048.0);
        s.phaseTwist = c.twist;
        s.robotize = c.robotize;
        s.gainA = c.gainA;
        s.gainB = c.gainB;

        auto expectedPhase = phase;
        // The first spectrum starts at non-zero values, so overwriting it instead of adding to it
        // would fail.
        std::vector<float> reA (bins, 0.1f), imA (bins, -0.1f), reB (bins), imB (bins);
        auto eReA = reA, eImA = imA, eReB = reB, eImB = imB;

        const auto wrote = BinResynthesis::advance (s, amp.data(), ampFreq.data(), phase.data(), reA.data(), imA.data(),
                                                    c.two ? reB.data() : nullptr, c.two ? imB.data() : nullptr);
        const auto expectedWrote = reference (s, amp, ampFreq, expectedPhase, eReA, eImA, c.two ? &eReB : nullptr,
                                              c.two ? &eImB : nullptr);
        EXPECT_EQ (wrote, expectedWrote) << c.name;

        // The second spectrum is compared even when it was passed as null; it must then still be
        // all zeros.
        for (size_t k = 0; k < (size_t) bins; ++k)
        {
            ASSERT_NEAR (phase[k], expectedPhase[k], 1e-5f) << c.name << " bin " << k;
            ASSERT_NEAR (reA[k], eReA[k], 1e-6f) << c.name << " bin " << k;
            ASSERT_NEAR (imA[k], eImA[k], 1e-6f) << c.name << " bin " << k;
            ASSERT_NEAR (reB[k], eReB[k], 1e-6f) << c.name << " bin " << k;
            ASSERT_NEAR (imB[k], eImB[k], 1e-6f) << c.name << " bin " << k;
        }
    }
}

TEST (BinResynthesis, SilentFramesWriteNothingAndBadPhasesReset)
{
    std::vector<float> amp (bins), ampFreq (bins), phase (bins, 1.0f), re (bins), im (bins);
    BinResynthesis::Settings s;
    s.hopPhasePerBin = 0.25f;
    EXPECT_FALSE (BinResynthesis::advance (s, amp.data(), ampFreq.data(), phase.data(), re.data(), im.data(), nullptr, nullptr));
    for (size_t k = 0; k < (size_t) bins; ++k)
    {
        EXPECT_EQ (phase[k], 1.0f);
        EXPECT_EQ (re[k], 0.0f);
        EXPECT_EQ (im[k], 0.0f);
    }

    // A frequency that is not finite leaves the bin at phase 0, adding its magnitude as is.
    amp[10] = 0.5f;
    // Infinity divided by 0.5 stays infinite and ends in the reset to phase 0, where the cosine is
    // 1 and the sine 0. The spectra are still zero from the silent call.
    ampFreq[10] = std::numeric_limits<float>::infinity();
    EXPECT_TRUE (BinResynthesis::advance (s, amp.data(), ampFreq.data(), phase.data(), re.data(), im.data(), nullptr, nullptr));
    EXPECT_EQ (phase[10], 0.0f);
    EXPECT_NEAR (re[10], 0.5f, 1e-6f);
    EXPECT_NEAR (im[10], 0.0f, 1e-6f);
}

} // namespace binResynthesisTest
