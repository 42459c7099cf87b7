#include "FxUnitSignals.h"
#include "support/ProcessorInternals.h"

#include "engine/tables/TempoTables.h"
#include "fx/FxParamId.h"
#include "fx/units/FxDelay.h"
#include "plugin/TavrinAudioProcessor.h"

#include <gtest/gtest.h>

namespace fxDelayTest
{

using namespace FxUnitSignals;

namespace
{
    constexpr int delayType = 7;
    constexpr int settle = 40000; // lets the time glide from its start value to the target

    Fx::DelayParams echoes (int mode, float timeLms, float timeRms, float feedback)
    {
        Fx::DelayParams p;
        p.mode = mode;
        p.timeLms = timeLms;
        p.timeRms = timeRms;
        p.feedback = feedback;
        p.freqHz = 1000.0f;
        p.q = 1.0f; // the widest band, so an impulse stays short
        p.spread = 1.0f;
        p.mix = 1.0f;
        return p;
    }

    void run (FxDelay& delay, Stereo& s, const Fx::DelayParams& p)
    {
        delay.process (s.left.data(), s.right.data(), s.size(), p);
    }

    /** A prepared delay that has already glided to the times of `p`. */
    void prepareSettled (FxDelay& delay, const Fx::DelayParams& p)
    {
        delay.prepare (rate);
        Stereo silence (settle);
        run (delay, silence, p);
    }

