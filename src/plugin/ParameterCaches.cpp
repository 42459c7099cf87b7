/*
 * Tables pair each parameter name with the cache member it fills, and one traversal,
 * visitVoiceParams, walks them together with the entries that need their own handling.
 * cacheOscParameters runs that traversal twice, first to resolve ids into voiceParamRefs, then to
 * redirect a copy of it to the mirror, and finally copies a few entries into blockRefs.
 * voiceParameterIds runs the same traversal only to collect the ids, so the list and the cache
 * cannot drift apart.
 */
#include "plugin/ProcessorSubsystems.h"

#include "params/ParamIds.h"
#include "params/ParamSuffix.h"

// Filling the parameter caches once at construction: every id the voices and the block
// read is resolved here, so the audio thread never looks a parameter up by its id.

namespace
{
    /** One entry of a cache: the parameter's name (a family suffix, or the id of a global
        parameter) and the member it fills. */
    template <typename Owner, typename Name = const char*>
    struct Field
    {
        // Name is a suffix that still needs its family index for the tables of oscillators, LFOs,
        // envelopes, strips and filters, and a pointer to a complete ParameterID for the global
        // table.
        Name name;
        // Exactly one of the two member pointers is set in a row made by value() or ref().
        // visitFields relies on this: it tests value alone and dereferences ref whenever value is
        // null.
        ParamValue Owner::*value = nullptr;
        ParamRef Owner::*ref = nullptr;
    };

    // Owner and Name are deduced from the arguments, and the member's type must match the helper:
    // passing a ParamRef member to value() does not compile, so a row cannot be filed under the
    // wrong kind.
    template <typename Owner, typename Name>
    constexpr Field<Owner, Name> value (Name name, ParamValue Owner::*m) { return { name, m, nullptr }; }

    // The counterpart for entries that carry a ParamRef, which cacheOscParameters obtains from the
    // modulation matrix instead of reading the raw value pointer from the value tree.
    template <typename Owner, typename Name>
    constexpr Field<Owner, Name> ref (Name name, ParamRef Owner::*m) { return { name, nullptr, m }; }

    namespace OscSuffix = ParamSuffix::Osc;
    namespace LfoSuffix = ParamSuffix::Lfo;
    namespace EnvSuffix = ParamSuffix::Env;
    namespace SourceSuffix = ParamSuffix::Source;
    namespace FilterSuffix = ParamSuffix::Filter;
    namespace KmapSuffix = ParamSuffix::Kmap;

    using Osc = VoiceParamRefs::Osc;
    using Lfo = VoiceParamRefs::Lfo;
    using Env = VoiceParamRefs::Env;
    using Filter = VoiceParamRefs::Filter;
    using Strip = VoiceParamRefs::Strip;
    using Voice = VoiceParamRefs;

