/*
 * Checks that rendering an oscillator's warps gives a 256-frame user table that sweeps the warp
 * amount from 0 to 1, with the position parameter taking over the amount. The tests set parameters
 * by id on a new processor, call renderWarpsToTable, then read back the table, its name and the
 * parameters. An empty string means success, other text is a refusal. Oscillator indices count
 * from 0 but parameter ids from 1, so "osc1" is index 0.
 */
#include "content/UserTable.h"
#include "engine/tables/WarpModes.h"
#include "engine/tables/WavetableNames.h"
#include "plugin/TavrinAudioProcessor.h"
#include "params/ParamIds.h"
#include "plugin/content/OscContentState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace warpBakeTest
{

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    float raw (TavrinAudioProcessor& p, const juce::String& id)
    {
        return p.apvts.getRawParameterValue (id)->load();
    }

    // The host setter takes a value normalised to 0..1, so the plain value is converted first; raw
    // reads plain values back.
    void setRaw (TavrinAudioProcessor& p, const juce::String& id, float plain)
    {
        auto* parameter = p.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    /** count frames; frame f is a sine of f + 1 cycles. */
    std::vector<std::vector<float>> harmonicFrames (int count)
    {
        std::vector<std::vector<float>> frames ((size_t) count, std::vector<float> (2048));
        for (int f = 0; f < count; ++f)
            for (int i = 0; i < 2048; ++i)
                frames[(size_t) f][(size_t) i] = (float) std::sin (twoPi * (f + 1) * i / 2048.0);
        return frames;
    }

    /** Rising zero crossings of a frame read as a loop: its number of cycles. */
    int cyclesIn (const std::vector<float>& frame)
    {
        // The index wraps, so sample 0 is compared with the last sample. A one-cycle sine starts
        // at 0 after a negative last sample, and that crossing is the one counted.
        int count = 0;
        for (size_t i = 0; i < frame.size(); ++i)
            if (frame[(i + frame.size() - 1) % frame.size()] < 0.0f && frame[i] >= 0.0f)
                ++count;
        return count;
    }

    /** The amplitude of harmonic h of a frame. */
    double harmonic (const std::vector<float>& frame, int h)
    {
        // Correlating with both cosine and sine makes the result independent of phase. A unit sine
        // at h sums to 1024 over 2048 samples, and 2 * 1024 / 2048 gives 1.
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < frame.size(); ++i)
        {
            re += frame[i] * std::cos (twoPi * h * (double) i / (double) frame.size());
            im += frame[i] * std::sin (twoPi * h * (double) i / (double) frame.size());
        }
        return 2.0 * std::sqrt (re * re + im * im) / (double) frame.size();
    }
}

TEST (WarpBake, RefusalsNameTheOscillatorAndChangeNothing)
{
    struct Case { int osc; float type; int warp1, warp2; const char* expected; };
    // The first two cases carry a warp, so the type alone causes the refusal. The third has type 0
    // and both modes 0, so it gets as far as the missing warp.
    const Case cases[] = {
        { 1, 1, WarpMode::sync, 0, "Osc B is not a wavetable oscillator." },
        { 0, 4, 0, WarpMode::hardClip, "Osc A is not a wavetable oscillator." },
        { 2, 0, 0, 0, "Osc C has no warp to render." },
    };

    for (const auto& c : cases)
    {
        TavrinAudioProcessor p;
        setRaw (p, oscId (c.osc, "Type"), c.type);
        setRaw (p, oscId (c.osc, "Table"), 5);
        setRaw (p, oscId (c.osc, "Warp1Mode"), (float) c.warp1);
        setRaw (p, oscId (c.osc, "Warp2Mode"), (float) c.warp2);
        setRaw (p, oscId (c.osc, "Pos"), 0.25f);

        EXPECT_EQ (p.renderWarpsToTable (c.osc), c.expected);
        EXPECT_EQ (p.oscillatorContent().getUserTable (c.osc), nullptr) << c.expected;
        EXPECT_EQ (raw (p, oscId (c.osc, "Table")), 5.0f) << c.expected;
        EXPECT_EQ (raw (p, oscId (c.osc, "Warp1Mode")), (float) c.warp1) << c.expected;
        EXPECT_EQ (raw (p, oscId (c.osc, "Warp2Mode")), (float) c.warp2) << c.expected;
        EXPECT_FLOAT_EQ (raw (p, oscId (c.osc, "Pos")), 0.25f) << c.expected;
    }
}

