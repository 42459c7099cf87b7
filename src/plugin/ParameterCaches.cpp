#include "plugin/ProcessorSubsystems.h"

#include "params/ParamIds.h"

// Filling the parameter caches once at construction: every id the voices and the block
// read is resolved here, so the audio thread never looks a parameter up by its id.

namespace
{
    template <typename Owner>
    struct Field
    {
        const char* suffix;
        ParamValue Owner::*value = nullptr;
        ParamRef Owner::*ref = nullptr;
    };

    template <typename Owner>
    constexpr Field<Owner> value (const char* suffix, ParamValue Owner::*m) { return { suffix, m, nullptr }; }

    template <typename Owner>
    constexpr Field<Owner> ref (const char* suffix, ParamRef Owner::*m) { return { suffix, nullptr, m }; }

    using Osc = VoiceParamRefs::Osc;
    using Lfo = VoiceParamRefs::Lfo;
    using Env = VoiceParamRefs::Env;
    using Filter = VoiceParamRefs::Filter;
    using Strip = VoiceParamRefs::Strip;
    using Voice = VoiceParamRefs;

    const Field<Osc> oscFields[] = {
        value ("On", &Osc::on), value ("Type", &Osc::type), value ("Table", &Osc::table),
        value ("Warp1Mode", &Osc::warp1Mode), value ("Warp2Mode", &Osc::warp2Mode),
        value ("Warp1FM", &Osc::warp1FM), value ("Warp2FM", &Osc::warp2FM),
        value ("UniMode", &Osc::uniMode), value ("UniStack", &Osc::uniStack),
        value ("SmpLoopMode", &Osc::smpLoopMode), value ("SmpRelLoop", &Osc::smpRelLoop),
        value ("SmpLinkLoop", &Osc::smpLinkLoop), value ("SmpExitLoop", &Osc::smpExitLoop),
        value ("SmpManual", &Osc::smpManual), value ("GrLoopGrains", &Osc::grLoopGrains),
        value ("GrWinShape", &Osc::grWinShape), value ("ZoneOn", &Osc::zoneOn), value ("VelTrkOn", &Osc::velTrkOn),
        ref ("Oct", &Osc::oct), ref ("Semi", &Osc::semi), ref ("Coarse", &Osc::coarse), ref ("Fine", &Osc::fine),
        ref ("Level", &Osc::level), ref ("Pan", &Osc::pan), ref ("Phase", &Osc::phase), ref ("Rand", &Osc::rand),
        ref ("Pos", &Osc::pos),
        ref ("UniVoices", &Osc::uniVoices), ref ("UniDetune", &Osc::uniDetune), ref ("UniBlend", &Osc::uniBlend),
        ref ("UniWidth", &Osc::uniWidth), ref ("UniRange", &Osc::uniRange), ref ("UniWTPos", &Osc::uniWTPos),
        ref ("UniWarp1", &Osc::uniWarp1), ref ("UniWarp2", &Osc::uniWarp2), ref ("UniStart", &Osc::uniStart),
        ref ("UniSpan", &Osc::uniSpan),
        ref ("Warp1Amt", &Osc::warp1Amt), ref ("Warp2Amt", &Osc::warp2Amt),
        ref ("SmpStart", &Osc::smpStart), ref ("SmpScan", &Osc::smpScan), ref ("SmpLoopStart", &Osc::smpLoopStart),
        ref ("SmpLoopEnd", &Osc::smpLoopEnd), ref ("SmpXFade", &Osc::smpXFade),
        ref ("VelTrk", &Osc::velTrk), ref ("ZoneDelay", &Osc::zoneDelay), ref ("ZoneA", &Osc::zoneA),
        ref ("ZoneH", &Osc::zoneH), ref ("ZoneD", &Osc::zoneD), ref ("ZoneS", &Osc::zoneS), ref ("ZoneR", &Osc::zoneR),
        ref ("GrPos", &Osc::grPos), ref ("GrSize", &Osc::grSize), ref ("GrDensity", &Osc::grDensity),
        ref ("GrSpray", &Osc::grSpray), ref ("GrPitch", &Osc::grPitch), ref ("GrScan", &Osc::grScan),
        ref ("GrWinAmt", &Osc::grWinAmt), ref ("GrWinAmtRand", &Osc::grWinAmtRand),
        ref ("GrWinSkew", &Osc::grWinSkew), ref ("GrWinSkewRand", &Osc::grWinSkewRand),
        ref ("SpPos", &Osc::spPos), ref ("SpSpeed", &Osc::spSpeed), ref ("SpLowCut", &Osc::spLowCut),
        ref ("SpHighCut", &Osc::spHighCut), ref ("SpTilt", &Osc::spTilt), ref ("SpShift", &Osc::spShift),
        ref ("SpStretch", &Osc::spStretch), ref ("SpCut", &Osc::spCut), ref ("SpMix", &Osc::spMix),
    };