    // One row serves all oscillators, since the index is added only when the id is made. A new
    // oscillator parameter needs a member in VoiceParamRefs::Osc and a row here; without the row
    // the member keeps its default, is never mirrored and is missing from voiceParameterIds.
    const Field<Osc> oscFields[] = {
        value (OscSuffix::on, &Osc::on), value (OscSuffix::type, &Osc::type), value (OscSuffix::table, &Osc::table),
        value (OscSuffix::warp1Mode, &Osc::warp1Mode), value (OscSuffix::warp2Mode, &Osc::warp2Mode),
        value (OscSuffix::warp1FM, &Osc::warp1FM), value (OscSuffix::warp2FM, &Osc::warp2FM),
        value (OscSuffix::uniMode, &Osc::uniMode), value (OscSuffix::uniStack, &Osc::uniStack),
        value (OscSuffix::smpLoopMode, &Osc::smpLoopMode), value (OscSuffix::smpRelLoop, &Osc::smpRelLoop),
        value (OscSuffix::smpLinkLoop, &Osc::smpLinkLoop), value (OscSuffix::smpExitLoop, &Osc::smpExitLoop),
        value (OscSuffix::smpManual, &Osc::smpManual), value (OscSuffix::grLoopGrains, &Osc::grLoopGrains),
        value (OscSuffix::grWinShape, &Osc::grWinShape), value (OscSuffix::zoneOn, &Osc::zoneOn),
        value (OscSuffix::velTrkOn, &Osc::velTrkOn), ref (OscSuffix::oct, &Osc::oct), ref (OscSuffix::semi, &Osc::semi),
        ref (OscSuffix::coarse, &Osc::coarse), ref (OscSuffix::fine, &Osc::fine), ref (OscSuffix::level, &Osc::level),
        ref (OscSuffix::pan, &Osc::pan), ref (OscSuffix::phase, &Osc::phase), ref (OscSuffix::rand, &Osc::rand),
        ref (OscSuffix::pos, &Osc::pos), ref (OscSuffix::uniVoices, &Osc::uniVoices),
        ref (OscSuffix::uniDetune, &Osc::uniDetune), ref (OscSuffix::uniBlend, &Osc::uniBlend),
        ref (OscSuffix::uniWidth, &Osc::uniWidth), ref (OscSuffix::uniRange, &Osc::uniRange),
        ref (OscSuffix::uniWTPos, &Osc::uniWTPos), ref (OscSuffix::uniWarp1, &Osc::uniWarp1),
        ref (OscSuffix::uniWarp2, &Osc::uniWarp2), ref (OscSuffix::uniStart, &Osc::uniStart),
        ref (OscSuffix::uniSpan, &Osc::uniSpan), ref (OscSuffix::warp1Amt, &Osc::warp1Amt),
        ref (OscSuffix::warp2Amt, &Osc::warp2Amt), ref (OscSuffix::smpStart, &Osc::smpStart),
        ref (OscSuffix::smpScan, &Osc::smpScan), ref (OscSuffix::smpLoopStart, &Osc::smpLoopStart),
        ref (OscSuffix::smpLoopEnd, &Osc::smpLoopEnd), ref (OscSuffix::smpXFade, &Osc::smpXFade),
        ref (OscSuffix::velTrk, &Osc::velTrk), ref (OscSuffix::zoneDelay, &Osc::zoneDelay),
        ref (OscSuffix::zoneA, &Osc::zoneA), ref (OscSuffix::zoneH, &Osc::zoneH), ref (OscSuffix::zoneD, &Osc::zoneD),
        ref (OscSuffix::zoneS, &Osc::zoneS), ref (OscSuffix::zoneR, &Osc::zoneR), ref (OscSuffix::grPos, &Osc::grPos),
        ref (OscSuffix::grSize, &Osc::grSize), ref (OscSuffix::grDensity, &Osc::grDensity),
        ref (OscSuffix::grSpray, &Osc::grSpray), ref (OscSuffix::grPitch, &Osc::grPitch),
        ref (OscSuffix::grScan, &Osc::grScan), ref (OscSuffix::grWinAmt, &Osc::grWinAmt),
        ref (OscSuffix::grWinAmtRand, &Osc::grWinAmtRand), ref (OscSuffix::grWinSkew, &Osc::grWinSkew),
        ref (OscSuffix::grWinSkewRand, &Osc::grWinSkewRand), ref (OscSuffix::spPos, &Osc::spPos),
        ref (OscSuffix::spSpeed, &Osc::spSpeed), ref (OscSuffix::spLowCut, &Osc::spLowCut),
        ref (OscSuffix::spHighCut, &Osc::spHighCut), ref (OscSuffix::spTilt, &Osc::spTilt),
        ref (OscSuffix::spShift, &Osc::spShift), ref (OscSuffix::spStretch, &Osc::spStretch),
        ref (OscSuffix::spCut, &Osc::spCut), ref (OscSuffix::spMix, &Osc::spMix),
    };

    // The LFO's bus entries are not listed here because they form an array, and a row can only
    // point at a single named member. visitVoiceParams handles them in a loop of their own after
    // these rows.
    const Field<Lfo> lfoFields[] = {
        ref (LfoSuffix::rate, &Lfo::rate), ref (LfoSuffix::beat, &Lfo::beat), value (LfoSuffix::host, &Lfo::host),
        value (LfoSuffix::trip, &Lfo::trip), value (LfoSuffix::dot, &Lfo::dot), ref (LfoSuffix::phase, &Lfo::phase),
        ref (LfoSuffix::rise, &Lfo::rise), value (LfoSuffix::sync, &Lfo::sync), value (LfoSuffix::div, &Lfo::div),
        value (LfoSuffix::mode, &Lfo::mode), value (LfoSuffix::seq, &Lfo::seq), value (LfoSuffix::mono, &Lfo::mono),
        ref (LfoSuffix::delay, &Lfo::delay), ref (LfoSuffix::riseB, &Lfo::riseB), ref (LfoSuffix::delayB, &Lfo::delayB),
        ref (LfoSuffix::smooth, &Lfo::smooth), value (LfoSuffix::dir, &Lfo::dir), value (LfoSuffix::type, &Lfo::type),
        value (LfoSuffix::axis, &Lfo::axis), value (LfoSuffix::start, &Lfo::start), ref (LfoSuffix::chaos, &Lfo::chaos),
    };

