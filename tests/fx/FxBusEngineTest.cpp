/*
 * Drives FxBusEngine with noise, impulses and sines, and checks the audio and the display feeds it
 * leaves. A layout text is parsed into a rack, turned into an FxChainPlan and run in place on a
 * stereo buffer, with one set of parameters and one feed for each of three instances. Rig owns the
 * engine and its feeds. Filter state lives on in the engine between calls, so tests take a new Rig
 * wherever runs must not influence each other.
 */
#include "fx/FxBusEngine.h"
#include "fx/FxDisplayFeed.h"
#include "fx/FxRackLayout.h"
#include "fx/FxRegistry.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace fxBusEngineTest
{

namespace
{
    constexpr double rate = 48000.0;

    using Params = std::array<Fx::Params, 3>;

    /** Parameters with every unit of every instance switched on, Distortion in Hard Clip
        at full drive (so that it audibly changes the signal) and unity splitter lanes. */
    Params allOn()
    {
        Params params;
        for (auto& p : params)
        {
            p.on.fill (true);
            p.dist.mode = 2;
            p.dist.drive = 1.0f;
            p.dist.mix = 1.0f;
            p.dist.q = 1.0f;
        }
        // Entries 13 to 15 are the splitters, which are used as instance 0 only, so they are left
        // on in the first set alone.
        params[1].on[13] = params[1].on[14] = params[1].on[15] = false;
        params[2].on[13] = params[2].on[14] = params[2].on[15] = false;
        return params;
    }

    // The fixed seed makes two calls with the same length return identical samples, which lets a
    // test process the same input in two ways. Values stay within 0.4 of zero, and the channels
    // differ because they are filled one after the other.
    juce::AudioBuffer<float> noise (int n, int seed = 7)
    {
        juce::Random random (seed);
        juce::AudioBuffer<float> b (2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                b.setSample (ch, i, 0.8f * (random.nextFloat() - 0.5f));
        return b;
    }

    // Compares exactly, with no tolerance. It takes the length from a and reads two channels, so b
    // must be at least as long.
    bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (ch, i) != b.getSample (ch, i))
                    return false;
        return true;
    }

    /** An engine prepared at 48 kHz with its three feeds. */
    struct Rig
    {
        // The tests here never process a block longer than the size given to prepare.
        explicit Rig (int blockSize = 512) { engine.prepare (rate, blockSize); }

        void process (juce::AudioBuffer<float>& buffer, const juce::String& layout, const Params& params)
        {
            process (buffer, FxChainPlan::fromRack (Fx::rackFromString (layout)), params);
        }

        void process (juce::AudioBuffer<float>& buffer, const FxChainPlan& plan, const Params& params)
        {
            engine.process (buffer, buffer.getNumSamples(), plan, params, feeds.data());
        }

        FxBusEngine engine;
        std::array<FxDisplayFeed, 3> feeds;
    };

    /** The magnitude response in dB of a layout's impulse response, 20 Hz to 20 kHz. */
    std::pair<float, float> responseRangeDb (const juce::String& layout, const Params& params)
    {
        // 32768 points at 48 kHz make bins about 1.46 Hz wide, fine enough to look down to 20 Hz.
        constexpr int order = 15, size = 1 << order;
        Rig rig (size);
        juce::AudioBuffer<float> impulse (2, size);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        impulse.setSample (1, 0, 1.0f);
        rig.process (impulse, layout, params);

        // The JUCE transform works in place and needs twice as many floats as points. The input is
        // a unit impulse, so the magnitudes it returns are the response itself.
        std::vector<float> spectrum ((size_t) (2 * size), 0.0f);
        std::copy_n (impulse.getReadPointer (0), size, spectrum.begin());
        juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (spectrum.data());

        auto lowest = 1000.0f, highest = -1000.0f;
        // Runs from bin 14 to bin 13653, the ones that lie within 20 Hz and 20 kHz.
        for (int k = (int) std::ceil (20.0 * size / rate); k <= (int) (20000.0 * size / rate); ++k)
        {
            const auto db = juce::Decibels::gainToDecibels (spectrum[(size_t) k], -200.0f);
            lowest = juce::jmin (lowest, db);
            highest = juce::jmax (highest, db);
        }
        return { lowest, highest };
    }

    float sineLevelDb (const juce::String& layout, const Params& params, double hz)
    {
        constexpr int n = 9600;
        Rig rig (n);
        juce::AudioBuffer<float> b (2, n);
        for (int i = 0; i < n; ++i)
            b.setSample (0, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate));
        b.copyFrom (1, 0, b, 0, 0, n);
        rig.process (b, layout, params);
        // Only the second half is measured, after the filters have settled. Dividing by 0.5 / sqrt
        // (2), the RMS of the input sine, makes an unchanged signal read 0 dB, and silence reads
        // -200.
        return juce::Decibels::gainToDecibels (b.getRMSLevel (0, n / 2, n / 2) / (0.5f / juce::MathConstants<float>::sqrt2), -200.0f);
    }
}