    const Field<Lfo> lfoFields[] = {
        ref ("Rate", &Lfo::rate), ref ("Beat", &Lfo::beat), value ("Host", &Lfo::host), value ("Trip", &Lfo::trip),
        value ("Dot", &Lfo::dot), ref ("Phase", &Lfo::phase), ref ("Rise", &Lfo::rise), value ("Sync", &Lfo::sync),
        value ("Div", &Lfo::div), value ("Mode", &Lfo::mode), value ("Seq", &Lfo::seq), value ("Mono", &Lfo::mono),
        ref ("Delay", &Lfo::delay), ref ("RiseB", &Lfo::riseB), ref ("DelayB", &Lfo::delayB),
        ref ("Smooth", &Lfo::smooth), value ("Dir", &Lfo::dir), value ("Type", &Lfo::type),
        value ("Axis", &Lfo::axis), value ("Start", &Lfo::start), ref ("Chaos", &Lfo::chaos),
    };

    const Field<Env> envFields[] = {
        ref ("A", &Env::a), ref ("H", &Env::h), ref ("D", &Env::d), ref ("S", &Env::s), ref ("R", &Env::r),
        ref ("AC", &Env::ac), ref ("DC", &Env::dc), ref ("RC", &Env::rc), ref ("AB", &Env::ab),
        ref ("HB", &Env::hb), ref ("DB", &Env::db), ref ("RB", &Env::rb), value ("Bpm", &Env::bpm),
    };

    const Field<Strip> stripFields[] = {
        value ("Mute", &Strip::mute), value ("Solo", &Strip::solo), value ("Route", &Strip::route),
        value ("Env", &Strip::env), ref ("Send1", &Strip::send1), ref ("Send2", &Strip::send2),
    };

    const Field<Voice> globalFields[] = {
        ref ("fmAmount", &Voice::fmAmount), ref ("fmAB", &Voice::fmAB), ref ("amBA", &Voice::amBA),
        value ("subOn", &Voice::subOn), value ("subShape", &Voice::subShape),
        ref ("subOct", &Voice::subOct), ref ("subLevel", &Voice::subLevel), ref ("subPan", &Voice::subPan),
        ref ("subCoarse", &Voice::subCoarse),
        value ("noiseOn", &Voice::noiseOn), value ("noiseType", &Voice::noiseType), value ("noiseKey", &Voice::noiseKey),
        value ("noiseOneShot", &Voice::noiseOneShot),
        ref ("noiseStart", &Voice::noiseStart), ref ("noiseRand", &Voice::noiseRand), ref ("noiseStereo", &Voice::noiseStereo),
        ref ("noisePitch", &Voice::noisePitch), ref ("noiseFine", &Voice::noiseFine), ref ("noiseCutoff", &Voice::noiseCutoff),
        ref ("noiseColor", &Voice::noiseColor), ref ("noiseLevel", &Voice::noiseLevel), ref ("noisePan", &Voice::noisePan),
        value ("geigerOn", &Voice::geigerOn),
        ref ("geigerCount", &Voice::geigerCount), ref ("geigerLevel", &Voice::geigerLevel),
        ref ("geigerPan", &Voice::geigerPan), ref ("geigerStereo", &Voice::geigerStereo),
        value ("ringOn", &Voice::ringOn), ref ("ringLevel", &Voice::ringLevel), ref ("ringPan", &Voice::ringPan),
        value ("fltType", &Voice::fltType), value ("fltOn", &Voice::fltOn),
        ref ("fltCutoff", &Voice::fltCutoff), ref ("fltReso", &Voice::fltReso), ref ("fltDrive", &Voice::fltDrive),
        ref ("fltEnvAmt", &Voice::fltEnvAmt), ref ("fltKeyTrack", &Voice::fltKeyTrack),
        ref ("fltA", &Voice::fltA), ref ("fltD", &Voice::fltD), ref ("fltS", &Voice::fltS), ref ("fltR", &Voice::fltR),
        ref ("portaTime", &Voice::portaTime), ref ("portaCurve", &Voice::portaCurve), ref ("veloCurve", &Voice::veloCurve),
        value ("pbUp", &Voice::pbUp), value ("pbDown", &Voice::pbDown), value ("portaAlways", &Voice::portaAlways),
        value ("portaScaled", &Voice::portaScaled),
        value ("mainVol", &Voice::mainVol), value ("limiter", &Voice::limiter), value ("bus1On", &Voice::bus1On),
        value ("bus1Out", &Voice::bus1Out), value ("bus2On", &Voice::bus2On), value ("bus2Out", &Voice::bus2Out),
        ref ("bus1Level", &Voice::bus1Level), ref ("bus1Pan", &Voice::bus1Pan), ref ("bus2Level", &Voice::bus2Level),
        ref ("bus2Pan", &Voice::bus2Pan), ref ("directLevel", &Voice::directLevel),
    };

