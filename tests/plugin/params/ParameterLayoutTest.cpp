/*
 * Pins the instrument's parameter layout: order, ids, names, defaults, ranges, choice lists and
 * value texts. The fixture builds one LayoutHolder for its suite, and the tests read it through
 * helpers that convert between the normalised 0 to 1 value of juce and the plain value used in the
 * tables. The last test builds two holders of its own to compare the instrument's layout with the
 * one that adds the effects.
 */
#include "plugin/params/LayoutHolder.h"
#include "plugin/params/ParameterLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace parameterLayoutTest
{

namespace
{
    /** One instance for the suite: building 1051 parameters is the slow part. */
    class ParameterLayoutTest : public ::testing::Test
    {
    protected:
        // Runs once, before the first test of the suite. The instance is shared, so a test that
        // set a parameter would change what later tests see.
        static void SetUpTestSuite() { holder = std::make_unique<LayoutHolder> (createParameterLayout()); }
        static void TearDownTestSuite() { holder.reset(); }

        // An unknown id throws with the id in the message, and GoogleTest reports that as a
        // failure of the running test; the rows after it aren't checked.
        static juce::RangedAudioParameter& param (const char* id)
        {
            auto* p = holder->state.getParameter (id);

            if (p == nullptr)
                throw std::runtime_error (std::string ("no parameter ") + id);

            return *p;
        }

        static const juce::Array<juce::AudioProcessorParameter*>& all() { return holder->getParameters(); }

        static juce::String idAt (int index)
        {
            return dynamic_cast<juce::AudioProcessorParameterWithID*> (all()[index])->getParameterID();
        }

        // getDefaultValue is normalised: f1Level has 0.62 there, which its range turns into a gain
        // of 1.
        static float defaultOf (const char* id)
        {
            auto& p = param (id);
            return p.convertFrom0to1 (p.getDefaultValue());
        }

        // Takes a plain value and normalises it first, as getText expects. The length 0 sets no
        // limit, so the expected texts come back whole.
        static juce::String textOf (const char* id, float value)
        {
            auto& p = param (id);
            return p.getText (p.convertTo0to1 (value), 0);
        }

        inline static std::unique_ptr<LayoutHolder> holder;
    };
}

TEST_F (ParameterLayoutTest, CountUniqueIdsAndVersionHint)
{
    ASSERT_EQ (all().size(), numInstrumentParameters);

    std::set<juce::String> ids;

    for (auto* p : all())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p);
        ASSERT_NE (withId, nullptr);
        EXPECT_TRUE (ids.insert (withId->getParameterID()).second) << withId->getParameterID();
        EXPECT_EQ (withId->getVersionHint(), 1) << withId->getParameterID();
        // The units are part of the value texts, such as "440 Hz", so a label would show them
        // twice in a host that appends it.
        EXPECT_TRUE (withId->getLabel().isEmpty()) << withId->getParameterID();
    }
}