TEST (FxBusEngine, PassesAudioUntouchedWhereNothingRuns)
{
    const auto input = noise (256);
    auto params = allOn();
    auto bypassed = allOn();
    for (auto& kind : bypassed[0].split.laneBypass)
        kind.fill (true);
    auto off = allOn();
    off[0].on[13] = off[0].on[14] = off[0].on[15] = false;

    // A plan built by hand, holding entries that should be skipped next to two real splitters, one
    // of them with bad units in its first lane.
    FxChainPlan strange;
    strange.count = 5;
    strange.units[0] = { 0, 5, {}, {} };  // instance out of range: dropped, never mapped
    strange.units[1] = { 20, 0, {}, {} }; // no such type
    strange.units[2] = { -1, 0, {}, {} };
    strange.units[3] = { 13, 0, { 2, 0, 0 }, {} };
    strange.units[3].lanes[0][0] = { 14, 0 }; // a splitter in a lane
    strange.units[3].lanes[0][1] = { 99, 0 };
    strange.units[4] = { 15, 0, {}, {} };

    struct Case { const char* name; juce::String layout; Params params; };
    const Case cases[] {
        { "an empty plan", "", params },
        { "a unit switched off", "Dist:0", [] { auto p = allOn(); p[0].on[0] = false; return p; }() },
        { "splitters switched off", "SpLH:0{Dist:0|Dist:1};SpLMH:0{Dist:2||};SpMS:0{Flt:0|}", off },
        { "mid/side with its lanes bypassed", "SpMS:0{Dist:0|Dist:1}", bypassed },
        { "mid/side with empty lanes", "SpMS:0{|}", params },
    };

    for (const auto& c : cases)
    {
        // A new engine for each case, so no filter state or tail from one case reaches the next.
        Rig rig;
        auto buffer = input;
        rig.process (buffer, c.layout, c.params);
        EXPECT_TRUE (sameSamples (buffer, input)) << c.name;
    }

    Rig rig;
    auto buffer = input;
    auto strangeParams = allOn();
    strangeParams[0].split.laneBypass[0][0] = false;
    rig.process (buffer, strange, strangeParams);
    EXPECT_FALSE (sameSamples (buffer, input)) << "the L/H splitter itself runs (all-pass phase)";
    // The same L/H splitter with empty lanes serves as the reference. Equal output shows that
    // neither the bad entries nor the empty mid/side splitter at the end changed anything.
    Rig plain;
    auto reference = input;
    plain.process (reference, "SpLH:0{|}", strangeParams);
    EXPECT_TRUE (sameSamples (buffer, reference)) << "bad entries are skipped";

    juce::AudioBuffer<float> mono (1, 256);
    mono.copyFrom (0, 0, input, 0, 0, 256);
    rig.engine.process (mono, 256, FxChainPlan::fromRack (Fx::rackFromString ("Dist:0")), params, rig.feeds.data());
    EXPECT_EQ (mono.getSample (0, 10), input.getSample (0, 10)) << "a single channel is left alone";
}