    const Field<Filter> filterFields[] = {
        value ("On", &Filter::on), value ("Type", &Filter::type), value ("Key", &Filter::key), value ("Out", &Filter::out),
        value ("InSub", &Filter::inSub), value ("InA", &Filter::inA), value ("InB", &Filter::inB),
        value ("InC", &Filter::inC), value ("InN", &Filter::inN),
        ref ("Cutoff", &Filter::cutoff), ref ("Res", &Filter::res), ref ("Drive", &Filter::drive),
        ref ("Var", &Filter::var), ref ("Pan", &Filter::pan), ref ("Mix", &Filter::mix), ref ("Level", &Filter::level),
        ref ("Send1", &Filter::send1), ref ("Send2", &Filter::send2),
    };
}

template <typename Owner, size_t size, typename MakeId, typename Visit>
static void visitFields (Owner& owner, const Field<Owner> (&fields)[size], MakeId&& makeId, Visit& visit)
{
    for (const auto& f : fields)
    {
        if (f.value != nullptr)
            visit (owner.*(f.value), makeId (f.suffix));
        else
            visit (owner.*(f.ref), makeId (f.suffix));
    }
}

/** Calls visit (entry, id) for every entry of the voice parameter cache, ParamValue and
    ParamRef alike. */
template <typename Visit>
static void visitVoiceParams (VoiceParamRefs& c, Visit&& visit)
{
    visit (c.envScale, juce::String ("envScale"));
    visit (c.lfoScale, juce::String ("lfoScale"));

    for (int k = 0; k < 6; ++k)
    {
        auto& km = c.keyMaps[(size_t) k];
        visit (km.lo, kmapId (k, "Lo"));
        visit (km.hi, kmapId (k, "Hi"));
        visit (km.velLo, kmapId (k, "VLo"));
        visit (km.velHi, kmapId (k, "VHi"));
        visit (km.fold, kmapId (k, "Fold"));
        if (k < 5)
            visit (km.warp, kmapId (k, "Warp"));
    }

    for (int n = 0; n < 3; ++n)
        visitFields (c.osc[(size_t) n], oscFields, [n] (const char* s) { return oscId (n, s); }, visit);

    for (int k = 0; k < 15; ++k)
    {
        auto& lfo = c.lfo[(size_t) k];
        visitFields (lfo, lfoFields, [k] (const char* s) { return lfoId (k, s); }, visit);
        for (int b = 0; b < 5; ++b)
            visit (lfo.bus[(size_t) b], lfoId (k, "Bus" + juce::String (b + 1)));
    }

    for (int k = 0; k < 15; ++k)
        visitFields (c.env[(size_t) k], envFields, [k] (const char* s) { return envId (k, s); }, visit);

    for (int s = 0; s < 6; ++s)
        visitFields (c.strips[(size_t) s], stripFields, [s] (const char* suffix) { return sourceId (s, suffix); }, visit);

    visitFields (c, globalFields, [] (const char* id) { return juce::String (id); }, visit);
    for (int m = 0; m < 8; ++m)
        visit (c.macros[(size_t) m], "macro" + juce::String (m + 1));

    for (int f = 0; f < 2; ++f)
        visitFields (c.filter[(size_t) f], filterFields, [f] (const char* s) { return filterId (f, s); }, visit);
}

namespace
{
    template <typename... Fns>
    struct Overloaded : Fns...
    {
        using Fns::operator()...;
    };
}

void TavrinAudioProcessor::Subsystems::cacheOscParameters()
{
    auto& c = voiceParamRefs;

    visitVoiceParams (c, Overloaded {
        [this] (ParamValue& v, const juce::String& id) { v = processor.apvts.getRawParameterValue (id); },
        [this] (ParamRef& r, const juce::String& id) { r = processor.makeParamRef (id); } });

    // The voices read the same parameters through the packed mirror.
    mirroredVoiceRefs = c;
    visitVoiceParams (mirroredVoiceRefs, Overloaded {
        [this] (ParamValue& v, const juce::String&) { v = voiceParamMirror.mirror (v); },
        [this] (ParamRef& r, const juce::String&) { r = voiceParamMirror.mirror (r); } });

    blockRefs.envScale = c.envScale;
    blockRefs.lfoScale = c.lfoScale;
    blockRefs.clipOn = processor.makeParamRef ("clipOn");
    blockRefs.arpAdvOn = processor.makeParamRef ("arpAdvOn");
    blockRefs.seqMode = processor.makeParamRef ("seqMode");
    blockRefs.directLevel = c.directLevel;
    blockRefs.busOut = { ParamRef { c.bus1Out, -1 }, ParamRef { c.bus2Out, -1 } };
    blockRefs.busOn = { ParamRef { c.bus1On, -1 }, ParamRef { c.bus2On, -1 } };
    blockRefs.busPan = { c.bus1Pan, c.bus2Pan };
    blockRefs.busLevel = { c.bus1Level, c.bus2Level };
}