    // The envelope times, levels and curves are ParamRef entries; bpm alone is a plain value.
    const Field<Env> envFields[] = {
        ref (EnvSuffix::a, &Env::a), ref (EnvSuffix::h, &Env::h), ref (EnvSuffix::d, &Env::d), ref (EnvSuffix::s, &Env::s),
        ref (EnvSuffix::r, &Env::r), ref (EnvSuffix::ac, &Env::ac), ref (EnvSuffix::dc, &Env::dc),
        ref (EnvSuffix::rc, &Env::rc), ref (EnvSuffix::ab, &Env::ab), ref (EnvSuffix::hb, &Env::hb),
        ref (EnvSuffix::db, &Env::db), ref (EnvSuffix::rb, &Env::rb), value (EnvSuffix::bpm, &Env::bpm),
    };

    // The strips take their ids from sourceId, so the order of VoiceParamRefs::strips has to be
    // the source order which that function expects.
    const Field<Strip> stripFields[] = {
        value (SourceSuffix::mute, &Strip::mute), value (SourceSuffix::solo, &Strip::solo),
        value (SourceSuffix::route, &Strip::route), value (SourceSuffix::env, &Strip::env),
        ref (SourceSuffix::send1, &Strip::send1), ref (SourceSuffix::send2, &Strip::send2),
    };

    // These parameters exist once, so their owner is the whole voice cache and their ids need no
    // index. The rows hold addresses of the ParameterID objects, and the id text is read only when
    // the table is visited. envScale, lfoScale and the macros are visited separately and must not
    // be added here as well, or their ids would appear twice in voiceParameterIds.
    const Field<Voice, const juce::ParameterID*> globalFields[] = {
        ref (&ParamIds::fmAmount, &Voice::fmAmount), ref (&ParamIds::fmAB, &Voice::fmAB),
        ref (&ParamIds::amBA, &Voice::amBA), value (&ParamIds::subOn, &Voice::subOn),
        value (&ParamIds::subShape, &Voice::subShape), ref (&ParamIds::subOct, &Voice::subOct),
        ref (&ParamIds::subLevel, &Voice::subLevel), ref (&ParamIds::subPan, &Voice::subPan),
        ref (&ParamIds::subCoarse, &Voice::subCoarse), value (&ParamIds::noiseOn, &Voice::noiseOn),
        value (&ParamIds::noiseType, &Voice::noiseType), value (&ParamIds::noiseKey, &Voice::noiseKey),
        value (&ParamIds::noiseOneShot, &Voice::noiseOneShot), ref (&ParamIds::noiseStart, &Voice::noiseStart),
        ref (&ParamIds::noiseRand, &Voice::noiseRand), ref (&ParamIds::noiseStereo, &Voice::noiseStereo),
        ref (&ParamIds::noisePitch, &Voice::noisePitch), ref (&ParamIds::noiseFine, &Voice::noiseFine),
        ref (&ParamIds::noiseCutoff, &Voice::noiseCutoff), ref (&ParamIds::noiseColor, &Voice::noiseColor),
        ref (&ParamIds::noiseLevel, &Voice::noiseLevel), ref (&ParamIds::noisePan, &Voice::noisePan),
        value (&ParamIds::geigerOn, &Voice::geigerOn), ref (&ParamIds::geigerCount, &Voice::geigerCount),
        ref (&ParamIds::geigerLevel, &Voice::geigerLevel), ref (&ParamIds::geigerPan, &Voice::geigerPan),
        ref (&ParamIds::geigerStereo, &Voice::geigerStereo), value (&ParamIds::ringOn, &Voice::ringOn),
        ref (&ParamIds::ringLevel, &Voice::ringLevel), ref (&ParamIds::ringPan, &Voice::ringPan),
        value (&ParamIds::fltType, &Voice::fltType), value (&ParamIds::fltOn, &Voice::fltOn),
        ref (&ParamIds::fltCutoff, &Voice::fltCutoff), ref (&ParamIds::fltReso, &Voice::fltReso),
        ref (&ParamIds::fltDrive, &Voice::fltDrive), ref (&ParamIds::fltEnvAmt, &Voice::fltEnvAmt),
        ref (&ParamIds::fltKeyTrack, &Voice::fltKeyTrack), ref (&ParamIds::fltA, &Voice::fltA),
        ref (&ParamIds::fltD, &Voice::fltD), ref (&ParamIds::fltS, &Voice::fltS), ref (&ParamIds::fltR, &Voice::fltR),
        ref (&ParamIds::portaTime, &Voice::portaTime), ref (&ParamIds::portaCurve, &Voice::portaCurve),
        ref (&ParamIds::veloCurve, &Voice::veloCurve), value (&ParamIds::pbUp, &Voice::pbUp),
        value (&ParamIds::pbDown, &Voice::pbDown), value (&ParamIds::portaAlways, &Voice::portaAlways),
        value (&ParamIds::portaScaled, &Voice::portaScaled), value (&ParamIds::mainVol, &Voice::mainVol),
        value (&ParamIds::limiter, &Voice::limiter), value (&ParamIds::bus1On, &Voice::bus1On),
        value (&ParamIds::bus1Out, &Voice::bus1Out), value (&ParamIds::bus2On, &Voice::bus2On),
        value (&ParamIds::bus2Out, &Voice::bus2Out), ref (&ParamIds::bus1Level, &Voice::bus1Level),
        ref (&ParamIds::bus1Pan, &Voice::bus1Pan), ref (&ParamIds::bus2Level, &Voice::bus2Level),
        ref (&ParamIds::bus2Pan, &Voice::bus2Pan), ref (&ParamIds::directLevel, &Voice::directLevel),
    };

