// The effect parameters as the processor's layout holds them.

#include "fx/FxParamId.h"
#include "fx/FxParameters.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/params/LayoutHolder.h"
#include "plugin/params/ParameterLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace fxParametersTest
{

namespace
{
    // Three racks of 190 + 170 + 170. Instance 0 has all 17 types with 190 parameters; instances 1
    // and 2 lack the three splitters, whose 6 + 9 + 5 parameters make up the missing 20.
    constexpr int numFxParameters = 1590;

    /** The full layout, built once for the suite: the instrument's parameters, then the effects'. */
    class FxParameters : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { holder = std::make_unique<LayoutHolder> (makeParameterLayout()); }
        // Frees the layout when the suite ends instead of leaving it to the destruction of statics
        // at program exit.
        static void TearDownTestSuite() { holder.reset(); }

        static const juce::Array<juce::AudioProcessorParameter*>& all() { return holder->getParameters(); }

        static juce::RangedAudioParameter& get (const juce::String& id)
        {
            // The lookup gives null for an unknown id. Throwing turns a mistyped id into a failed
            // test that names it, and lets callers use the reference without a check.
            auto* p = holder->state.getParameter (id);
            if (p == nullptr)
                throw std::runtime_error (("no parameter " + id).toStdString());
            return *p;
        }

        static juce::String defaultText (const juce::String& id)
        {
            auto& p = get (id);
            // getDefaultValue() is already normalised to 0..1, which is what getText() takes, so
            // no conversion is needed here, unlike in textAt().
            return p.getText (p.getDefaultValue(), 128);
        }

        static juce::String textAt (const juce::String& id, float value)
        {
            auto& p = get (id);
            // The value is given in the parameter's own unit, such as 1500 for a time in
            // milliseconds, and must be normalised before it can be shown.
            return p.getText (p.convertTo0to1 (value), 128);
        }

        static juce::String idAt (int index)
        {
            // The index must lie inside the list: the array gives null beyond its end, and the
            // cast result is used unchecked. Tests therefore assert the size or the index first.
            return dynamic_cast<juce::AudioProcessorParameterWithID*> (all()[index])->getParameterID();
        }

        inline static std::unique_ptr<LayoutHolder> holder;
    };
}

TEST_F (FxParameters, FollowTheInstrumentParametersInRackInstanceAndTypeOrder)
{
    ASSERT_EQ (all().size(), numInstrumentParameters + numFxParameters);

    const auto first = numInstrumentParameters;

    struct Case { int index; const char* id; const char* name; };

    // Offsets follow from the sizes: instance 1 starts 190 after instance 0, instance 2 another
    // 170 later, and a rack spans 190 + 170 + 170 = 530, so the bus racks start at 530 and 1060.
    const Case cases[] {
        { first, "fxDistOn", "FX Distortion On" },
        { first + 1, "fxDistMode", "FX Distortion Type" },
        { first + 190 - 1, "fxConvMix", "FX Convolve Mix" },
        { first + 190, "fxx1DistOn", "FX Distortion 2 On" },
        { first + 190 + 170, "fxx2DistOn", "FX Distortion 3 On" },
        { first + 530, "fb1DistOn", "Bus 1 FX Distortion On" },
        { first + 1060, "fb2DistOn", "Bus 2 FX Distortion On" },
        { first + numFxParameters - 1, "fb2x2ConvMix", "Bus 2 FX Convolve 3 Mix" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (idAt (c.index), c.id) << "index " << c.index;
        EXPECT_EQ (all()[c.index]->getName (128), c.name) << c.id;
    }

    // The instrument's own parameters come first, untouched.
    EXPECT_FALSE (idAt (first - 1).startsWith ("fx")) << idAt (first - 1);
}

TEST_F (FxParameters, EveryIdIsFormedByParamIdAndAppearsOnce)
{
    std::set<juce::String> ids;
    // Advances once for each registry row, so the test checks the position of a parameter as well
    // as its existence.
    int index = numInstrumentParameters;

    for (int rack = 0; rack < Fx::numRacks; ++rack)
        for (int instance = 0; instance < Fx::numInstances; ++instance)
            for (int type = 0; type < Fx::numTypes; ++type)
            {
                if (! Fx::hasInstance (type, instance))
                {
                    // Splitters have instance 0 only. An id formed for another instance must not
                    // be found, or the layout would hold a unit that no rack can use.
                    EXPECT_EQ (holder->state.getParameter (Fx::paramId (type, "On", rack, instance)), nullptr);
                    continue;
                }

                // The order of unitParams is the order in the layout, so moving a row in the
                // registry changes the index of every parameter after it.
                for (const auto& p : Fx::registry()[(size_t) type].unitParams)
                {
                    const auto id = Fx::paramId (type, p.suffix, rack, instance);
                    // Must come before idAt(), which cannot handle an index past the end.
                    ASSERT_LT (index, all().size());
                    EXPECT_EQ (idAt (index), id);
                    EXPECT_EQ (all()[index]->getName (128), Fx::unitNamePrefix (type, rack, instance) + p.nameLabel);
                    EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (all()[index])->getVersionHint(), 1) << id;
                    EXPECT_TRUE (all()[index]->isAutomatable()) << id;
                    // insert() reports false in second when the id is already in the set. The set
                    // spans all racks and instances, so two units that form the same id are caught
                    // as well.
                    EXPECT_TRUE (ids.insert (id).second) << "duplicate " << id;
                    ++index;
                }
            }

    // Together with the checks inside the loop this shows that the layout holds nothing after the
    // effect parameters.
    EXPECT_EQ (index, all().size());
}

