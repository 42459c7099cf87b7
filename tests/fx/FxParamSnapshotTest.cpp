/*
 * Checks how the host parameters of a rack become the plain values the effects run on. Tests set
 * parameters by id on a real processor, then have one instance's parameter references fill an
 * Fx::Params. On the way, tempo-synced settings become times and rates, limits and rules between
 * parameters apply, and modulation is added on request. All tests share the processor, so each
 * must leave it as it found it.
 */
#include "engine/EngineMonitor.h"
#include "fx/FxParamId.h"
#include "fx/FxParams.h"
#include "plugin/mod/ModMatrixState.h"
#include "support/ProcessorInternals.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"

#include <gtest/gtest.h>

namespace fxParamSnapshotTest
{

namespace
{
    /** One processor shared by the snapshot tests: building it is the expensive part. */
    class FxParamSnapshot : public testing::Test
    {
    protected:
        static void SetUpTestSuite() { processor = std::make_unique<TavrinAudioProcessor>(); }
        static void TearDownTestSuite() { processor.reset(); }

        void TearDown() override
        {
            // Parameter values would otherwise carry over into the next test. The
            // destinationValues are not reset here, so a test that writes them has to zero them
            // itself.
            for (auto* parameter : processor->getParameters())
                parameter->setValueNotifyingHost (parameter->getDefaultValue());
            processor->getEngineMonitor().modulationActive = false;
        }

        /** Sets an effect parameter of rack 0 to a plain value. */
        static void set (int type, const char* suffix, float value, int instance = 0)
        {
            auto* parameter = processor->apvts.getParameter (Fx::paramId (type, suffix, 0, instance));
            // A fatal assertion only leaves this helper; the calling test fails but runs on.
            ASSERT_NE (parameter, nullptr) << suffix;
            // Hosts deal in values from 0 to 1, so the plain value goes through the parameter's
            // own range first.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        // Reads the current parameters of one instance. The 300 Hz and the count of 17 are passed
        // through as key-tracking frequency and note-on count, and modulation stays out unless
        // asked for.
        static Fx::Params snapshot (double bpm, int instance = 0, bool modulated = false)
        {
            Fx::Params p;
            ProcessorInternals::fxParamRefs (*processor)[(size_t) instance].snapshot (p, processor.get(), modulated, bpm, 300.0f, 17);
            return p;
        }

        static inline std::unique_ptr<TavrinAudioProcessor> processor;
    };