    // The in... rows are separate switches, one member for each input, so a filter can have
    // several of them on at once.
    const Field<Filter> filterFields[] = {
        value (FilterSuffix::on, &Filter::on), value (FilterSuffix::type, &Filter::type),
        value (FilterSuffix::key, &Filter::key), value (FilterSuffix::out, &Filter::out),
        value (FilterSuffix::inSub, &Filter::inSub), value (FilterSuffix::inA, &Filter::inA),
        value (FilterSuffix::inB, &Filter::inB), value (FilterSuffix::inC, &Filter::inC),
        value (FilterSuffix::inN, &Filter::inN), ref (FilterSuffix::cutoff, &Filter::cutoff),
        ref (FilterSuffix::res, &Filter::res), ref (FilterSuffix::drive, &Filter::drive),
        ref (FilterSuffix::var, &Filter::var), ref (FilterSuffix::pan, &Filter::pan), ref (FilterSuffix::mix, &Filter::mix),
        ref (FilterSuffix::level, &Filter::level), ref (FilterSuffix::send1, &Filter::send1),
        ref (FilterSuffix::send2, &Filter::send2),
    };
}

// Runs one table against one owner. makeId turns a row's name into the full id, and visit receives
// the member by reference so that it can overwrite it. For example, the row for Osc::on with
// oscillator index 1 becomes visit (c.osc[1].on, oscId (1, OscSuffix::on)). The array size is
// deduced, so a longer table needs no change here.
template <typename Owner, typename Name, size_t size, typename MakeId, typename Visit>
static void visitFields (Owner& owner, const Field<Owner, Name> (&fields)[size], MakeId&& makeId, Visit& visit)
{
    for (const auto& f : fields)
    {
        // The two calls look alike but pass different types, and that type selects the visitor's
        // overload.
        if (f.value != nullptr)
            visit (owner.*(f.value), makeId (f.name));
        else
            visit (owner.*(f.ref), makeId (f.name));
    }
}

/** Calls visit (entry, id) for every entry of the voice parameter cache, ParamValue and
    ParamRef alike. */