TEST (WarpBake, WarpTwoAloneNamesTheTableAndBecomesThePosition)
{
    TavrinAudioProcessor p;
    setRaw (p, "osc1Type", 0);
    setRaw (p, "osc1Table", 3);
    setRaw (p, "osc1Warp2Mode", (float) WarpMode::hardClip);
    setRaw (p, "osc1Warp2Amt", 0.3f);
    // Read before the render, which replaces the name.
    const auto oldName = p.oscillatorContent().getTableName (0);

    ASSERT_EQ (p.renderWarpsToTable (0), "");

    EXPECT_EQ (p.oscillatorContent().getTableName (0), oldName + " (Hard Clip warp)");
    EXPECT_EQ (p.oscillatorContent().getTableFrameCount (0), 256);
    // Factory tables take the indices 0 to numFactoryWavetables - 1; the one after them selects
    // the user table.
    EXPECT_EQ (raw (p, "osc1Table"), (float) numFactoryWavetables);
    // Both modes go back to 0: the table already holds the warp, and a mode left on would apply it
    // twice.
    EXPECT_EQ (raw (p, "osc1Warp1Mode"), 0.0f);
    EXPECT_EQ (raw (p, "osc1Warp2Mode"), 0.0f);
    EXPECT_NEAR (raw (p, "osc1Pos"), 0.3f, 1.0e-6f);
}

TEST (WarpBake, FramesSweepTheAmountFromTheFrameAtThePosition)
{
    TavrinAudioProcessor p;
    setRaw (p, "osc1Type", 0);
    p.oscillatorContent().installUserTable (0, harmonicFrames (64), "Harmonics", false);
    setRaw (p, "osc1Pos", 0.5f);  // frame round (31.5) = 32: 33 cycles
    setRaw (p, "osc1Warp1Mode", (float) WarpMode::sync);
    // The amount does not limit the sweep, which still runs from 0 to 1; it turns into the new
    // position.
    setRaw (p, "osc1Warp1Amt", 0.8f);

    ASSERT_EQ (p.renderWarpsToTable (0), "");
    EXPECT_EQ (p.oscillatorContent().getTableName (0), "Harmonics (Sync warp)");

    const auto frames = p.oscillatorContent().getTableFrames (0);
    ASSERT_EQ (frames.size(), 256u);
    EXPECT_EQ (cyclesIn (frames[0]), 33) << "amount 0: the frame as it was";
    EXPECT_EQ (cyclesIn (frames[255]), 8 * 33) << "amount 1: sync at 8 times the phase";
    EXPECT_NEAR (raw (p, "osc1Pos"), 0.8f, 1.0e-6f);
}

TEST (WarpBake, OtherOscillatorsFrameIsTakenAtThisPosition)
{
    // Osc A plays one cycle of a sine; Osc B's table has 64 harmonic frames. Ring
    // modulation by B's frame 32 (33 cycles) at amount 1 gives harmonics 32 and 34 only.
    TavrinAudioProcessor p;
    setRaw (p, "osc1Type", 0);
    p.oscillatorContent().installUserTable (0, harmonicFrames (1), "Sine", false);
    p.oscillatorContent().installUserTable (1, harmonicFrames (64), "Harmonics", false);
    setRaw (p, "osc1Pos", 0.5f);
    // B's own position points at its one-cycle frame. Using that frame would give a constant and
    // harmonic 2 instead of 32 and 34.
    setRaw (p, "osc2Pos", 0.0f);
    setRaw (p, "osc1Warp1Mode", (float) WarpMode::rmOtherOsc);

    ASSERT_EQ (p.renderWarpsToTable (0), "");

    const auto frames = p.oscillatorContent().getTableFrames (0);
    ASSERT_EQ (frames.size(), 256u);
    // sin(a) * sin(33a) is half of cos(32a) minus half of cos(34a), so each sideband is expected
    // near 0.5, above the 0.3 limit.
    EXPECT_GT (harmonic (frames[255], 34), 0.3);
    EXPECT_GT (harmonic (frames[255], 32), 0.3);
    EXPECT_LT (harmonic (frames[255], 33), 0.01);
    EXPECT_LT (harmonic (frames[255], 1), 0.01);
    EXPECT_GT (harmonic (frames[0], 1), 0.9) << "amount 0 leaves the sine alone";
}

TEST (WarpBake, StatefulWarpsStartTheFrameSettled)
{
    // A one-pole low-pass over one cycle of a cosine: rendered from a fresh state the
    // frame would start near 0 and jump at the loop point; settled it loops smoothly.
    TavrinAudioProcessor p;
    setRaw (p, "osc1Type", 0);
    std::vector<std::vector<float>> cosine (1, std::vector<float> (2048));
    for (int i = 0; i < 2048; ++i)
        cosine[0][(size_t) i] = (float) std::cos (twoPi * i / 2048.0);
    p.oscillatorContent().installUserTable (0, cosine, "Cosine", false);
    setRaw (p, "osc1Warp1Mode", (float) WarpMode::lowPass);

    ASSERT_EQ (p.renderWarpsToTable (0), "");

    const auto frames = p.oscillatorContent().getTableFrames (0);
    // Samples 2047 and 0 are neighbours in the loop. One step of a unit cosine is at most about
    // 0.003, so 0.02 passes a smooth loop but not a jump from a fresh state.
    for (const auto j : { 64, 128, 200 })
        EXPECT_LT (std::abs (frames[(size_t) j][0] - frames[(size_t) j][2047]), 0.02f) << "frame " << j;
}

} // namespace warpBakeTest
