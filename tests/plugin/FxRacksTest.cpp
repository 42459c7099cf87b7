/*
 * Tests the three effect racks, from editing on the message side to the audio they produce. An
 * edit through the rack state changes the layout, the units' On parameters and the layout text in
 * the state tree, and publishes a plan that the audio side adopts when it next processes that
 * rack. Most tests share one processor, so each has to leave it as it was found. The later tests
 * run the rack step directly to check plan pick-up, meters, allocations, shaper curves and
 * convolution.
 */
#include "fx/FxIrGenerator.h"
#include "fx/FxParamId.h"
#include "fx/FxRackLayout.h"
#include "fx/units/FxConvolve.h"
#include "fx/FxRegistry.h"
#include "plugin/ProcessorSubsystems.h"
#include "plugin/racks/FxRackState.h"
#include "support/AllocationCounter.h"
#include "support/FxRackStateAccess.h"

#include <gtest/gtest.h>

/** Drives the processor's rack step on its own and shows the plan the audio side runs. */
struct FxRacksAccess
{
    // The rack step is called without processBlock around it, so the block length it works with
    // has to be set here first.
    static void processRack (TavrinAudioProcessor& p, int rack, juce::AudioBuffer<float>& buffer)
    {
        p.sub->blockLength = buffer.getNumSamples();
        p.sub->processFxRack (rack, buffer);
    }

    static const FxChainPlan& activePlan (const TavrinAudioProcessor& p, int rack) { return FxRackStateAccess::activePlan (p, rack); }
    static int publishedVersion (const TavrinAudioProcessor& p, int rack) { return FxRackStateAccess::publishedVersion (p, rack); }
    static SpinFlag& rackFlag (TavrinAudioProcessor& p) { return FxRackStateAccess::rackFlag (p); }
};

namespace fxRacksTest
{

namespace
{
    // Type numbers as used in parameter ids and in the registry. The layout text shows them by
    // short names, such as "Dly" for 7.
    constexpr int dist = 0, flt = 1, chorus = 3, flanger = 4, delay = 7, reverb = 8, lowHigh = 13, midSide = 15;

    // The id must name an existing parameter: the jassert reports a missing one in debug builds
    // only, and the pointer is dereferenced either way.
    juce::RangedAudioParameter& parameter (TavrinAudioProcessor& p, int bus, Fx::Slot slot, const char* suffix)
    {
        auto* param = p.apvts.getParameter (Fx::paramId (slot.type, suffix, bus, slot.instance));
        jassert (param != nullptr);
        return *param;
    }

    bool isOn (TavrinAudioProcessor& p, int bus, Fx::Slot slot)
    {
        return parameter (p, bus, slot, "On").getValue() > 0.5f;
    }

    void switchOn (TavrinAudioProcessor& p, int bus, Fx::Slot slot, bool on)
    {
        parameter (p, bus, slot, "On").setValueNotifyingHost (on ? 1.0f : 0.0f);
    }

    juce::String layoutOf (TavrinAudioProcessor& p, int bus)
    {
        return Fx::rackToString (p.fxRackState().getFxRack (bus));
    }