TEST (FxBusEngine, BandSplittersSumFlatInMagnitude)
{
    struct Case { const char* layout; float lhHz, lowHz, highHz; };
    // Crossover frequencies in Hz, with 0 in the fields that the layout does not use. The cases
    // put the split near both ends of the range and two splits close together, where an uneven sum
    // would show most.
    const Case cases[] {
        { "SpLH:0{|}", 600.0f, 0, 0 },
        { "SpLH:0{|}", 40.0f, 0, 0 },
        { "SpLH:0{|}", 16000.0f, 0, 0 },
        { "SpLMH:0{||}", 0, 200.0f, 2500.0f },
        { "SpLMH:0{||}", 0, 1000.0f, 1250.0f },
        { "SpMS:0{Chor:0|Chor:1}", 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        auto params = allOn();
        params[0].split.lhFreqHz = c.lhHz;
        params[0].split.lmhLowHz = c.lowHz;
        params[0].split.lmhHighHz = c.highHz;
        // With the lanes bypassed, the two choruses in the mid/side case must not colour the
        // response.
        for (auto& kind : params[0].split.laneBypass)
            kind.fill (true);

        const auto [lowest, highest] = responseRangeDb (c.layout, params);
        // The bands may shift phase, so samples cannot be compared. Only the magnitude has to stay
        // within 0.1 dB of unity.
        EXPECT_GT (lowest, -0.1f) << c.layout << " " << c.lhHz << " " << c.lowHz;
        EXPECT_LT (highest, 0.1f) << c.layout << " " << c.lhHz << " " << c.lowHz;
    }
}

TEST (FxBusEngine, LaneGainsAndLanesShapeTheBands)
{
    auto params = allOn();
    params[0].split.lhFreqHz = 600.0f;
    // The first index picks the splitter kind and the second the lane, so [0][1] is the upper lane
    // of the L/H splitter.
    params[0].split.laneGainDb[0][1] = -100.0f; // the high band is gone

    EXPECT_NEAR (sineLevelDb ("SpLH:0{|}", params, 100.0), 0.0f, 0.2f);
    EXPECT_LT (sineLevelDb ("SpLH:0{|}", params, 8000.0), -60.0f);

    params[0].split.laneGainDb[0][1] = -6.0f;
    // 8 kHz lies far above the 600 Hz split, so the measured level is practically the gain of the
    // upper lane alone.
    EXPECT_NEAR (sineLevelDb ("SpLH:0{|}", params, 8000.0), -6.0f, 0.1f);

    // A unit in a lane only acts on its band: Distortion muted through the low lane.
    auto muted = allOn();
    // The parameters are indexed by instance, so the Dist:1 in the layout below reads set 1.
    muted[1].dist.mode = 5;
    muted[1].dist.drive = 1.0f; // steps of 1/4: a quiet sine quantises to silence
    const auto quietMid = [&muted] (double hz)
    {
        constexpr int n = 9600;
        Rig rig (n);
        juce::AudioBuffer<float> b (2, n);
        // The peak of 0.1 is less than half of a 1/4 step, 0.125, so the quantiser has nothing to
        // round up to.
        for (int i = 0; i < n; ++i)
            b.setSample (0, i, 0.1f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate));
        // Both channels are equal, which leaves the side signal at zero. Whatever comes out must
        // have passed through the mid lane.
        b.copyFrom (1, 0, b, 0, 0, n);
        rig.process (b, "SpMS:0{Dist:1|}", muted);
        return b.getRMSLevel (0, n / 2, n / 2);
    };
    EXPECT_EQ (quietMid (300.0), 0.0f) << "the mono signal is all mid, and the mid lane is crushed";
}

TEST (FxBusEngine, SplitBlocksGiveTheSameOutput)
{
    const auto layout = juce::String ("Dist:0;SpLMH:0{Dist:1|Dist:2|};SpLH:0{|Dist:1}");
    auto params = allOn();
    params[0].dist.filtMode = 1;
    params[2].dist.mode = 6;
    params[2].dist.drive = 0.4f;
    params[0].split.laneGainDb[1][2] = -3.0f;

    auto whole = noise (1024);
    Rig a (1024);
    a.process (whole, layout, params);

    // Same seed and length as the whole run, so both engines receive the same input.
    auto split = noise (1024);
    Rig b (1024);
    const auto plan = FxChainPlan::fromRack (Fx::rackFromString (layout));
    // Gives ten blocks of 100 samples and a last one of 24. Exact equality means that filter state
    // carries over between calls and nothing depends on where a block begins.
    for (int start = 0; start < 1024; start += 100)
    {
        const auto n = juce::jmin (100, 1024 - start);
        // This constructor refers to the samples of split without copying them, so each block is
        // written back into the full buffer.
        juce::AudioBuffer<float> view (split.getArrayOfWritePointers(), 2, start, n);
        b.engine.process (view, n, plan, params, b.feeds.data());
    }

    EXPECT_TRUE (sameSamples (whole, split));
}