    constexpr int chorus = Fx::index (FxType::chorus), delay = Fx::index (FxType::delay), bode = Fx::index (FxType::bode),
                  lowMidHigh = Fx::index (FxType::splitterLowMidHigh), convolve = Fx::index (FxType::convolve);
    // These index the same list of names as the beat format. The delay's Div and DivR have a list
    // of their own, where "1/16" is 7 instead of 22.
    constexpr float quarterNote = 16.0f, sixteenth = 22.0f, dottedEightBars = 0.0f; // note-division indexes
}

TEST_F (FxParamSnapshot, TemposBelowTwentyCountAsTwenty)
{
    set (chorus, "Bpm", 1.0f);
    set (chorus, "Beat", quarterNote);
    set (delay, "Sync", 1.0f);
    set (delay, "Div", 7.0f); // "1/16", a quarter beat

    EXPECT_NEAR (snapshot (120.0).chor.rateHz, 2.0f, 1e-5f);
    // 20 BPM is 20 / 60 = 1/3 beat per second, so a quarter-note cycle runs at 1/3 Hz.
    EXPECT_NEAR (snapshot (5.0).chor.rateHz, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR (snapshot (0.0).chor.rateHz, 1.0f / 3.0f, 1e-5f);
    // A beat at 20 BPM lasts 3000 ms, and a quarter of it 750 ms.
    EXPECT_NEAR (snapshot (-50.0).dly.timeLms, 750.0f, 1e-3f);

    const auto p = snapshot (120.0);
    EXPECT_EQ (p.keyTrackHz, 300.0f);
    EXPECT_EQ (p.noteOnCount, 17);
}

TEST_F (FxParamSnapshot, DelayTimesFollowSyncLinkAndMultipliers)
{
    // The multiplier applies before the limit: 2500 * 2 = 5000 is cut to 4000. In the last row a
    // beat is 500 ms, so the left side's half beat is 250 ms, and the right side's sixth of a
    // beat, 83.33 ms, times 0.25 is 20.83 ms.
    struct Case { const char* name; bool sync, link; float div, time, mulL, divR, timeR, mulR, expectedL, expectedR; };

    // clang-format off
    const Case cases[] {
        { "8 bars at 120 BPM clamps to 4000 ms",  true,  true,  0, 300, 1, 6, 300, 1, 4000, 4000 },
        { "a doubled 2500 ms clamps to 4000 ms",  true,  true,  4, 300, 2, 6, 300, 1, 4000, 4000 },
        { "link ignores the right settings",      false, true,  0, 300, 1.5f, 0, 1500, 2, 450, 450 },
        { "unlinked right side",                  false, false, 0, 300, 1, 0, 300, 1.5f, 300, 450 },
        { "unlinked synced right side",           true,  false, 6, 300, 1, 11, 300, 0.25f, 250, 20.8333f },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // Every row sets all eight controls, so nothing is left over from the row before.
        set (delay, "Sync", c.sync ? 1.0f : 0.0f);
        set (delay, "Link", c.link ? 1.0f : 0.0f);
        set (delay, "Div", c.div);
        set (delay, "Time", c.time);
        set (delay, "MulL", c.mulL);
        set (delay, "DivR", c.divR);
        set (delay, "TimeR", c.timeR);
        set (delay, "MulR", c.mulR);

        const auto bpm = c.div == 4 ? 48.0 : 120.0; // "1/2" at 48 BPM is 2500 ms
        const auto p = snapshot (bpm);
        EXPECT_NEAR (p.dly.timeLms, c.expectedL, 0.01f) << c.name;
        EXPECT_NEAR (p.dly.timeRms, c.expectedR, 0.01f) << c.name;
    }
}

TEST_F (FxParamSnapshot, CrossParameterRulesAndLimits)
{
    set (lowMidHigh, "Low", 1000.0f);
    set (lowMidHigh, "High", 800.0f);
    set (bode, "Shift", 2000.0f);
    set (bode, "Range", 300.0f);
    set (bode, "DlyBpm", 1.0f);
    set (bode, "DlyBeat", dottedEightBars);
    set (convolve, "PreBpm", 1.0f);
    set (convolve, "PreBeat", dottedEightBars);
    set (5, "Stages", 3.0f);

    auto p = snapshot (120.0);
    EXPECT_NEAR (p.split.lmhLowHz, 1000.0f, 0.5f);
    // High was set below Low, so it is raised to 1.25 times Low: 1250 Hz instead of 800.
    EXPECT_NEAR (p.split.lmhHighHz, 1.25f * p.split.lmhLowHz, 1e-3f);
    // Shift is scaled by Range as a share of 2000: 2000 / 2000 * 300 = 300, and later -1000 / 2000
    // * 300 = -150.
    EXPECT_NEAR (p.bode.shiftHz, 300.0f, 0.01f);
    // Eight dotted bars are 48 beats, or 24000 ms at 120 BPM, so both delays end at their own
    // limits, 1100 and 2000 ms.
    EXPECT_EQ (p.bode.delayMs, 1100.0f);
    EXPECT_EQ (p.conv.preDelayMs, 2000.0f);
    EXPECT_EQ (p.phas.poles, 12);

    set (bode, "Shift", -1000.0f);
    set (convolve, "PreBeat", sixteenth);
    p = snapshot (120.0);
    EXPECT_NEAR (p.bode.shiftHz, -150.0f, 0.01f);
    // A sixteenth is a quarter of the 500 ms beat.
    EXPECT_NEAR (p.conv.preDelayMs, 125.0f, 1e-3f);
}

TEST_F (FxParamSnapshot, OnlyInstanceZeroHasSplittersAndSwitchesFollowTheirOnParameters)
{
    set (0, "On", 1.0f, 1);
    set (Fx::index (FxType::splitterLowHigh), "On", 1.0f);
    set (Fx::index (FxType::splitterLowHigh), "Freq", 1500.0f);
    set (Fx::index (FxType::splitterLowHigh), "HighByp", 1.0f);
    set (Fx::index (FxType::splitterLowHigh), "HighGain", -6.0f);

    const auto zero = snapshot (120.0, 0);
    EXPECT_TRUE (zero.on[13]);
    EXPECT_FALSE (zero.on[0]);
    EXPECT_NEAR (zero.split.lhFreqHz, 1500.0f, 0.5f);
    // The first index picks the splitter and the second its lane, so the low/high splitter's high
    // lane is [0][1].
    EXPECT_TRUE (zero.split.laneBypass[0][1]);
    EXPECT_FALSE (zero.split.laneBypass[0][0]);
    EXPECT_NEAR (zero.split.laneGainDb[0][1], -6.0f, 1e-4f);

    // Only instance 0 has splitter parameters. The others must show fixed defaults, such as 600
    // Hz, and not the 1500 Hz set above.
    for (const auto instance : { 1, 2 })
    {
        const auto other = snapshot (120.0, instance);
        EXPECT_EQ (other.on[0], instance == 1);
        EXPECT_FALSE (other.on[13] || other.on[14] || other.on[15]);
        EXPECT_EQ (other.split.lhFreqHz, 600.0f);
        EXPECT_EQ (other.split.lmhLowHz, 200.0f);
        EXPECT_EQ (other.split.lmhHighHz, 2500.0f);
        EXPECT_EQ (other.split.laneGainDb[0][1], 0.0f);
        EXPECT_FALSE (other.split.laneBypass[0][1]);
    }
}

TEST_F (FxParamSnapshot, ModulationMovesFloatsButNotSwitches)
{
    const auto driveId = Fx::paramId (0, "Drive", 0, 0);
    const auto gainId = Fx::paramId (Fx::index (FxType::splitterMidSide), "SideGain", 0, 0);
    const auto drive = processor->modMatrix().findDestination (driveId);
    const auto gain = processor->modMatrix().findDestination (gainId);
    // A parameter that is no destination gives a negative index. Cast to size_t below it would
    // reach far outside the arrays, so the test must stop here.
    ASSERT_GE (drive, 0);
    ASSERT_GE (gain, 0);
    EXPECT_LT (processor->modMatrix().findDestination (Fx::paramId (0, "Mode", 0, 0)), 0) << "choices are no destinations";

    set (0, "Drive", 0.4f);
    processor->getEngineMonitor().destinationValues[(size_t) drive] = 0.25f;
    processor->getEngineMonitor().destinationValues[(size_t) gain] = -0.5f;

    EXPECT_NEAR (snapshot (120.0, 0, false).dist.drive, 0.4f, 1e-6f);
    const auto p = snapshot (120.0, 0, true);
    // The offset adds to the parameter's own value: 0.4 + 0.25 = 0.65.
    EXPECT_NEAR (p.dist.drive, 0.65f, 1e-5f);
    // The gain parameter is still at 0 dB, so the expected value is what the destination's own
    // apply makes of -0.5 from there.
    EXPECT_NEAR (p.split.laneGainDb[2][1], processor->modMatrix().destinations()[(size_t) gain].apply (0.0f, -0.5f), 1e-4f);

    Fx::Params unmodulated;
    // The modulated flag is true here, yet without a processor to read offsets from, the
    // parameter's own value comes through.
    ProcessorInternals::fxParamRefs (*processor)[0].snapshot (unmodulated, nullptr, true, 120.0, 261.63f, 0);
    EXPECT_NEAR (unmodulated.dist.drive, 0.4f, 1e-6f) << "no processor, no modulation";

    // TearDown leaves these values alone, and the processor lives on into the next test.
    processor->getEngineMonitor().destinationValues[(size_t) drive] = 0.0f;
    processor->getEngineMonitor().destinationValues[(size_t) gain] = 0.0f;
}

} // namespace fxParamSnapshotTest