    int loudestIndex (const std::vector<float>& x)
    {
        int best = 0;
        for (int i = 1; i < (int) x.size(); ++i)
            if (std::abs (x[(size_t) i]) > std::abs (x[(size_t) best]))
                best = i;
        return best;
    }
}

TEST (FxDelay, QuarterNoteAt120BpmEchoesAfter500Ms)
{
    TavrinAudioProcessor processor;
    const auto set = [&processor] (const char* suffix, float value)
    {
        auto* parameter = processor.apvts.getParameter (Fx::paramId (delayType, suffix, 0, 0));
        ASSERT_NE (parameter, nullptr) << suffix;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };

    set ("Sync", 1.0f);
    set ("Div", (float) syncDivisionNames().indexOf ("1/4"));
    set ("Mix", 1.0f);
    set ("Feedback", 0.0f);
    set ("Q", 1.0f);

    Fx::Params params;
    ProcessorInternals::fxParamRefs (processor)[0].snapshot (params, &processor, false, 120.0, 261.63f, 0);
    ASSERT_NEAR (params.dly.timeLms, 500.0f, 1e-3f);

    FxDelay delay;
    prepareSettled (delay, params.dly);

    Stereo s (30000);
    s.left[0] = s.right[0] = 1.0f;
    run (delay, s, params.dly);

    s.left[0] = 0.0f;
    EXPECT_NEAR (loudestIndex (s.left), 24000, 1);
}

TEST (FxDelay, TimeChangeGlidesLikeTape)
{
    FxDelay delay;
    prepareSettled (delay, echoes (0, 100.0f, 100.0f, 0.0f));
    ASSERT_NEAR (delay.getCurrentDelaySamples (0), 4800.0, 0.01);

    Stereo silence (2000);
    run (delay, silence, echoes (0, 400.0f, 400.0f, 0.0f));

    const auto travelled = (delay.getCurrentDelaySamples (0) - 4800.0) / (19200.0 - 4800.0);
    EXPECT_NEAR (travelled, 1.0 - std::exp (-1.0), 0.01);
    EXPECT_EQ (delay.getCurrentDelaySamples (0), delay.getCurrentDelaySamples (1));

    // Times outside 1 ms .. 4 s are held at 1 sample and 4 s.
    Stereo longSilence (60000);
    run (delay, longSilence, echoes (0, 0.001f, 9000.0f, 0.0f));
    EXPECT_NEAR (delay.getCurrentDelaySamples (0), 1.0, 0.01);
    run (delay, longSilence, echoes (0, 0.001f, 9000.0f, 0.0f));
    run (delay, longSilence, echoes (0, 0.001f, 9000.0f, 0.0f));
    EXPECT_NEAR (delay.getCurrentDelaySamples (1), 4.0 * rate, 1.0);
}

TEST (FxDelay, ModesRouteTheirEchoes)
{
    // An impulse on the left input only; left line 100 ms, right line 150 ms, spread 1 (no
    // crossfeed at the outputs). Each check is a window after an echo time and whether the
    // left and right outputs sound in it.
    struct Window
    {
        int start;
        bool left, right;
    };

    struct Case
    {
        const char* name;
        int mode;
        std::vector<Window> windows;
    };

    const Case cases[] {
        { "Normal", 0, { { 4800, true, false }, { 9600, true, false }, { 7200, false, false } } },
        { "Ping-Pong", 1, { { 4800, true, false }, { 12000, false, true }, { 16800, true, false }, { 9600, false, false } } },
        { "Mono", 2, { { 4800, true, true }, { 9600, true, true }, { 7200, false, false } } },
        { "Tap > Delay", 3, { { 4800, true, true }, { 12000, true, true }, { 19200, true, true }, { 9600, false, false } } },
    };

    for (const auto& c : cases)
    {
        const auto p = echoes (c.mode, 100.0f, 150.0f, 0.5f);
        FxDelay delay;
        prepareSettled (delay, p);

        Stereo s (24000);
        s.left[0] = 1.0f;
        run (delay, s, p);
        s.left[0] = 0.0f;

        for (const auto& w : c.windows)
        {
            const auto l = energy (s.left, w.start - 20, w.start + 1000);
            const auto r = energy (s.right, w.start - 20, w.start + 1000);
            EXPECT_EQ (l > 1e-3, w.left) << c.name << " left at " << w.start << ": " << l;
            EXPECT_EQ (r > 1e-3, w.right) << c.name << " right at " << w.start << ": " << r;
            EXPECT_TRUE ((l > 1e-3 || l < 1e-8) && (r > 1e-3 || r < 1e-8)) << c.name << " at " << w.start;
        }
    }
}

TEST (FxDelay, SpreadHalfSendsEachLineToBothSides)
{
    auto p = echoes (1, 100.0f, 100.0f, 0.0f);
    p.spread = 0.0f;
    FxDelay delay;
    prepareSettled (delay, p);

    Stereo s (6000);
    s.left[0] = 1.0f;
    run (delay, s, p);

    const auto l = energy (s.left, 4780, 5800);
    const auto r = energy (s.right, 4780, 5800);
    EXPECT_GT (l, 1e-3);
    EXPECT_NEAR (l / r, 1.0, 1e-6);
}

TEST (FxDelay, DuckingSilencesEchoesUnderAFullScaleSignal)
{
    auto p = echoes (0, 50.0f, 50.0f, 0.9f);
    p.duck = 1.0f;
    FxDelay delay;
    prepareSettled (delay, p);

    // While a full-scale tone plays, the output is the tone itself.
    const auto tone = stereoSine (200.0, 48000, 1.0f);
    auto s = tone;
    run (delay, s, p);

    auto largestDifference = 0.0f;
    for (int i = 0; i < s.size(); ++i)
        largestDifference = juce::jmax (largestDifference, std::abs (s.left[(size_t) i] - tone.left[(size_t) i]));
    EXPECT_LT (largestDifference, 1e-6f);

    // Once it stops, the echoes come back as the envelope releases (250 ms).
    Stereo tail (48000);
    run (delay, tail, p);
    EXPECT_LT (energy (tail.left, 0, 4800), 1e-6);
    EXPECT_GT (energy (tail.left, 24000, 48000), 1.0);
}

TEST (FxDelay, ModulationSwingsTheDelayByFourMilliseconds)
{
    // Wow and flutter move the echo of an impulse by up to 4 ms (192 samples); without
    // them every echo arrives at the same time.
    for (const auto mod : { 0.0f, 1.0f })
    {
        auto p = echoes (0, 200.0f, 200.0f, 0.0f);
        p.mod = mod;
        FxDelay delay;
        prepareSettled (delay, p);

        // An impulse every second shows where the delay sits at that moment.
        std::vector<int> arrivals;
        for (int second = 0; second < 3; ++second)
        {
            Stereo s (48000);
            s.left[0] = 1.0f;
            run (delay, s, p);
            s.left[0] = 0.0f;
            arrivals.push_back (loudestIndex (s.left));
        }

        const auto [lo, hi] = std::minmax_element (arrivals.begin(), arrivals.end());
        if (mod == 0.0f)
            EXPECT_EQ (*hi - *lo, 0);
        else
            EXPECT_GT (*hi - *lo, 10);

        for (auto a : arrivals)
            EXPECT_NEAR (a, 9600, 192 + 30) << "mod " << mod;
    }
}

} // namespace fxDelayTest