TEST_F (FxParameters, NamesUseTheLongLabelsAndTheSplitterLaneWords)
{
    struct Case { const char* id; const char* name; };

    // Instances count from 0 in ids and from 1 in names: "fb2x1RevSize" is "Bus 2 FX Reverb 2
    // Size". Instance 0 adds no number to either. For splitters the Gain suffix becomes "Level"
    // after a lane word in normal case, while Byp becomes "Bypass" after the lane word in
    // capitals.
    const Case cases[] {
        { "fxDlyMix", "FX Delay Mix" },
        { "fb2x1RevSize", "Bus 2 FX Reverb 2 Size" },
        { "fxx2DistKeyTrk", "FX Distortion 3 Filter Key Track" },
        { "fxDistFiltType", "FX Distortion Filter LP-BP-HP" },
        { "fxSpLHLowGain", "FX Splitter L/H Low Level" },
        { "fxSpLHHighByp", "FX Splitter L/H HIGH Bypass" },
        { "fb1SpLMHMidGain", "Bus 1 FX Splitter L/M/H Mid Level" },
        { "fb2SpMSSideByp", "Bus 2 FX Splitter M/S SIDE Bypass" },
        { "fxDlyLink", "FX Delay Link L / R" },
        { "fxRevShape", "FX Reverb Nitrous Mode" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (get (c.id).getName (128), c.name);
}

TEST_F (FxParameters, DefaultsAndTheirTexts)
{
    struct Case { const char* id; const char* text; };

    // clang-format off
    const Case cases[] {
        { "fxDistOn", "Off" },           { "fxDlySync", "On" },            { "fxDlyLink", "On" },
        { "fxChorBpm", "Off" },          { "fxDistMode", "Tube" },         { "fxDistTone", "12.00 kHz" },
        { "fxFltType", "MG Low 6" },     { "fxFltAType", "Low Pass" },     { "fxFltBType", "High Pass" },
        { "fxFltPan", "0%" },            { "fxPhasStages", "6" },          { "fxDlyMode", "Ping-Pong" },
        { "fxDlyDiv", "1/8" },           { "fxDlyDivR", "1/8" },           { "fxDlyTime", "375 ms" },
        { "fxDlyMulL", "--" },           { "fxRevType", "Plate" },         { "fxRevShape", "Space" },
        { "fxRevDecay", "2.50 s" },      { "fxRevPreDelay", "10 ms" },     { "fxCompRatio", "4.0:1" },
        { "fxCompBelow", "1.0:1" },      { "fxCompThresh", "-18.0 dB" },   { "fxLimRelease", "60 ms" },
        { "fxBodeShift", "+6.00%" },     { "fxBodeDir", "+100%" },         { "fxBodeRange", "2.00 kHz" },
        { "fxUtilPan", "C" },            { "fxUtilWidth", "100%" },        { "fxDimHypUnison", "4" },
        { "fxEqLowQ", "0.70" },          { "fxConvIR", "Large Hall" },     { "fxConvTone", "0%" },
        { "fxChorBeat", "1 bar" },       { "fxFlanBeat", "2 bars" },       { "fxPhasBeat", "2 bars" },
        { "fxBodeDlyBeat", "1/16" },     { "fxConvPreBeat", "1/16" },      { "fxSpLHFreq", "600 Hz" },
        { "fb2x2ConvMix", "30%" },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (defaultText (c.id), c.text) << c.id;

    // The defaults in the parameters' own units. For a beat slider that is a position in the list
    // of note lengths, where 7 is "2 bars", 10 is "1 bar" and 22 is "1/16". The shift's 120 is
    // what the texts above show as "+6.00%", being 120 / 2000 of the full range.
    struct Value { const char* id; float value; };

    const Value values[] { { "fxChorBeat", 10.0f }, { "fxFlanBeat", 7.0f }, { "fxPhasBeat", 7.0f },
                           { "fxBodeDlyBeat", 22.0f }, { "fxConvPreBeat", 22.0f }, { "fxBodeShift", 120.0f },
                           { "fxConvIR", 3.0f }, { "fxRevType", 2.0f } };

    for (const auto& v : values)
    {
        auto& p = get (v.id);
        // The stored default is normalised, so it goes through the range's curve and back. The
        // tolerance covers the rounding of that round trip.
        EXPECT_NEAR (p.convertFrom0to1 (p.getDefaultValue()), v.value, 1.0e-3f) << v.id;
    }
}

TEST_F (FxParameters, TextsAwayFromTheDefaults)
{
    struct Case { const char* id; float value; const char* text; };

    // The same value can read differently: 20 is "Limit" for the compressor's ratio but "20.0:1"
    // for its Below ratio. Units differ too, as the delay time counts milliseconds (1500 is "1.50
    // s") and the reverb decay seconds (0.5 is "500 ms"). A drive of 0.125 is 12.5% and shows as
    // "12%", so rounding halves up would break this case.
    const Case cases[] {
        { "fxCompRatio", 20.0f, "Limit" },     { "fxCompBelow", 20.0f, "20.0:1" },
        { "fxFltPan", 0.25f, "+25%" },         { "fxUtilPan", -0.5f, "L50" },
        { "fxBodeShift", 250.0f, "+12.5%" },   { "fxBodeShift", -2000.0f, "-100.0%" },
        { "fxDlyMulR", 1.5f, "Dot" },          { "fxDlyTimeR", 1500.0f, "1.50 s" },
        { "fxChorBeat", 29.0f, "1/64 T" },     { "fxDistDrive", 0.125f, "12%" },
        { "fxRevDecay", 0.5f, "500 ms" },      { "fxEqHighGain", -18.0f, "-18.0 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textAt (c.id, c.value), c.text) << c.id << " at " << c.value;

    auto& beat = get ("fxConvPreBeat");
    // Typed text is matched without its outer spaces. Entry 19 is "1/8", and since
    // getValueForText() answers in 0..1, the expected value is normalised as well, to 19 / 29.
    EXPECT_EQ (beat.getValueForText (" 1/8 "), beat.convertTo0to1 (19.0f));
    // This text reads as the very start of the range.
    EXPECT_EQ (beat.getValueForText ("8 bars D"), 0.0f);
}

TEST_F (FxParameters, RangesCentresAndSteps)
{
    // A straight range has its arithmetic mean in the middle, as "fxChorDelay" with (0.5 + 40) / 2
    // = 20.25. Where the middle lies elsewhere the range is curved, as "fxDistTone" with 3000
    // between 200 and 20000. An interval of 0 means that values do not snap to steps.
    struct Case { const char* id; float start; float end; float middle; float interval; };

    // `middle` is the value at the normalised position 0.5.
    const Case cases[] {
        { "fxDistTone", 200.0f, 20000.0f, 3000.0f, 0.0f },   { "fxDistQ", 0.1f, 20.0f, 1.5f, 0.0f },
        { "fxEqMidQ", 0.3f, 8.0f, 1.0f, 0.0f },              { "fxChorDelay", 0.5f, 40.0f, 20.25f, 0.0f },
        { "fxFlanFeedback", -0.95f, 0.95f, 0.0f, 0.0f },     { "fxDlyTime", 1.0f, 2000.0f, 300.0f, 0.0f },
        { "fxRevDecay", 0.2f, 20.0f, 2.5f, 0.0f },           { "fxCompAttack", 0.1f, 100.0f, 10.0f, 0.0f },
        { "fxBodeDelay", 0.0f, 1000.0f, 120.0f, 0.0f },      { "fxUtilLPF", 200.0f, 20000.0f, 2500.0f, 0.0f },
        { "fxConvPreDly", 0.0f, 500.0f, 60.0f, 0.0f },       { "fxSpLMHHigh", 500.0f, 16000.0f, 3000.0f, 0.0f },
        { "fxDimHypUnison", 0.0f, 7.0f, 3.5f, 1.0f },        { "fxChorBeat", 0.0f, 29.0f, 14.5f, 1.0f },
        { "fxBodeShift", -2000.0f, 2000.0f, 0.0f, 0.0f },    { "fxSpMSMidGain", -24.0f, 12.0f, -6.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto& range = get (c.id).getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, c.start) << c.id;
        EXPECT_FLOAT_EQ (range.end, c.end) << c.id;
        // The range itself does not snap when converting, so stepped parameters give halves here,
        // such as 14.5 for 0..29. The tolerance is a thousandth of the span, about 20 Hz for
        // "fxDistTone".
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), c.middle, 1.0e-3f * (c.end - c.start)) << c.id;
        EXPECT_EQ (range.interval, c.interval) << c.id;
    }

    // The frequency shift's cubic curve concentrates fine control around 0 Hz.
    const auto& shift = get ("fb1x2BodeShift").getNormalisableRange();
    // The position is mapped to -1..1, cubed and scaled by 2000: 0.75 gives 0.5, cubed 0.125, so
    // 250 Hz, and 0.6 gives 0.2, cubed 0.008, so 16 Hz.
    EXPECT_NEAR (shift.convertFrom0to1 (0.75f), 250.0f, 1.0e-3f);
    EXPECT_NEAR (shift.convertFrom0to1 (0.6f), 16.0f, 1.0e-3f);
    // The way back has to keep the sign through the cube root: -250 / 2000 = -0.125, whose root is
    // -0.5, at position 0.25.
    EXPECT_NEAR (shift.convertTo0to1 (-250.0f), 0.25f, 1.0e-6f);
}

TEST_F (FxParameters, ChoiceListsHaveTheirEntries)
{
    // Count, first and last entry together notice an entry added, removed or moved at either end.
    // Stored choices depend on these positions, since a choice's value is its index.
    struct Case { const char* id; int count; const char* first; const char* last; };

    // clang-format off
    const Case cases[] {
        { "fxDistMode", 14, "Tube", "X-Shaper (Asym)" },  { "fxDistFiltMode", 3, "Off", "Post" },
        { "fxFltType", 119, "MG Low 6", "Exp Band" },      { "fxFltAType", 4, "Low Pass", "Notch" },
        { "fxFltBType", 4, "Low Pass", "Notch" },          { "fxFltRouting", 2, "Serial", "Parallel" },
        { "fxEqLowType", 3, "Shelf", "High Pass" },        { "fxEqHighType", 3, "Shelf", "Low Pass" },
        { "fxPhasStages", 4, "4", "12" },                  { "fxDlyMode", 4, "Normal", "Tap > Delay" },
        { "fxDlyDiv", 15, "8 bars", "1/16 D" },            { "fxDlyDivR", 15, "8 bars", "1/16 D" },
        { "fxRevType", 9, "Room", "Basin" },               { "fxRevShape", 5, "Space", "Box" },
        { "fxCompMode", 2, "Single", "Multiband" },        { "fxConvIR", 16, "Small Room", "User IR" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // The cast gives null for a parameter of another kind, so this also checks that the id
        // belongs to a choice parameter.
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&get (c.id));
        ASSERT_NE (choice, nullptr) << c.id;
        EXPECT_EQ (choice->choices.size(), c.count) << c.id;
        EXPECT_EQ (choice->choices[0], c.first) << c.id;
        // A list shorter than expected gives an empty string here, so it fails the comparison
        // without reading past the end.
        EXPECT_EQ (choice->choices[c.count - 1], c.last) << c.id;
    }
}

TEST_F (FxParameters, EveryRackAndInstanceRepeatsTheSameParameters)
{
    for (int type = 0; type < Fx::numTypes; ++type)
        for (const auto& p : Fx::registry()[(size_t) type].unitParams)
        {
            // The main rack's first instance is the reference, and every type has it, splitters
            // included.
            const auto& reference = get (Fx::paramId (type, p.suffix, 0, 0));
            const auto referenceRange = reference.getNormalisableRange();

            for (int rack = 0; rack < Fx::numRacks; ++rack)
                for (int instance = 1; instance < Fx::numInstances; ++instance)
                {
                    if (! Fx::hasInstance (type, instance))
                        continue;

                    const auto id = Fx::paramId (type, p.suffix, rack, instance);
                    auto& other = get (id);
                    const auto range = other.getNormalisableRange();

                    EXPECT_EQ (other.getDefaultValue(), reference.getDefaultValue()) << id;
                    EXPECT_EQ (range.start, referenceRange.start) << id;
                    EXPECT_EQ (range.end, referenceRange.end) << id;
                    // Curves cannot be compared directly, so one point away from the ends and the
                    // centre stands in for them. With equal start and end, a different skew would
                    // move the value at 0.3.
                    EXPECT_EQ (range.convertFrom0to1 (0.3f), referenceRange.convertFrom0to1 (0.3f)) << id;
                    // The same position must also read the same, which covers the unit, the number
                    // of decimals and the names of choices.
                    EXPECT_EQ (other.getText (0.3f, 128), reference.getText (0.3f, 128)) << id;
                }
        }
}

TEST_F (FxParameters, LegacyParametersExistInEveryUnitThatHasThem)
{
    int legacy = 0;

    // Only the name marks these parameters here. Their ids look like any other, as
    // "fb2x2DlyHighCut" shows.
    for (auto* p : all())
        if (p->getName (128).contains ("(old)"))
            ++legacy;

    // Distortion, Filter and three Delay rows, in nine rack instances.
    EXPECT_EQ (legacy, 5 * 9);
    EXPECT_EQ (get ("fb2x2DlyHighCut").getName (128), "Bus 2 FX Delay 3 High Cut (old)");
    // The old rows are still full parameters with readable defaults.
    EXPECT_EQ (defaultText ("fxDlyLowCut"), "80 Hz");
    EXPECT_EQ (defaultText ("fxDlyOffset"), "0%");
}

// Needs a whole processor because the modulation matrix belongs to it and not to the layout, so
// the shared fixture is of no use here.
TEST (FxParametersInProcessor, LegacyParametersAreNoModulationDestinations)
{
    TavrinAudioProcessor processor;

    ASSERT_EQ (processor.getParameters().size(), numInstrumentParameters + numFxParameters);

    std::set<juce::String> destinations;
    for (const auto& d : processor.modMatrix().destinations())
    {
        // Looks through all destinations by name, so an old row that slips in from any unit is
        // found. The ids below then probe single cases on both sides of the rule.
        EXPECT_FALSE (d.name.contains ("(old)")) << d.id;
        destinations.insert (d.id);
    }

    EXPECT_EQ (destinations.count ("fxDistTone"), 0u);
    EXPECT_EQ (destinations.count ("fb1x1DlyLowCut"), 0u);
    // The counterpart to the absent ids: without a present one, an empty destination list would
    // pass the checks above.
    EXPECT_EQ (destinations.count ("fxDlyMix"), 1u);
    EXPECT_EQ (destinations.count ("fb2x2ConvMix"), 1u) << "the last effect parameter is still a destination";
    EXPECT_EQ (destinations.count ("fxDlyOn"), 0u) << "switches are no destinations";
}

} // namespace fxParametersTest