    // The fixed seed makes every call return the same samples, between -0.5 and 0.5, so a run can
    // be repeated.
    juce::AudioBuffer<float> noise (int n)
    {
        juce::Random random (3);
        juce::AudioBuffer<float> b (2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                b.setSample (ch, i, random.nextFloat() - 0.5f);
        return b;
    }

    // What addFxUnit returns when it adds nothing; a negative type marks it.
    const Fx::Slot refused { -1, 0 };

    /** One processor shared by the rack tests (building one is the slow part), with every
        rack emptied and every parameter and rack key back at its start after each test. */
    class FxRacks : public testing::Test
    {
    protected:
        static void SetUpTestSuite() { shared = std::make_unique<TavrinAudioProcessor>(); }
        static void TearDownTestSuite() { shared.reset(); }

        // The order matters. Emptying a rack can store layout text and switch units off, so the
        // keys are removed after it, and the parameters go back to their defaults last.
        void TearDown() override
        {
            for (int bus = 0; bus < 3; ++bus)
            {
                p.fxRackState().setFxRack (bus, {});
                p.apvts.state.removeProperty (FxRackState::fxLayoutId (bus), nullptr);
                p.apvts.state.removeProperty (FxRackState::fxOrderId (bus), nullptr);
            }
            for (auto* parameter : p.getParameters())
                parameter->setValueNotifyingHost (parameter->getDefaultValue());
        }

        static inline std::unique_ptr<TavrinAudioProcessor> shared;
        // Each test gets a new fixture object, made after SetUpTestSuite has run, so the pointer
        // is already set when this reference is bound.
        TavrinAudioProcessor& p = *shared;
    };
}

TEST_F (FxRacks, AddingUnitsTakesFreeInstancesAndRefusesWhatDoesNotFit)
{
    constexpr int bus = 1;

    // Position -1 means the top level of the rack, where the lane number has no effect. Each
    // further delay takes the next free instance, up to three.
    EXPECT_EQ (p.fxRackState().addFxUnit (bus, delay, -1, 0), (Fx::Slot { delay, 0 }));
    EXPECT_EQ (p.fxRackState().addFxUnit (bus, delay, -1, 0), (Fx::Slot { delay, 1 }));
    EXPECT_EQ (p.fxRackState().addFxUnit (bus, delay, -1, 0), (Fx::Slot { delay, 2 }));
    EXPECT_EQ (p.fxRackState().addFxUnit (bus, delay, -1, 0), refused) << "a fourth delay";
    EXPECT_EQ (p.fxRackState().addFxUnit (bus, lowHigh, -1, 0), (Fx::Slot { lowHigh, 0 }));
    EXPECT_EQ (p.fxRackState().addFxUnit (bus, lowHigh, -1, 0), refused) << "a second splitter of one type";
    EXPECT_EQ (p.fxRackState().addFxUnit (bus, midSide, -1, 0), (Fx::Slot { midSide, 0 }));
    EXPECT_EQ (p.fxRackState().addFxUnit (bus, 17, -1, 0), refused);
    EXPECT_EQ (p.fxRackState().addFxUnit (bus, -1, -1, 0), refused);

    // Position 3 is the low/high splitter, after the three delays. It has lanes 0 and 1, so a unit
    // for lane 2 is placed at the top level instead of being refused.
    EXPECT_EQ (p.fxRackState().addFxUnit (bus, chorus, 3, 2), (Fx::Slot { chorus, 0 })) << "lane 2 of a two-lane splitter";
    EXPECT_EQ (p.fxRackState().addFxUnit (bus, reverb, 3, 1), (Fx::Slot { reverb, 0 }));
    EXPECT_EQ (p.fxRackState().addFxUnit (bus, Fx::index (FxType::splitterLowMidHigh), 3, 0), (Fx::Slot { 14, 0 })) << "splitters never nest";
    EXPECT_EQ (layoutOf (p, bus), "Dly:0;Dly:1;Dly:2;SpLH:0{|Rev:0};SpMS:0{|};Chor:0;SpLMH:0{||}");
    EXPECT_EQ (p.apvts.state.getProperty ("fxLayout1").toString(), layoutOf (p, bus));
    EXPECT_EQ (p.apvts.state.getProperty ("fxLayout2").toString(), "") << "an untouched rack keeps its empty layout";

    // Twelve entries fill a lane, then the thirteenth is refused.
    int added = 0;
    // Position 4 is the mid/side splitter. Types 0 to 2 give nine units and the two free chorus
    // instances make eleven. Splitters are skipped, because one aimed at a lane would land at the
    // top level and still be counted.
    for (int type = 0; type < Fx::numTypes && added < 11; ++type)
        for (int n = 0; n < 3 && added < 11; ++n)
            if (Fx::canSitInLane (type) && p.fxRackState().addFxUnit (bus, type, 4, 1).type >= 0)
                ++added;
    ASSERT_EQ (p.fxRackState().getFxRack (bus)[4].lanes[1].size(), 11u);
    // Type 16 has all three instances free here. One fills the lane, so the refusal that follows
    // comes from the lane limit and not from a lack of instances.
    EXPECT_NE (p.fxRackState().addFxUnit (bus, 16, 4, 1), refused);
    EXPECT_EQ (p.fxRackState().addFxUnit (bus, 16, 4, 1), refused) << "the thirteenth entry of a lane";

    // Top-level units up to 24, then the twenty-fifth is refused.
    while ((int) p.fxRackState().getFxRack (bus).size() < Fx::maxRackUnits)
    {
        // Each pass adds one unit: the inner loop stops at the first type that makes the rack
        // grow. A pass without growth fails the test, which keeps the outer loop from running
        // forever.
        const auto before = p.fxRackState().getFxRack (bus).size();
        for (int type = 0; type < Fx::numTypes && p.fxRackState().getFxRack (bus).size() == before; ++type)
            p.fxRackState().addFxUnit (bus, type, -1, 0);
        ASSERT_GT (p.fxRackState().getFxRack (bus).size(), before) << "ran out of free units";
    }
    // Two instances of type 16 are still unused, because the 17 units added above come from lower
    // types, so the rack limit is what refuses this one.
    EXPECT_EQ (p.fxRackState().addFxUnit (bus, 16, -1, 0), refused) << "the twenty-fifth unit";
    EXPECT_EQ (Fx::rackFromString (p.apvts.state.getProperty ("fxLayout1").toString()), p.fxRackState().getFxRack (bus));
}

TEST_F (FxRacks, AddingAUnitResetsItsParametersAndSwitchesItOn)
{
    constexpr int bus = 2;
    const Fx::Slot slot { delay, 0 };

    // The values are moved while the unit is not in the rack, so adding it has something to reset.
    for (const auto* suffix : { "Time", "LowCut", "Feedback" })
        parameter (p, bus, slot, suffix).setValueNotifyingHost (0.9f);
    auto& untouched = parameter (p, bus, { delay, 1 }, "Time");
    untouched.setValueNotifyingHost (0.9f);

    ASSERT_EQ (p.fxRackState().addFxUnit (bus, delay, -1, 0), slot);

    EXPECT_TRUE (isOn (p, bus, slot));
    for (const auto* suffix : { "Time", "LowCut", "Feedback" })
        EXPECT_EQ (parameter (p, bus, slot, suffix).getValue(), parameter (p, bus, slot, suffix).getDefaultValue()) << suffix;
    EXPECT_EQ (untouched.getValue(), 0.9f) << "another instance keeps its values";
}

TEST_F (FxRacks, UnitsThatLeaveARackAreSwitchedOff)
{
    p.fxRackState().addFxUnit (0, dist, -1, 0);
    p.fxRackState().addFxUnit (0, lowHigh, -1, 0);
    // Position 1 is the splitter; the last argument picks its lane.
    p.fxRackState().addFxUnit (0, chorus, 1, 0);
    p.fxRackState().addFxUnit (0, flanger, 1, 1);
    ASSERT_EQ (layoutOf (p, 0), "Dist:0;SpLH:0{Chor:0|Flan:0}");

    // Reordering keeps everything on.
    p.fxRackState().setFxRack (0, Fx::rackFromString ("SpLH:0{Flan:0|Chor:0};Dist:0"));
    EXPECT_EQ (layoutOf (p, 0), "SpLH:0{Flan:0|Chor:0};Dist:0");
    for (const auto slot : { Fx::Slot { dist, 0 }, { lowHigh, 0 }, { chorus, 0 }, { flanger, 0 } })
        EXPECT_TRUE (isOn (p, 0, slot));

    const auto version = FxRacksAccess::publishedVersion (p, 0);
    p.fxRackState().removeFxUnit (0, { reverb, 0 });
    EXPECT_EQ (FxRacksAccess::publishedVersion (p, 0), version + 1) << "an absent slot still republishes";

    // Removing the splitter takes the units in its lanes along, so chorus and flanger go off
    // although neither was named.
    p.fxRackState().removeFxUnit (0, { lowHigh, 0 });
    EXPECT_EQ (layoutOf (p, 0), "Dist:0");
    EXPECT_TRUE (isOn (p, 0, { dist, 0 }));
    for (const auto slot : { Fx::Slot { lowHigh, 0 }, { chorus, 0 }, { flanger, 0 } })
        EXPECT_FALSE (isOn (p, 0, slot));

    // A rack set from unchecked data is normalised, and what it drops is switched off.
    p.fxRackState().addFxUnit (0, flt, -1, 0);
    // The second Flt:0 is dropped as a duplicate and type 42 as unknown, while instance 9 is
    // brought down to 2. Dist:0 was in the rack before and is not in the result, so it goes off.
    Fx::Rack messy { { { flt, 0 }, {} }, { { flt, 0 }, {} }, { { 42, 7 }, {} }, { { dist, 9 }, {} } };
    p.fxRackState().setFxRack (0, messy);
    EXPECT_EQ (layoutOf (p, 0), "Flt:0;Dist:2");
    EXPECT_FALSE (isOn (p, 0, { dist, 0 }));
    EXPECT_TRUE (isOn (p, 0, { flt, 0 }));
}

TEST_F (FxRacks, ReadsRacksAndLegacyOrdersFromTheState)
{
    auto& state = p.apvts.state;

    // Bus 0: an order list naming Reverb then Distortion; only Reverb and Chorus are on.
    state.removeProperty ("fxLayout", nullptr);
    state.setProperty ("fxOrder", "8,0", nullptr);
    switchOn (p, 0, { reverb, 0 }, true);
    switchOn (p, 0, { chorus, 0 }, true);

    // Bus 1: a full legacy order with Reverb and Distortion on.
    state.removeProperty ("fxLayout1", nullptr);
    state.setProperty ("fxOrder1", "0,1,2,3,4,5,8,6,7,9,10", nullptr);
    switchOn (p, 1, { reverb, 0 }, true);
    switchOn (p, 1, { dist, 0 }, true);

    // Bus 2: an empty layout text wins over its order list.
    state.setProperty ("fxLayout2", "", nullptr);
    state.setProperty ("fxOrder2", "0,1", nullptr);
    switchOn (p, 2, { dist, 0 }, true);

    p.fxRackState().readFxRacks();

    // Distortion is named in the order but is off, so it is left out. Chorus is on but not named,
    // so it follows at the end.
    EXPECT_EQ (layoutOf (p, 0), "Rev:0;Chor:0");
    // A rack built from an old order list is stored as layout text, unlike one read from existing
    // text further down.
    EXPECT_EQ (state.getProperty ("fxLayout").toString(), "Rev:0;Chor:0");
    EXPECT_EQ (layoutOf (p, 1), "Dist:0;Rev:0");
    EXPECT_EQ (state.getProperty ("fxLayout1").toString(), "Dist:0;Rev:0");
    EXPECT_EQ (layoutOf (p, 2), "");
    EXPECT_EQ (state.getProperty ("fxOrder").toString(), "8,0") << "legacy keys are never rewritten";

    // A text from a patch is read leniently and not written back.
    const auto garbage = juce::String::fromUTF8 ("SpLH:7{SpMS:0{Dist:0,Dist:0|Conv:9};Dly::;\xc3\xa9{{{|||,,,");
    state.setProperty ("fxLayout", garbage, nullptr);
    p.fxRackState().readFxRacks();
    // Splitter instance 7 becomes 0, the nested splitter is dropped but its first Dist:0 stays in
    // the lane, the repeated one goes, Conv:9 becomes Conv:2, and a delay without a number gets
    // instance 0.
    EXPECT_EQ (layoutOf (p, 0), "SpLH:0{Dist:0|Conv:2};Dly:0");
    EXPECT_EQ (state.getProperty ("fxLayout").toString(), garbage);
    EXPECT_EQ (FxRackState::fxLayoutId (2).toString(), "fxLayout2");
    // Bus -4 is clamped to 0, whose key carries no number.
    EXPECT_EQ (FxRackState::fxOrderId (-4).toString(), "fxOrder");
}

TEST_F (FxRacks, RacksComeBackWithTheHostState)
{
    auto& source = p;
    source.fxRackState().addFxUnit (0, midSide, -1, 0);
    source.fxRackState().addFxUnit (0, delay, 0, 1);
    source.fxRackState().addFxUnit (2, reverb, -1, 0);

    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    // A new processor rather than the shared one, so whatever it shows can only have come from the
    // chunk.
    TavrinAudioProcessor copy;
    copy.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (layoutOf (copy, 0), "SpMS:0{|Dly:0}");
    EXPECT_EQ (layoutOf (copy, 1), "");
    EXPECT_EQ (layoutOf (copy, 2), "Rev:0");
    EXPECT_TRUE (isOn (copy, 0, { delay, 0 }));
}

TEST_F (FxRacks, TheAudioSideRunsTheNewestPlan)
{
    p.prepareToPlay (48000.0, 256);
    const auto input = noise (256);

    auto buffer = input;
    FxRacksAccess::processRack (p, 0, buffer);
    EXPECT_EQ (FxRacksAccess::activePlan (p, 0).count, 0);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << "an empty rack passes audio bit-exactly";

    p.fxRackState().setFxRack (0, Fx::rackFromString ("Dist:0"));
    // Both layouts are published before the audio side runs again. It has to take the later one,
    // so the first is never played.
    p.fxRackState().setFxRack (0, Fx::rackFromString ("Chor:0;Flt:1"));
    FxRacksAccess::processRack (p, 0, buffer);
    EXPECT_EQ (FxRacksAccess::activePlan (p, 0).count, 2) << "the second of two publishes";
    EXPECT_EQ (FxRacksAccess::activePlan (p, 0).units[0].type, chorus);

    // While the message thread holds the flag, the audio side keeps its plan for the block.
    p.fxRackState().setFxRack (0, {});
    // Both sides run on this one thread, so a rack step that waited for the flag would hang here
    // instead of returning with the old plan of two units.
    FxRacksAccess::rackFlag (p).enter();
    FxRacksAccess::processRack (p, 0, buffer);
    EXPECT_EQ (FxRacksAccess::activePlan (p, 0).count, 2);
    FxRacksAccess::rackFlag (p).exit();
    // The plan published earlier was not lost: the first block after the flag is free picks it up.
    FxRacksAccess::processRack (p, 0, buffer);
    EXPECT_EQ (FxRacksAccess::activePlan (p, 0).count, 0);
}

TEST_F (FxRacks, EachRackWritesTheReadOutsOfItsOwnInstances)
{
    p.prepareToPlay (48000.0, 256);
    auto& racks = p.fxRackState();

    // A running rack meters into the read-out of its rack and instance, nowhere else.
    p.fxRackState().setFxRack (2, Fx::rackFromString ("Chor:1"));
    // The layout text only places the unit; its On parameter is set separately.
    switchOn (p, 2, { chorus, 1 }, true);
    auto buffer = noise (256);
    FxRacksAccess::processRack (p, 2, buffer);

    // Read-outs are numbered rack times three plus instance, so rack 2 with instance 1 is number
    // 7. Each peak is zeroed after the check, since the processor is shared.
    for (int unit = 0; unit < 9; ++unit)
    {
        auto& peak = racks.displayFeed (unit / 3, unit % 3).peak[(size_t) chorus];
        EXPECT_EQ (peak.load() > 0.0f, unit == 7) << "read-out " << unit;
        peak = 0.0f;
    }
    EXPECT_EQ (&racks.displayFeed (7, -1), &racks.displayFeed (2, 0)) << "indices are clamped";

    // An empty rack clears the gain reductions of its own three read-outs only.
    for (int unit = 0; unit < 6; ++unit)
        racks.displayFeed (unit / 3, unit % 3).compGainReduction = 5.0f;
    // Rack 1 owns read-outs 3 to 5, so those drop to 0 while 0 to 2 keep the 5.0 set above.
    FxRacksAccess::processRack (p, 1, buffer);
    for (int unit = 0; unit < 6; ++unit)
    {
        auto& reduction = racks.displayFeed (unit / 3, unit % 3).compGainReduction;
        EXPECT_EQ (reduction.load(), unit < 3 ? 5.0f : 0.0f) << "read-out " << unit;
        reduction = 0.0f;
    }
}

TEST_F (FxRacks, AFullRackRunsWithoutAllocating)
{
    p.prepareToPlay (48000.0, 256);

    // Types 0 to 6 with three instances each fill positions 0 to 20, so the three splitters added
    // next take positions 21 to 23.
    for (int type = 0; type < Fx::numTypes && p.fxRackState().getFxRack (0).size() < 21; ++type)
        for (int n = 0; n < 3 && p.fxRackState().getFxRack (0).size() < 21; ++n)
            if (Fx::canSitInLane (type))
                p.fxRackState().addFxUnit (0, type, -1, 0);
    for (const auto splitter : { 13, 14, 15 })
        p.fxRackState().addFxUnit (0, splitter, -1, 0);
    // Position 21 is the low/high splitter. These four types are not used at the top level, so
    // each has a free instance for both lanes.
    for (int lane = 0; lane < 2; ++lane)
        for (const auto type : { 10, 11, 12, 16 })
            p.fxRackState().addFxUnit (0, type, 21, lane);
    ASSERT_EQ (p.fxRackState().getFxRack (0).size(), 24u);

    auto buffer = noise (256);
    // One block runs before counting starts, so that the new plan is already in use and one-time
    // work is not counted.
    FxRacksAccess::processRack (p, 0, buffer);
    size_t allocations = 0;
    {
        const AllocationCounter counter;
        for (int block = 0; block < 4; ++block)
            FxRacksAccess::processRack (p, 0, buffer);
        // The count is read while the counter is alive and checked after its scope ends, so the
        // test's own check is not part of it.
        allocations = counter.count();
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (FxRacksAccess::activePlan (p, 0).count, 24);
}

TEST_F (FxRacks, BakedShaperCurvesReachTheirDistortionUnit)
{
    // The explicit return type keeps this a reference to the unit's live tables; without it the
    // lambda would return a copy.
    const auto shaperOf = [this] (int bus, int instance) -> const FxShaperTables&
    {
        return FxRackStateAccess::bank (p, bus, instance).getShaperTables();
    };

    // Every unit holds the default curves the constructor baked (B differs from the
    // bank's own starting curve).
    for (int unit = 0; unit < 9; ++unit)
        for (int curve = 0; curve < 2; ++curve)
            for (int k = 0; k < FxShaperTables::size; ++k)
                ASSERT_EQ (shaperOf (unit / 3, unit % 3).active (curve)[k], FxRackStateAccess::shaperTable (p, unit, curve).current()[k])
                    << "unit " << unit << " curve " << curve << " entry " << k;

    // A level curve gives the same output for any input, so a lookup shows directly which curve a
    // unit holds.
    const auto flat = [] (float y)
    {
        std::vector<Mod::ShapePoint> points (2);
        points[0].y = points[1].y = y;
        points[1].x = 1.0f;
        return points;
    };

    // The first two numbers are passed to the bake and the third is the unit that should change:
    // bus 7 and instance 5 become 2 and 2, which is unit 8.
    struct Case { int bus, instance, unit; };
    const Case cases[] = { { 2, 1, 7 }, { 7, 5, 8 }, { 0, 0, 0 } };  // out-of-range indices are clamped

    for (const auto& c : cases)
    {
        // A copy, so the shared processor can get its own curve back at the end of the case.
        const auto saved = FxRackStateAccess::shaperCurve (p, c.unit, 0);
        FxRackStateAccess::shaperCurve (p, c.unit, 0) = flat (0.25f);
        p.fxRackState().bakeShaperTable (c.bus, c.instance, 0);

        for (int unit = 0; unit < 9; ++unit)
        {
            const auto& bank = FxRackStateAccess::bank (p, unit / 3, unit % 3);
            // The default curve returns 0.5 for an input of 0.5. Checking all nine units also
            // catches a bake that reaches the wrong one.
            const auto expected = unit == c.unit ? 0.25f : 0.5f;
            EXPECT_FLOAT_EQ (Fx::xShaperCurve (bank, 12, 0.5f, 0.0f), expected) << "case unit " << c.unit << ", unit " << unit;
        }

        FxRackStateAccess::shaperCurve (p, c.unit, 0) = saved;
        p.fxRackState().bakeShaperTable (c.bus, c.instance, 0);
        EXPECT_FLOAT_EQ (shaperOf (c.unit / 3, c.unit % 3).shape (12, 0.5f, 0.0f), 0.5f);
    }
}

TEST_F (FxRacks, AConvolveUnitAddedAtItsDefaultsMixesTheLargeHallIntoTheSignal)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    constexpr int convolve = 16;
    p.prepareToPlay (rate, block);

    const auto slot = p.fxRackState().addFxUnit (0, convolve, -1, 0);
    ASSERT_EQ (slot.type, convolve);
    p.fxRackState().updateConvolutionIrs (false); // what a restore does: built and handed over at once

    // The defaults: "Large Hall" at size 1, no tone, attack or damping, full decay, linear
    // phase; no pre-delay, IR gain 0 dB, mix 0.3 (dry 1, wet 0.6 with the equal-sum mix).
    Fx::IrSettings defaults;
    defaults.kind = 3;
    defaults.size = 1.0f;
    defaults.decay = 1.0f;
    const auto expected = Fx::buildImpulseResponse (defaults, rate, nullptr, 0.0);
    const auto n = expected.getNumSamples();
    // Three seconds at 48000 Hz are 144000 samples per channel.
    ASSERT_EQ (n, (int) (3.0 * rate));

    auto& unit = FxRackStateAccess::bank (p, 0, slot.instance).getConvolve();
    ASSERT_TRUE (unit.isIrReady());
    const auto& built = p.fxRackState().getConvolutionSlot (0, slot.instance);
    ASSERT_EQ (built.getNumSamples(), n);
    // Every 97th sample is compared, about 1485 per channel, which keeps the check short.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; i += 97)
            ASSERT_EQ (built.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;

    // The engine switches to the response on its loader thread, then cross-fades to it.
    juce::AudioBuffer<float> buffer (2, block);
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    // Silent blocks keep the unit running while the short sleep leaves time for the loader thread.
    // The deadline of 20 seconds turns a response that never arrives into a failure instead of an
    // endless loop.
    while (unit.getEngineIrLength() != n)
    {
        ASSERT_LT (juce::Time::getMillisecondCounter(), deadline) << "the response never reached the engine";
        buffer.clear();
        FxRacksAccess::processRack (p, 0, buffer);
        juce::Thread::sleep (2);
    }
    // 48000 / 1280 gives 37 blocks, about 0.2 seconds of silence for the cross-fade to finish
    // before the measurement.
    for (int i = 0; i < (int) rate / (5 * block); ++i)
    {
        buffer.clear();
        FxRacksAccess::processRack (p, 0, buffer);
    }
    unit.reset();

    // A unit impulse in both channels comes out as itself plus 0.6 times the response.
    const auto length = n + 4 * block;
    std::vector<float> left, right;
    for (int start = 0; start < length; start += block)
    {
        buffer.clear();
        if (start == 0)
        {
            buffer.setSample (0, 0, 1.0f);
            buffer.setSample (1, 0, 1.0f);
        }
        FxRacksAccess::processRack (p, 0, buffer);
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + block);
    }

    constexpr float wet = 0.6f;
    for (const auto& [out, ch] : { std::pair { &left, 0 }, std::pair { &right, 1 } })
    {
        double peak = 0.0, worst = 0.0, tailEnergy = 0.0, responseEnergy = 0.0;
        for (int i = 0; i < length; ++i)
        {
            // Sample 0 holds the dry impulse plus 0.6 times the first response sample; past the
            // end of the response the output should be zero.
            const auto want = (i == 0 ? 1.0f : 0.0f) + (i < n ? wet * expected.getSample (ch, i) : 0.0f);
            peak = juce::jmax (peak, (double) std::abs (want));
            worst = juce::jmax (worst, (double) std::abs ((*out)[(size_t) i] - want));
            // Sample 0 is left out of both sums, because the dry impulse there would outweigh the
            // wet part.
            if (i > 0)
                tailEnergy += (double) (*out)[(size_t) i] * (*out)[(size_t) i];
            if (i > 0 && i < n)
                responseEnergy += (double) expected.getSample (ch, i) * expected.getSample (ch, i);
        }
        // The largest error must stay below a ten-thousandth of the expected peak. The tiny floor
        // avoids the logarithm of zero when the match is exact.
        EXPECT_LT (20.0 * std::log10 (juce::jmax (worst, 1.0e-30) / peak), -80.0) << "channel " << ch;

        // The response holds a total energy of 0.5 over both channels: well audible.
        EXPECT_GT (responseEnergy, 0.1) << "channel " << ch;
        // Energy grows with the square of the gain, so 0.6 leaves 0.36 of the response's energy,
        // within one percent of the full response energy.
        EXPECT_NEAR (tailEnergy, wet * wet * responseEnergy, 0.01 * responseEnergy) << "channel " << ch;
    }
}

} // namespace fxRacksTest
