/*
 * Renders five fixed oscillator patches at quality factors 1, 2 and 4 and checks each run against
 * stored figures. renderPatch builds a new Rig per run, sets the patch's parameters, fixes the
 * start phases and pulls 4000 samples one at a time from the oscillator bank, folding them into a
 * Figures value. The test walks patches and factors in nested loops and matches results to stored
 * rows by position alone.
 */
#include "OscTestRig.h"
#include "VoiceModulationAccess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace oscRenderGoldenTest
{

// Fixed oscillator patches compared with figures captured from the plain per-sample render:
// a faster render must give the same samples, to float rounding. Set
// TAVRIN_PRINT_OSC_GOLDEN=1 to print fresh figures.

using namespace OscTest;

namespace
{
    struct Figures
    {
        // The first two sums take both channels. sumSteps adds the absolute change between
        // successive left samples, and the probes are left samples too.
        double sum, sumSquares, sumSteps;
        float probes[4];
    };

    enum class Patch { plain, unison7Warped, fmInput, fmWarpSpread, unison16Frames };

    Figures renderPatch (Patch patch, int factor)
    {
        Rig rig;
        VoiceModulationAccess::glidePitch (rig.voice->modulation) = 45.0f;
        rig.engine.oversampling = factor;
        auto& o = rig.osc();

        if (patch == Patch::unison7Warped || patch == Patch::fmWarpSpread)
        {
            set (o.uniVoices, 7.0f);
            set (o.uniWTPos, 0.3f);
            set (o.warp1Mode, patch == Patch::unison7Warped ? 3.0f : 39.0f); // bend up, or FM from B
            set (o.warp1Amt, 0.4f);
            set (o.warp2Mode, patch == Patch::unison7Warped ? 28.0f : 27.0f); // tube, or odd/even
            set (o.warp2Amt, 0.6f);
            set (o.uniWarp1, patch == Patch::fmWarpSpread ? 0.5f : 0.0f);
        }

        // Sixteen voices spread over a table of four frames, most of them between two frames,
        // with a spread bend: every voice reads its own level and frames.
        std::unique_ptr<Wavetable> frames;
        if (patch == Patch::unison16Frames)
        {
            std::vector<std::vector<float>> data (4, std::vector<float> (Wavetable::frameSize));
            for (size_t f = 0; f < data.size(); ++f)
                for (size_t j = 0; j < data[f].size(); ++j)
                {
                    const auto ph = (double) j / (double) Wavetable::frameSize;
                    const auto sine = std::sin (2.0 * juce::MathConstants<double>::pi * ph);
                    data[f][j] = (float) ((1.0 - (double) f / 3.0) * (1.0 - 2.0 * ph) + (double) f / 3.0 * sine * sine * sine);
                }
            // The engine gets only a raw pointer, so the owner is declared outside this block to
            // keep the table alive through the render.
            frames = std::make_unique<Wavetable> ("frames", data, false);
            rig.engine.userTables[0] = frames.get();
            set (o.uniVoices, 16.0f);
            set (o.pos, 0.45f);
            set (o.uniWTPos, 0.5f);
            set (o.warp1Mode, 3.0f); // bend up
            set (o.warp1Amt, 0.4f);
            set (o.uniWarp1, 0.5f);
        }

        // Held for the whole render: the loop calls rig.setup() again but keeps reading s, so it
        // relies on each set-up refreshing the same object.
        const auto& s = rig.setup();
        rig.restart();
        // Known, spread start phases, the fractional part of 0.37k: voice 3 starts at 1.11 - 1 =
        // 0.11.
        for (size_t k = 0; k < 16; ++k)
            rig.voice->oscBank.oscillator (0).phase[k] = 0.37 * (double) k - std::floor (0.37 * (double) k);

        Figures f {};
        int n = 0;
        float previous = 0.0f;
        constexpr int length = 4000;
        for (int i = 0; i < length; ++i)
        {
            // Tested before the set-up below, so the new values go in at the first multiple of
            // maxSubBlock from 1500 on.
            if (i == 1500)
            {
                set (o.warp1Amt, 0.9f); // the amount smoother moves
                set (o.pos, 0.2f);
            }
            if (i % SynthVoice::maxSubBlock == 0)
                rig.setup();

            // Oscillator B's output stands in for the FM warp source.
            rig.voice->oscBank.oscillator (1).lastOutput = (float) std::sin (0.011 * i);
            const auto fm = patch == Patch::fmInput ? 0.4f * (float) std::sin (0.023 * i) : 0.0f;
            float l = 0.0f, r = 0.0f;
            rig.voice->oscBank.renderOscillatorSample (0, s, fm, l, r);

            f.sum += l + r;
            f.sumSquares += (double) l * l + (double) r * r;
            f.sumSteps += std::abs (l - previous);
            previous = l;
            // Four indices for the four probes; another one would write past the array.
            if (i == 100 || i == 1000 || i == 2000 || i == 3999)
                f.probes[n++] = l;
        }
        return f;
    }
}

TEST (OscRenderGolden, FixedPatchesRenderAsBefore)
{
    // Unison7Warped at factor 2 reads row 1 * 3 + 1 = 4; a patch or factor added in between shifts
    // the rows after it.
    const Figures expected[] = {
#include "OscRenderGoldenFigures.inc"
    };

    // Being set is enough, whatever the value; a printing run then skips every comparison.
    const auto print = std::getenv ("TAVRIN_PRINT_OSC_GOLDEN") != nullptr;
    size_t i = 0;
    for (const auto patch : { Patch::plain, Patch::unison7Warped, Patch::fmInput, Patch::fmWarpSpread, Patch::unison16Frames })
    {
        for (const auto factor : { 1, 2, 4 })
        {
            const auto f = renderPatch (patch, factor);
            if (print)
            {
                // 17 digits for a double and 9 for a float read back as the same value.
                std::printf ("    { %.17g, %.17g, %.17g, { %.9gf, %.9gf, %.9gf, %.9gf } }, // patch %d, quality factor %d\n", f.sum, f.sumSquares,
                             f.sumSteps, (double) f.probes[0], (double) f.probes[1], (double) f.probes[2], (double) f.probes[3], (int) patch, factor);
                continue;
            }

            ASSERT_LT (i, std::size (expected));
            const auto& e = expected[i++];
            const auto tolerance = [] (double x) { return 1.0e-6 * std::abs (x) + 1.0e-7; };
            SCOPED_TRACE (testing::Message() << "patch " << (int) patch << " factor " << factor);
            // Keeps a silent render from passing against silent figures.
            EXPECT_GT (f.sumSquares, 1.0);
            EXPECT_NEAR (f.sumSquares, e.sumSquares, tolerance (e.sumSquares));
            // Positive and negative samples cancel, so the sum's own size is no scale for its
            // error. The bound uses the largest sum that 8000 values (4000 per channel) of this
            // energy could reach: sumSquares 2000 gives sqrt (16000000) = 4000, so about 0.004.
            EXPECT_NEAR (f.sum, e.sum, 1.0e-6 * std::sqrt (e.sumSquares * 8000.0) + 1.0e-7);
            EXPECT_NEAR (f.sumSteps, e.sumSteps, tolerance (e.sumSteps));
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR (f.probes[k], e.probes[k], 1.0e-6f * juce::jmax (1.0f, std::abs (e.probes[k]))) << "probe " << k;
        }
    }
}

} // namespace oscRenderGoldenTest