// The voice holds one reference set per member of each family the layout has.
static_assert (std::tuple_size_v<decltype (VoiceParamRefs::keyMaps)> == ParamFamilies::keyMaps);
// The loops below run over the size of each array and use the position as the family index. A size
// that differs from the layout's count would either skip parameters or form ids that the layout
// does not have, so a mismatch stops the build.
static_assert (std::tuple_size_v<decltype (VoiceParamRefs::osc)> == ParamFamilies::oscillators);
static_assert (std::tuple_size_v<decltype (VoiceParamRefs::lfo)> == ParamFamilies::lfos);
static_assert (std::tuple_size_v<decltype (VoiceParamRefs::env)> == ParamFamilies::envelopes);
static_assert (std::tuple_size_v<decltype (VoiceParamRefs::strips)> == ParamFamilies::sources);
static_assert (std::tuple_size_v<decltype (VoiceParamRefs::filter)> == ParamFamilies::filters);
// The engine keeps its own counts, which have to agree with the layout as well.
static_assert (EngineState::numOscillators == ParamFamilies::oscillators && EngineState::numLfos == ParamFamilies::lfos
               && EngineState::numEnvelopes == ParamFamilies::envelopes);

// The only place that defines which parameters belong to the voice cache. It reads no entry itself
// and hands each one to visit by reference together with its id, so it works on an empty cache as
// well as on a filled one. The visitor must accept both ParamValue and ParamRef.
template <typename Visit>
static void visitVoiceParams (VoiceParamRefs& c, Visit&& visit)
{
    // The two scales stand outside the tables; cacheOscParameters later copies them to blockRefs
    // too.
    visit (c.envScale, ParamIds::envScale.getParamID());
    visit (c.lfoScale, ParamIds::lfoScale.getParamID());

    for (int k = 0; k < (int) c.keyMaps.size(); ++k)
    {
        // The key map at index arpKeyMap gets no warp visit: its warp member stays at its default
        // in both caches, and no warp id for it is listed. Code that reads warp must leave that
        // map out or cope with an unset entry.
        auto& km = c.keyMaps[(size_t) k];
        visit (km.lo, kmapId (k, KmapSuffix::lo));
        visit (km.hi, kmapId (k, KmapSuffix::hi));
        visit (km.velLo, kmapId (k, KmapSuffix::velLo));
        visit (km.velHi, kmapId (k, KmapSuffix::velHi));
        visit (km.fold, kmapId (k, KmapSuffix::fold));
        if (k != KmapSuffix::arpKeyMap)
            visit (km.warp, kmapId (k, KmapSuffix::warp));
    }

    // The lambda captures the index by value and adds it to each suffix, which lets one shared
    // table produce a different set of ids for every oscillator.
    for (int n = 0; n < (int) c.osc.size(); ++n)
        visitFields (c.osc[(size_t) n], oscFields, [n] (const char* s) { return oscId (n, s); }, visit);

    // The loop below uses one index for both the bus members and their suffixes, so the two arrays
    // must be equally long or it would read past the end of the suffixes.
    static_assert (LfoSuffix::buses.size() == std::tuple_size_v<decltype (VoiceParamRefs::Lfo::bus)>);
    for (int k = 0; k < (int) c.lfo.size(); ++k)
    {
        auto& lfo = c.lfo[(size_t) k];
        visitFields (lfo, lfoFields, [k] (const char* s) { return lfoId (k, s); }, visit);
        for (size_t b = 0; b < lfo.bus.size(); ++b)
            visit (lfo.bus[b], lfoId (k, LfoSuffix::buses[b]));
    }

    for (int k = 0; k < (int) c.env.size(); ++k)
        visitFields (c.env[(size_t) k], envFields, [k] (const char* s) { return envId (k, s); }, visit);

    for (int s = 0; s < (int) c.strips.size(); ++s)
        visitFields (c.strips[(size_t) s], stripFields, [s] (const char* suffix) { return sourceId (s, suffix); }, visit);

    // Here the owner is the cache itself rather than one element of a family, and the id is taken
    // as it stands.
    visitFields (c, globalFields, [] (const juce::ParameterID* id) { return id->getParamID(); }, visit);
    // Macro m is matched to its id by position alone; the check covers the lengths, not the order.
    static_assert (ParamIds::macros.size() == std::tuple_size_v<decltype (VoiceParamRefs::macros)>);
    for (size_t m = 0; m < c.macros.size(); ++m)
        visit (c.macros[m], ParamIds::macros[m]->getParamID());

    for (int f = 0; f < (int) c.filter.size(); ++f)
        visitFields (c.filter[(size_t) f], filterFields, [f] (const char* s) { return filterId (f, s); }, visit);
}