TEST_F (ParameterLayoutTest, OrderFollowsTheFamilies)
{
    struct Case { int index; const char* id; };
    // Many rows sit at the edges of blocks, so a parameter added or dropped shifts the rows after
    // it. Each oscillator takes 70 places, each envelope 13 and each LFO 26: 287 + 15 * 13 = 482,
    // where lfo1Rate starts, and 482 + 15 * 26 = 872, which is macro1. The 24 branches take two
    // each, from 968 to 1015.
    const Case cases[] = {
        { 0, "osc1On" },        { 3, "osc1Pos" },       { 69, "osc1SpMix" },   { 70, "osc2On" },
        { 140, "osc3On" },      { 210, "fmAmount" },    { 239, "ringOn" },     { 240, "osc1Mute" },
        { 246, "osc2Mute" },    { 270, "osc3Mute" },    { 275, "osc3Env" },    { 276, "fltType" },
        { 286, "fltR" },        { 287, "env1A" },       { 300, "env2A" },      { 481, "env15RB" },
        { 482, "lfo1Rate" },    { 503, "lfo1Bus1" },    { 508, "lfo2Rate" },   { 871, "lfo15Bus5" },
        { 872, "macro1" },      { 879, "macro8" },      { 880, "seqMode" },    { 889, "clipQuant" },
        { 890, "arpModLatch" }, { 902, "arpModTarget" }, { 903, "seqSteps" },  { 931, "directLevel" },
        { 932, "f1On" },        { 949, "f1Out" },       { 950, "f2On" },       { 968, "labBr1X" },
        { 969, "labBr1Y" },     { 1015, "labBr24Y" },   { 1016, "kmapSubLo" }, { 1021, "kmapSubWarp" },
        { 1022, "kmapALo" },    { 1046, "kmapArpLo" },  { 1050, "kmapArpFold" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (idAt (c.index), juce::String (c.id)) << "index " << c.index;

    // The arp's key map has five entries, 1046 to 1050, where the one of sub has six and ends in a
    // warp.
    EXPECT_EQ (holder->state.getParameter ("kmapArpWarp"), nullptr);
}

TEST_F (ParameterLayoutTest, DisplayNames)
{
    struct Case { const char* id; const char* name; };
    // Ids number the oscillators while names use letters, so osc2 is Osc B. The mixing parameters,
    // such as osc3Env, write OSC in capitals, and env1 carries (Amp) where env2 does not.
    const Case cases[] = {
        { "osc1Pos", "Osc A WT Position" },        { "osc2UniRange", "Osc B Unison Range" },
        { "osc3SmpExitLoop", "Osc C Exit Loop on Release" },
        { "noiseSend1", "NOISE Send Bus 1" },       { "osc3Env", "OSC C Env 1" },
        { "ringRoute", "RING Route" },              { "fmAmount", "FM B>A" },
        { "fltCutoff", "Cutoff" },                  { "env1A", "Env 1 (Amp) Attack" },
        { "env2A", "Env 2 Attack" },                { "env15RB", "Env 15 Release (BPM)" },
        { "lfo1Beat", "LFO 1 Rate (BPM)" },         { "lfo3Bus2", "LFO 3 Bus 2" },
        { "macro8", "Macro 8" },                    { "arpModRShape", "ARP Range Shape" },
        { "clipQuant", "Clip Launch Quant" },       { "polyVoices", "Polyphony" },
        { "f2InB", "Filter 2 Input Osc B" },        { "labBr7Y", "Branch 7 Y" },
        { "kmapALo", "Map OSC A Key Low" },         { "kmapArpFold", "Map ARP Fold" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (param (c.id).getName (1000), c.name) << c.id;
}

TEST_F (ParameterLayoutTest, Defaults)
{
    struct Case { const char* id; float value; };
    // Values are plain: a choice is its index and a switch is 0 or 1. Divisions come from more
    // than one table, so "1/4" is 21 for lfo1Beat, 14 for env1DB and 5 for lfo1Div.
    const Case cases[] = {
        { "osc1On", 1 },        { "osc2On", 0 },         { "osc3On", 0 },
        { "osc1Pos", 0.6667f }, { "osc2Pos", 0 },        { "osc1Level", 0.8f },
        { "osc2Level", 0 },     { "osc3Level", 0.75f },  { "osc1Rand", 0 },
        { "osc2Rand", 1 },      { "osc3Rand", 1 },       { "osc1UniRange", 1 },
        { "osc1SmpLoopMode", 1 }, { "osc2ZoneDelay", 0.001f }, { "osc1GrSize", 0.08f },
        { "osc1SpHighCut", 20000 }, { "subOct", -1 },    { "subLevel", 0.7f },
        { "noiseCutoff", 20000 }, { "geigerCount", 12 }, { "fltCutoff", 4000 },
        { "fltA", 0.005f },     { "env1H", 0.3f },       { "env1D", 0.3f },
        { "env1S", 1 },         { "env1R", 0.015f },     { "env2H", 0 },
        { "env2D", 0.6f },      { "env2S", 0 },          { "env15R", 0.1f },
        { "env1DB", 14 },       { "env1RB", 2 },         { "env2RB", 11 },   // "1/4", "1/64", "1/8"
        { "lfo1Rate", 2 },      { "lfo1Beat", 21 },      { "lfo9Div", 5 },
        { "lfo1Axis", 1 },      { "lfo1Chaos", 0.2f },   { "seqRate", 7 },
        { "seqGate", 0.6f },    { "clipSpeed", 1 },      { "seqSteps", 16 },
        { "arpOct", 1 },        { "mainVol", 0.6f },     { "envScale", 1 },
        { "pbUp", 2 },          { "pbDown", 2 },         { "polyVoices", 32 },
        { "bus1Level", 0.8f },  { "bus2Level", 0.8f },   { "directLevel", 0.8f },
        { "f1Type", 1 },        { "f2Type", 1 },         { "f1Cutoff", 2000 },
        { "f1Level", 1 },       { "f1Mix", 1 },          { "labBr24Y", 0.5f },
        { "kmapSubHi", 127 },   { "kmapSubVLo", 1 },     { "kmapArpVHi", 127 },
    };

    // The tolerance is absolute up to 1 and relative above: 20000 may be off by 2, but 0.8 only by
    // 0.0001.
    for (const auto& c : cases)
        EXPECT_NEAR (defaultOf (c.id), c.value, 1.0e-4f * std::max (1.0f, std::abs (c.value))) << c.id;
}

TEST_F (ParameterLayoutTest, OnlyTheListedSwitchesStartOn)
{
    // With the six Env switches and the Sync and Host of 15 LFOs added below, 7 + 6 + 30 = 43
    // switches start on.
    std::set<juce::String> expectedOn { "osc1On", "ringOn", "limiter", "bus1On", "bus2On", "f1InA", "f2InB" };

    for (int s = 0; s < 6; ++s)
        expectedOn.insert (juce::StringArray { "osc1", "osc2", "sub", "noise", "ring", "osc3" }[s] + "Env");

    for (int n = 1; n <= 15; ++n)
    {
        expectedOn.insert ("lfo" + juce::String (n) + "Sync");
        expectedOn.insert ("lfo" + juce::String (n) + "Host");
    }

    int switches = 0;

    for (auto* p : all())
    {
        if (auto* b = dynamic_cast<juce::AudioParameterBool*> (p))
        {
            ++switches;
            EXPECT_EQ (p->getDefaultValue() > 0.5f, expectedOn.count (b->getParameterID()) == 1) << b->getParameterID();
        }
    }

    // oscillators, mixing sources, routing, global filter, envelopes, LFOs, sequencer,
    // performance and output, voice filters, key maps
    EXPECT_EQ (switches, 3 * 8 + 6 + 6 * 3 + 1 + 15 + 15 * 6 + 2 + 7 + 2 * 7 + 6 + 5);
}

TEST_F (ParameterLayoutTest, RangesAndFaderLaws)
{
    // atMiddle is the plain value at normalised 0.5, which shows the skew: half travel of lfo1Rate
    // is 2 Hz, not 20.
    struct Case { const char* id; float start; float end; float atMiddle; float interval; };
    // A skew of 0.5 squares the position, so clipSpeed gives 0.25 + 3.75 * 0.25 = 1.1875. The
    // levels follow the fader law, where 0.5 lies between -12 dB at 0.35 and 0 dB at 0.62: -12 +
    // 12 * 0.15 / 0.27 = -5.33 dB, a gain of 0.5412.
    const Case cases[] = {
        { "osc1UniRange", 0, 48, 4, 0 },          { "osc1GrDensity", 1, 200, 30, 0 },
        { "osc1GrSize", 0.005f, 0.5f, 0.08f, 0 },  { "envScale", 0.1f, 10, 1, 0 },
        { "lfoScale", 0.1f, 10, 1, 0 },            { "lfo1Rate", 0.01f, 40, 2, 0 },
        { "env1A", 0, 50, 0.3f, 0 },               { "env1R", 0, 50, 0.5f, 0 },
        { "osc1ZoneA", 0.001f, 50, 0.3f, 0 },      { "geigerCount", 0.5f, 12000, 60, 0 },
        { "portaTime", 0, 10, 0.5f, 0 },           { "lfo1Rise", 0, 5, 0.5f, 0 },
        { "f1Cutoff", 20, 20000, 1000, 0 },        { "clipSpeed", 0.25f, 4, 1.1875f, 0 },  // skew 0.5
        { "seqSwing", 0, 0.75f, 0.375f, 0 },       { "osc1SpShift", -2000, 2000, 0, 0 },
        { "bus1Level", 0, 3.981072f, 0.541170f, 0 }, { "f2Level", 0, 3.981072f, 0.541170f, 0 },
        { "lfo1Beat", 0, 42, 21, 1 },              { "env1AB", 0, 30, 15, 1 },
        { "lfo1DelayB", 0, 30, 15, 1 },            { "subOct", -3, 1, -1, 1 },
        { "kmapSubLo", 0, 127, 63.5f, 1 },         { "kmapSubVLo", 1, 127, 64, 1 },
        { "clipQuant", 0, 13, 6.5f, 1 },
    };

    for (const auto& c : cases)
    {
        const auto& range = param (c.id).getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, c.start) << c.id;
        EXPECT_FLOAT_EQ (range.end, c.end) << c.id;
        EXPECT_EQ (range.interval, c.interval) << c.id;

        // Stepped rows are left out: half travel can fall between two steps, as with 63.5 for
        // kmapSubLo.
        if (c.interval == 0)
        {
            EXPECT_NEAR (range.convertFrom0to1 (0.5f), c.atMiddle, 1.0e-4f * std::max (1.0f, c.atMiddle)) << c.id;
        }
    }

    // These are normalised, so they are fader positions: gain 0.8 sits at 0.5764 and gain 1 at
    // 0.62.
    EXPECT_NEAR (param ("bus1Level").getDefaultValue(), 0.5764f, 1.0e-4f);
    EXPECT_NEAR (param ("f1Level").getDefaultValue(), 0.62f, 1.0e-6f);
}

TEST_F (ParameterLayoutTest, ChoiceLists)
{
    struct Case { const char* id; int count; int index; const char* text; };
    // The count matters as well as the position, because a choice is normalised as index / (count
    // - 1): "1/4" of lfo1Div is 5 / 14, and one more entry would make it 5 / 15. f1Out has one
    // entry more than f2Out, for Filter 2.
    const Case cases[] = {
        { "osc1Type", 5, 4, "Spectral" },          { "osc1Table", 47, 46, "Imported (WAV)" },
        { "osc1Warp1Mode", 99, 12, "PD (other osc)" }, { "osc2Warp2Mode", 99, 39, "FM (Osc 1)" },
        { "osc1UniStack", 6, 2, "12 + 24" },       { "osc1SmpLoopMode", 5, 1, "Fwd Loop" },
        { "noiseType", 13, 5, "Sample / Custom" }, { "osc1Route", 5, 0, "Global Flt" },
        { "f1Type", 119, 1, "MG Low 12" },         { "f2Type", 119, 118, "Exp Band" },
        { "f1Out", 6, 5, "Filter 2" },             { "f2Out", 5, 4, "Direct" },
        { "lfo1Div", 15, 5, "1/4" },               { "lfo1Type", 5, 4, "S&H" },
        { "lfo1Axis", 3, 1, "Y" },                 { "seqRate", 15, 7, "1/16" },
        { "scaleType", 11, 10, "Blues" },          { "bus2Out", 3, 2, "Bus 1" },
    };

    for (const auto& c : cases)
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&param (c.id));
        ASSERT_NE (choice, nullptr) << c.id;
        EXPECT_EQ (choice->choices.size(), c.count) << c.id;
        EXPECT_EQ (choice->choices[c.index], c.text) << c.id;
    }
}

TEST_F (ParameterLayoutTest, ValueTexts)
{
    struct Case { const char* id; float value; const char* text; };
    // Several rows sit on both sides of a change of format: 440 prints in Hz and 2000 in kHz,
    // 0.015 in ms and 1.5 in s, 2.5 /s with a decimal and 60 /s without. Levels are gains, so 0.8
    // is 20 * log10 (0.8) = -1.9 dB, and 0 has no finite value.
    const Case cases[] = {
        { "env1S", 1, "0.0 dB" },           { "env2S", 0, "-inf dB" },        { "bus1Level", 0.8f, "-1.9 dB" },
        { "bus2Level", 3.981072f, "12.0 dB" }, { "osc1Pan", -0.5f, "L50" },   { "osc1Pan", 1, "R100" },
        { "subPan", 0, "C" },               { "f1Cutoff", 440, "440 Hz" },    { "f1Cutoff", 2000, "2.00 kHz" },
        { "lfo1Rate", 9.5f, "9.50 Hz" },    { "osc1SpShift", -2000, "-2.00 kHz" },
        { "env1A", 0.015f, "15 ms" },       { "env1A", 1.5f, "1.50 s" },      { "osc1Pos", 0.25f, "25%" },
        { "envScale", 0.1f, "10%" },        { "lfoScale", 10, "1000%" },      { "osc1Fine", 50, "50 ct" },
        { "osc1Coarse", 12, "12.00 st" },   { "osc1GrPitch", 3, "3.0 st" },   { "osc1GrDensity", 30, "30 /s" },
        { "clipSpeed", 1, "1.00x" },        { "geigerCount", 2.5f, "2.5 /s" }, { "geigerCount", 60, "60 /s" },
        { "clipQuant", 0, "Clip's" },       { "clipQuant", 13, "4 bars" },    { "clipQuant", 11, "1 bar" },
        { "lfo1Beat", 21, "1/4" },          { "lfo1Beat", 0, "fast" },        { "env1AB", 0, "0" },
        { "env1RB", 2, "1/64" },            { "env3DB", 14, "1/4" },          { "lfo2RiseB", 30, "8 bars D" },
        { "kmapSubLo", 60, "60" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textOf (c.id, c.value), c.text) << c.id << " at " << c.value;
}

TEST_F (ParameterLayoutTest, BeatDivisionTextsParseBack)
{
    struct Case { const char* id; const char* text; float value; };
    // Outer spaces and letter case don't matter, so " 1/8 t " gives 16; text that matches no entry
    // gives 0.
    const Case cases[] = {
        { "lfo1Beat", "1/4", 21 },      { "lfo1Beat", " 1/8 t ", 16 }, { "lfo1Beat", "24 bar", 41 },
        { "lfo1Beat", "nonsense", 0 },  { "env1DB", "1/4", 14 },      { "env1RB", "1/64", 2 },
        { "lfo4DelayB", "8 bars D", 30 }, { "env2AB", "1/4 T", 12 },
    };

    for (const auto& c : cases)
    {
        auto& p = param (c.id);
        // getValueForText returns a normalised value, which the range brings back to the index.
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValueForText (c.text)), c.value) << c.id << " '" << c.text << "'";
    }
}

TEST (ParameterLayout, EffectParametersAppendAfterTheInstrument)
{
    const LayoutHolder instrument (createParameterLayout());
    const LayoutHolder whole (makeParameterLayout());

    const auto& own = instrument.getParameters();
    const auto& host = whole.getParameters();
    ASSERT_GE (host.size(), own.size());

    for (int i = 0; i < own.size(); ++i)
        EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (host[i])->getParameterID(),
                   dynamic_cast<juce::AudioProcessorParameterWithID*> (own[i])->getParameterID()) << i;
}

} // namespace parameterLayoutTest
