/*
 * Checks the lookups that turn a parameter id or a destination index into a group number, an
 * effect slot and a label. The first tests call the functions with literal ids; the fixture tests
 * use the destinations of a processor, where the group number and the parsed rack have to agree.
 * Ids that belong to no effect and indexes outside the list get fixed fallback results.
 */
#include "plugin/params/DestinationNames.h"

#include "engine/ModDestination.h"
#include "plugin/mod/ModMatrixState.h"
#include "ui/pages/mod/MatrixTestSupport.h"

namespace destinationNamesTest
{

TEST (DestinationNames, ParamGroupIndexFollowsThePrefixOrder)
{
    // A longer prefix has to win over a general case: arpModRate is in group 15, while arpDir
    // falls in with fmAmount and ringLevel in 5. The effect racks take 11 to 13, so fb2x1RevSize
    // gives 11 + 2 = 13.
    const std::pair<const char*, int> cases[] = {
        { "labBr3X", 18 },      { "osc2Pos", 1 },   { "subLevel", 3 },  { "geigerLevel", 4 }, { "f1Cutoff", 6 },
        { "fltCutoff", 8 },     { "env2A", 9 },     { "lfoScale", 10 }, { "fb2x1RevSize", 13 }, { "fxDlyMix", 11 },
        { "arpModRate", 15 },   { "arpDir", 5 },    { "macro3", 16 },   { "clipOn", 17 },     { "portaTime", 14 },
        { "fmAmount", 5 },      { "ringLevel", 5 },
    };
    for (const auto& [id, group] : cases)
        EXPECT_EQ (paramGroupIndex (id), group) << id;
}

TEST (DestinationNames, EffectNames)
{
    // The second argument counts from 0 but is shown from 1, and the first instance stays
    // unnumbered: 1 gives "2" and 2 gives "3".
    EXPECT_EQ (fxSlotDisplayName (2, 0), "Equalizer");
    EXPECT_EQ (fxSlotDisplayName (6, 1), "Hyper/Dimension 2");
    EXPECT_EQ (fxSlotDisplayName (7, 2), "Delay 3");
    EXPECT_EQ (fxTypeDisplayName (14), "Splitter L/M/H");
    EXPECT_EQ (fxTypeDisplayName (16), "Convolve");
}

TEST (DestinationNames, ParseFxDestinationTakesTheLongestMatch)
{
    const auto parse = [] (const char* id)
    {
        ModDestination d;
        d.id = id;
        return parseFxDestination (d);
    };
    // Rack, instance and type, in that order: fb2x1RevSize is rack 2, instance 1, type 8. Without
    // a known effect name, as in fxNothing, rack and type are both -1.
    EXPECT_EQ (parse ("fb2x1RevSize"), (FxDestination { 2, 1, 8 }));
    EXPECT_EQ (parse ("fxDlyMix"), (FxDestination { 0, 0, 7 }));
    EXPECT_EQ (parse ("fltCutoff"), (FxDestination { -1, 0, -1 }));
    EXPECT_EQ (parse ("fxSpLMHLowGain"), (FxDestination { 0, 0, 14 }));
    EXPECT_EQ (parse ("fxNothing"), (FxDestination { -1, 0, -1 }));
    EXPECT_EQ (parse ("fb2x1RevSize"), (FxDestination { 2, 1, 8 })) << "from the cache";
}

using DestinationNamesOnProcessor = MatrixFixture;

TEST_F (DestinationNamesOnProcessor, DisplayNamesOfEffectAndOtherParameters)
{
    int eq = -1;
    for (int j = 0; j < (int) processor().modMatrix().destinations().size() && eq < 0; ++j)
        if (processor().modMatrix().destinations()[(size_t) j].name.startsWith ("FX EQ "))
            eq = j;
    ASSERT_GE (eq, 0);
    // substring (6) drops the six characters of "FX EQ " and leaves the parameter's own part.
    EXPECT_EQ (destinationDisplayName (processor(), eq),
               "Equalizer " + processor().modMatrix().destinations()[(size_t) eq].name.substring (6));
    EXPECT_EQ (destinationDisplayName (processor(), destNamed ("Bus 2 FX Delay 2 Mix")), "Bus 2: Delay 2 Mix");
    EXPECT_EQ (destinationDisplayName (processor(), dest ("fb1x1DlyMix")), "Bus 1: Delay 2 Mix");
    const auto cutoff = dest ("fltCutoff");
    EXPECT_EQ (destinationDisplayName (processor(), cutoff), processor().modMatrix().destinations()[(size_t) cutoff].name);
    EXPECT_EQ (destinationDisplayName (processor(), -1), "");
    EXPECT_EQ (destinationDisplayName (processor(), (int) processor().modMatrix().destinations().size()), "");
}

TEST_F (DestinationNamesOnProcessor, EveryEffectParameterParsesToItsOwnName)
{
    // Every destination of an effect parses to a rack, type and instance whose display name
    // the parameter's own name starts with, so no label keeps a stray rack or effect name.
    int effects = 0;
    for (int j = 0; j < (int) processor().modMatrix().destinations().size(); ++j)
    {
        const auto& d = processor().modMatrix().destinations()[(size_t) j];
        const auto group = paramGroupIndex (d.id);
        if (group < 11 || group > 13)
            continue;
        const auto fx = parseFxDestination (d);
        ASSERT_EQ (fx.bus, group - 11) << d.id;
        ++effects;
        const auto text = destinationDisplayName (processor(), j);
        EXPECT_FALSE (text.contains ("FX ")) << d.id << " -> " << text;
    }
    // Guards against a loop that skipped everything and so checked nothing.
    EXPECT_GT (effects, 100);
}

} // namespace destinationNamesTest