TEST (FxBusEngine, FeedsShowWhatEachInstanceRan)
{
    Rig rig;
    // Starts the read-outs at a value the engine would not leave there, so a 0 afterwards proves
    // that it was written during the block.
    for (auto& feed : rig.feeds)
    {
        feed.compGainReduction = 5.0f;
        feed.limGainReduction = 5.0f;
    }

    auto buffer = noise (256);
    // Has to be measured now, because process overwrites the buffer with its output.
    const auto inPeak = juce::jmax (buffer.getMagnitude (0, 0, 256), buffer.getMagnitude (1, 0, 256));
    rig.process (buffer, "Chor:0;Dist:1;Lim:2", allOn());

    // Rings are indexed by unit type within the feed of an instance. Chorus is type 3 and ran as
    // instance 0, Distortion is type 0 and ran as instance 1, and each that ran moved on by 256
    // samples.
    EXPECT_EQ (rig.feeds[0].ringPos[3].load(), 256);
    EXPECT_EQ (rig.feeds[0].ringPos[0].load(), 0);
    EXPECT_EQ (rig.feeds[1].ringPos[0].load(), 256);
    EXPECT_FLOAT_EQ (rig.feeds[0].peak[3].load(), inPeak) << "Chorus at mix 0 gives back its input";
    EXPECT_FLOAT_EQ (rig.feeds[1].ring (0)[17], 0.5f * (buffer.getSample (0, 17) + buffer.getSample (1, 17)));

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (rig.feeds[(size_t) i].compGainReduction.load(), 0.0f) << "no compressor ran";
        // The input and output peaks belong to the whole bus, so all three feeds carry the same
        // figures whichever instance ran.
        EXPECT_EQ (rig.feeds[(size_t) i].inPeak.load(), inPeak);
        EXPECT_FLOAT_EQ (rig.feeds[(size_t) i].outPeak.load(), juce::jmax (buffer.getMagnitude (0, 0, 256), buffer.getMagnitude (1, 0, 256)));
    }
    EXPECT_EQ (rig.feeds[0].limGainReduction.load(), 0.0f);
    EXPECT_GT (rig.feeds[2].limGainReduction.load(), 0.0f) << "a limiter of instance 2 ran and kept its read-out";

    // An index outside 0 to 2 is held to the nearest bank.
    EXPECT_EQ (&rig.engine.bank (-1), &rig.engine.bank (0));
    EXPECT_EQ (&rig.engine.bank (5), &rig.engine.bank (2));
}

TEST (FxBusEngine, AFullRackDoesNotAllocate)
{
    // 3 splitters and 21 units at the top level, the other 21 units in the seven lanes.
    juce::StringArray top, lanes[7];
    int next = 0;
    for (int type = 0; type < Fx::numTypes; ++type)
    {
        for (int instance = 0; instance < 3; ++instance)
        {
            if (! Fx::canSitInLane (type))
                continue;

            // The first 21 units go to the top level and the rest are dealt round the lanes. Unit
            // 21 goes to lane 0, unit 27 to lane 6 and unit 28 to lane 0 again, so each lane ends
            // up with three.
            auto& list = next < 21 ? top : lanes[(next - 21) % 7];
            list.add (Fx::registry()[(size_t) type].shortId + ":" + juce::String (instance));
            ++next;
        }
    }

    const auto layout = top.joinIntoString (";") + ";SpLH:0{" + lanes[0].joinIntoString (",") + "|" + lanes[1].joinIntoString (",")
                        + "};SpLMH:0{" + lanes[2].joinIntoString (",") + "|" + lanes[3].joinIntoString (",") + "|"
                        + lanes[4].joinIntoString (",") + "};SpMS:0{" + lanes[5].joinIntoString (",") + "|" + lanes[6].joinIntoString (",") + "}";
    const auto plan = FxChainPlan::fromRack (Fx::rackFromString (layout));
    // 21 units and 3 splitters. Units inside lanes do not add to the count of the top level.
    ASSERT_EQ (plan.count, 24);

    auto params = allOn();
    for (int i = 0; i < 3; ++i)
    {
        // Gives the three distortions modes 6, 12 and 18 with filter modes 0, 1 and 2, so
        // different paths run in the same block.
        params[(size_t) i].dist.mode = 6 + 6 * i;
        params[(size_t) i].dist.filtMode = i;
    }

    Rig rig (256);
    auto buffer = noise (256);
    size_t allocations = 0;
    {
        // Counts only while it is in scope. The plan, the rig and the buffer are built beforehand,
        // and the check comes afterwards, so that only process is measured. Eight blocks also
        // cover the ones after the first, when state has built up.
        const AllocationCounter counter;
        for (int block = 0; block < 8; ++block)
            rig.engine.process (buffer, 256, plan, params, rig.feeds.data());
        allocations = counter.count();
    }
    EXPECT_EQ (allocations, 0u);
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
}

} // namespace fxBusEngineTest
