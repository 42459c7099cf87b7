/*
 * Compares the parameter pointers and modulation references that the voices read with the
 * processor's own parameter tree and modulation matrix. Each test builds its own
 * TavrinAudioProcessor. The first two check the wiring, by sampled entries and then by counting
 * every instrument parameter. The last two check which ids are modulation destinations and how a
 * destination's summed modulation moves a value.
 */
#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/params/ParameterLayout.h"
#include "support/ProcessorInternals.h"

#include <gtest/gtest.h>

#include <map>

namespace parameterCachesTest
{

TEST (ParameterCaches, EveryVoiceEntryPointsAtItsParameter)
{
    TavrinAudioProcessor p;
    const auto& c = ProcessorInternals::voiceParamRefs (p);
    auto raw = [&p] (const char* id) { return p.apvts.getRawParameterValue (id); };

    struct Case { const char* id; std::atomic<float>* cached; };
    // Ids count from one and the arrays from zero, so macro8 is macros[7] and lfo15Start is
    // lfo[14].start. Strips and key maps follow an order of their own: ringRoute sits at strips[4]
    // and osc3Solo at strips[5].
    const Case values[] = {
        { "subOn", c.subOn }, { "noiseOneShot", c.noiseOneShot }, { "fltOn", c.fltOn }, { "macro8", c.macros[7] },
        { "pbUp", c.pbUp }, { "mainVol", c.mainVol }, { "bus2Out", c.bus2Out },
        { "kmapNoiseVHi", c.keyMaps[4].velHi }, { "kmapAWarp", c.keyMaps[1].warp }, { "kmapArpFold", c.keyMaps[5].fold },
        { "osc1On", c.osc[0].on }, { "osc3VelTrkOn", c.osc[2].velTrkOn }, { "osc2GrWinShape", c.osc[1].grWinShape },
        { "ringRoute", c.strips[4].route }, { "osc3Solo", c.strips[5].solo },
        { "lfo15Start", c.lfo[14].start }, { "lfo1Host", c.lfo[0].host }, { "env7Bpm", c.env[6].bpm },
        { "f2InN", c.filter[1].inN },
    };
    for (const auto& v : values)
    {
        // An unknown id gives null, which would equal a null cached pointer, so this has to come
        // before the comparison.
        ASSERT_NE (raw (v.id), nullptr) << v.id;
        // Compares addresses, not values, since two different parameters may hold the same number.
        EXPECT_EQ (v.cached, raw (v.id)) << v.id;
    }

    struct RefCase { const char* id; ParamRef ref; bool modulated; };
    const RefCase refs[] = {
        { "envScale", c.envScale, true }, { "lfoScale", c.lfoScale, true }, { "osc2SpMix", c.osc[1].spMix, true },
        { "osc1Pos", c.osc[0].pos, true }, { "lfo4Bus5", c.lfo[3].bus[4], true }, { "env15RB", c.env[14].rb, true },
        { "f1Send2", c.filter[0].send2, true }, { "subSend1", c.strips[2].send1, true },
        { "directLevel", c.directLevel, true }, { "fltR", c.fltR, true },
    };
    for (const auto& r : refs)
    {
        EXPECT_EQ (r.ref.value, raw (r.id)) << r.id;
        EXPECT_EQ (r.ref.modIndex, p.modMatrix().findDestination (r.id)) << r.id;
        // The line above would also pass if both indices were -1; this one demands a real
        // destination.
        EXPECT_EQ (r.ref.modIndex >= 0, r.modulated) << r.id;
    }

    EXPECT_EQ (c.keyMaps[5].warp, nullptr) << "the arpeggiator's key map has no warp entry";
}

TEST (ParameterCaches, EveryParameterOfTheVoiceIsReadByExactlyOneField)
{
    TavrinAudioProcessor p;
    const auto ids = ProcessorInternals::voiceParameterIds();

    std::map<juce::String, int> reads;
    for (const auto& id : ids)
    {
        EXPECT_NE (p.apvts.getParameter (id), nullptr) << "the field of " << id << " has no parameter";
        ++reads[id];
    }

    // What the voices do not read: the sequencer, clips, arpeggiator, voicing, scale and
    // the Lab's branches, each read by its own owner.
    const auto readElsewhere = [] (const juce::String& id)
    {
        // Matches only at the start of an id: arpOct is left out here, while kmapArpFold is still
        // expected to be read once.
        for (const auto* prefix : { "seq", "clip", "arp", "labBr" })
            if (id.startsWith (prefix))
                return true;
        for (const auto* other : { "transpose", "scaleKey", "scaleType", "polyVoices", "voiceMono", "voiceLegato" })
            if (id == other)
                return true;
        return false;
    };

    int instrument = 0;
    for (auto* parameter : p.getParameters())
    {
        // The old value is compared, so indices 0 to numInstrumentParameters - 1 are checked. This
        // relies on the instrument's parameters coming first in the processor's list.
        if (instrument++ == numInstrumentParameters)
            break;
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->getParameterID();
        const auto found = reads.find (id);
        const auto count = found == reads.end() ? 0 : found->second;
        EXPECT_EQ (count, readElsewhere (id) ? 0 : 1) << id;
        // Ids are removed as they are met, so whatever remains after the loop belongs to no
        // instrument parameter. The message below reads begin() only when the check fails, when
        // the map is not empty.
        if (found != reads.end())
            reads.erase (found);
    }
    EXPECT_TRUE (reads.empty()) << "read but not an instrument parameter: " << reads.begin()->first;
}

TEST (ParameterCaches, DestinationsLeaveOutSwitchesChoicesAndNamedIds)
{
    TavrinAudioProcessor p;
    // With an empty list the -1 checks below would pass without proving anything.
    ASSERT_FALSE (p.modMatrix().destinations().empty());
    EXPECT_LE (p.modMatrix().destinations().size(), 2048u);

    for (const auto* id : { "mainVol", "seqSteps", "arpOct", "transpose", "polyVoices", "pbUp", "pbDown", "kmapALo", "osc1On", "fltType" })
        EXPECT_EQ (p.modMatrix().findDestination (id), -1) << id;

    for (const auto* id : { "osc1Level", "fltCutoff", "macro1", "lfoScale" })
        EXPECT_GE (p.modMatrix().findDestination (id), 0) << id;

    // The instrument's own destinations come first, in layout order; the effects' follow.
    size_t instrument = 0;
    // Counts the leading run and stops at the first id starting with fx or fb, so an effect
    // destination placed too early lowers the count. Adding or removing an instrument destination
    // changes the expected total.
    while (instrument < p.modMatrix().destinations().size() && ! p.modMatrix().destinations()[instrument].id.startsWith ("fx")
           && ! p.modMatrix().destinations()[instrument].id.startsWith ("fb"))
        ++instrument;
    EXPECT_EQ (instrument, 692u);
}

TEST (ParameterCaches, ModulatedValuesMoveInTheNormalisedRangeAndClamp)
{
    TavrinAudioProcessor p;
    const auto ref = p.modMatrix().makeParamRef ("osc1Level");
    ASSERT_GE (ref.modIndex, 0);
    const auto& range = p.modMatrix().destinations()[(size_t) ref.modIndex].range;
    const auto raw = ref.raw();

    // The slot shares its index with the reference's modIndex, so a sum can be set by hand without
    // playing a note.
    auto& sum = p.getEngineMonitor().destinationValues[(size_t) ref.modIndex];
    sum.store (0.25f);

    p.getEngineMonitor().modulationActive.store (false);
    EXPECT_FLOAT_EQ (p.modulatedParameter (ref), raw) << "no sounding voice: the raw value";

    p.getEngineMonitor().modulationActive.store (true);
    // The sum is added on the 0 to 1 scale and then mapped back: a value at 0.5 moves to 0.75, and
    // one at 0.9 stops at 1.
    EXPECT_NEAR (p.modulatedParameter (ref), range.convertFrom0to1 (juce::jmin (1.0f, range.convertTo0to1 (raw) + 0.25f)), 1e-6f);

    sum.store (5.0f);
    EXPECT_FLOAT_EQ (p.modulatedParameter (ref), range.end);
    sum.store (-5.0f);
    EXPECT_FLOAT_EQ (p.modulatedParameter (ref), range.start);
    // The sum is still -5 and modulationActive still true, so the false passed here is what yields
    // the raw value.
    EXPECT_FLOAT_EQ (TavrinAudioProcessor::modulatedValue ({ &p, false }, ref), raw);
}

} // namespace parameterCachesTest