namespace
{
    // Merges several lambdas into one visitor by inheriting from each and bringing all their call
    // operators into one overload set. Without the using declaration, calls would be ambiguous
    // between the bases. The brace initialisation below relies on class template argument
    // deduction for aggregates, which C++20 provides.
    template <typename... Fns>
    struct Overloaded : Fns...
    {
        using Fns::operator()...;
    };
}

// Must run before anything reads voiceParamRefs, mirroredVoiceRefs or blockRefs. It reaches the
// matrix through processor.modMatrix(), which goes through the processor's sub pointer, so that
// pointer has to be set before this is called. The steps depend on each other: the mirror pass and
// the block entries both start from the cache that the first pass fills.
void TavrinAudioProcessor::Subsystems::cacheOscParameters()
{
    auto& c = voiceParamRefs;

    // An id that the value tree does not know yields a null pointer from getRawParameterValue, and
    // nothing here reports it, so the names in the tables must match the layout exactly.
    visitVoiceParams (c, Overloaded {
        [this] (ParamValue& v, const juce::String& id) { v = processor.apvts.getRawParameterValue (id); },
        [this] (ParamRef& r, const juce::String& id) { r = processor.modMatrix().makeParamRef (id); } });

    // The voices read the same parameters through the packed mirror.
    mirroredVoiceRefs = c;
    // Each entry of the copy is replaced by what the mirror returns for it. The copy has to be
    // complete first, because the visitor takes its input from the entry it overwrites; the ids
    // play no part in this pass. The entries in c keep pointing at the original parameters.
    visitVoiceParams (mirroredVoiceRefs, Overloaded {
        [this] (ParamValue& v, const juce::String&) { v = voiceParamMirror.mirror (v); },
        [this] (ParamRef& r, const juce::String&) { r = voiceParamMirror.mirror (r); } });

    // The block's entries are taken from c, not from mirroredVoiceRefs, so they read the
    // parameters directly and do not depend on the mirror.
    blockRefs.envScale = c.envScale;
    blockRefs.lfoScale = c.lfoScale;
    // These three are not part of the voice cache, so they are resolved here by id. They are
    // therefore neither mirrored nor listed by voiceParameterIds.
    blockRefs.clipOn = processor.modMatrix().makeParamRef (ParamIds::clipOn.getParamID());
    blockRefs.arpAdvOn = processor.modMatrix().makeParamRef (ParamIds::arpAdvOn.getParamID());
    blockRefs.seqMode = processor.modMatrix().makeParamRef (ParamIds::seqMode.getParamID());
    blockRefs.directLevel = c.directLevel;
    // The cache holds the buses' Out and On entries as plain ParamValue pointers, so they are
    // wrapped to fit the ParamRef arrays. Pan and level are ParamRef entries already and are
    // copied as they are. Index 0 is bus 1 and index 1 is bus 2 in all four arrays.
    blockRefs.busOut = { ParamRef { c.bus1Out, -1 }, ParamRef { c.bus2Out, -1 } };
    blockRefs.busOn = { ParamRef { c.bus1On, -1 }, ParamRef { c.bus2On, -1 } };
    blockRefs.busPan = { c.bus1Pan, c.bus2Pan };
    blockRefs.busLevel = { c.bus1Level, c.bus2Level };
}

// Returns the ids in the order of the traversal, scales and key maps first and filters last. Every
// call builds the list anew and allocates, so it does not belong on the audio thread.
juce::StringArray TavrinAudioProcessor::Subsystems::voiceParameterIds()
{
    // The scratch cache only gives the traversal something to walk over. The visitor ignores the
    // entry, and its auto& parameter accepts both kinds.
    VoiceParamRefs scratch;
    juce::StringArray ids;
    visitVoiceParams (scratch, [&ids] (auto&, const juce::String& id) { ids.add (id); });
    return ids;
}
