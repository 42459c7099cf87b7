#pragma once

#include <array>

/*  The suffixes of the family parameters, one table per family, in layout order. A family
    parameter's id is its family's builder (oscId, envId, lfoId, sourceId, filterId, kmapId)
    applied to one of these: the layout adds its rows with them, the processor's parameter
    caches fetch their fields with them and the editor attaches its controls with them, so a
    suffix is written here once and a misspelt name does not build. Which parameter a field
    reads, and that every one is read, is checked by the caches' tests; that the ids stay
    the saved ones, by the layout's.
*/
namespace ParamSuffix
{
    /** An oscillator's parameters (oscId, oscillators 0..2). */
    namespace Osc
    {
        inline constexpr const char* on = "On";
        inline constexpr const char* type = "Type";
        inline constexpr const char* table = "Table";
        inline constexpr const char* pos = "Pos";
        inline constexpr const char* oct = "Oct";
        inline constexpr const char* semi = "Semi";
        inline constexpr const char* fine = "Fine";
        inline constexpr const char* coarse = "Coarse";
        inline constexpr const char* level = "Level";
        inline constexpr const char* pan = "Pan";
        inline constexpr const char* phase = "Phase";
        inline constexpr const char* rand = "Rand";
        inline constexpr const char* uniVoices = "UniVoices";
        inline constexpr const char* uniDetune = "UniDetune";
        inline constexpr const char* uniBlend = "UniBlend";
        inline constexpr const char* uniWidth = "UniWidth";
        inline constexpr const char* uniMode = "UniMode";
        inline constexpr const char* uniStack = "UniStack";
        inline constexpr const char* uniRange = "UniRange";
        inline constexpr const char* uniWTPos = "UniWTPos";
        inline constexpr const char* uniWarp1 = "UniWarp1";
        inline constexpr const char* uniWarp2 = "UniWarp2";
        inline constexpr const char* uniStart = "UniStart";
        inline constexpr const char* uniSpan = "UniSpan";
        inline constexpr const char* warp1Mode = "Warp1Mode";
        inline constexpr const char* warp1Amt = "Warp1Amt";
        inline constexpr const char* warp2Mode = "Warp2Mode";
        inline constexpr const char* warp2Amt = "Warp2Amt";
        inline constexpr const char* warp1FM = "Warp1FM";
        inline constexpr const char* warp2FM = "Warp2FM";

        inline constexpr const char* smpStart = "SmpStart";
        inline constexpr const char* smpScan = "SmpScan";
        inline constexpr const char* smpLoopMode = "SmpLoopMode";
        inline constexpr const char* smpRelLoop = "SmpRelLoop";
        inline constexpr const char* smpLinkLoop = "SmpLinkLoop";
        inline constexpr const char* smpExitLoop = "SmpExitLoop";
        inline constexpr const char* smpManual = "SmpManual";
        inline constexpr const char* grLoopGrains = "GrLoopGrains";
        inline constexpr const char* smpLoopStart = "SmpLoopStart";
        inline constexpr const char* smpLoopEnd = "SmpLoopEnd";
        inline constexpr const char* smpXFade = "SmpXFade";
        inline constexpr const char* zoneOn = "ZoneOn";
        inline constexpr const char* zoneDelay = "ZoneDelay";
        inline constexpr const char* zoneA = "ZoneA";
        inline constexpr const char* zoneH = "ZoneH";
        inline constexpr const char* zoneD = "ZoneD";
        inline constexpr const char* zoneS = "ZoneS";
        inline constexpr const char* zoneR = "ZoneR";
        inline constexpr const char* velTrkOn = "VelTrkOn";
        inline constexpr const char* velTrk = "VelTrk";

        inline constexpr const char* grPos = "GrPos";
        inline constexpr const char* grSize = "GrSize";
        inline constexpr const char* grDensity = "GrDensity";
        inline constexpr const char* grSpray = "GrSpray";
        inline constexpr const char* grPitch = "GrPitch";
        inline constexpr const char* grScan = "GrScan";
        inline constexpr const char* grWinShape = "GrWinShape";
        inline constexpr const char* grWinAmt = "GrWinAmt";
        inline constexpr const char* grWinAmtRand = "GrWinAmtRand";
        inline constexpr const char* grWinSkew = "GrWinSkew";
        inline constexpr const char* grWinSkewRand = "GrWinSkewRand";
        inline constexpr const char* spPos = "SpPos";
        inline constexpr const char* spSpeed = "SpSpeed";
        inline constexpr const char* spLowCut = "SpLowCut";
        inline constexpr const char* spHighCut = "SpHighCut";
        inline constexpr const char* spTilt = "SpTilt";
        inline constexpr const char* spShift = "SpShift";
        inline constexpr const char* spStretch = "SpStretch";
        inline constexpr const char* spCut = "SpCut";
        inline constexpr const char* spMix = "SpMix";
    }

    /** A mixing source's strip (sourceId, sources 0..5). */
    namespace Source
    {
        inline constexpr const char* mute = "Mute";
        inline constexpr const char* solo = "Solo";
        inline constexpr const char* route = "Route";
        inline constexpr const char* send1 = "Send1";
        inline constexpr const char* send2 = "Send2";
        inline constexpr const char* env = "Env";
    }

    /** An envelope's parameters (envId, envelopes 0..14). */
    namespace Env
    {
        inline constexpr const char* a = "A";
        inline constexpr const char* h = "H";
        inline constexpr const char* d = "D";
        inline constexpr const char* s = "S";
        inline constexpr const char* r = "R";
        inline constexpr const char* ac = "AC";
        inline constexpr const char* dc = "DC";
        inline constexpr const char* rc = "RC";
        inline constexpr const char* bpm = "Bpm";
        inline constexpr const char* ab = "AB";
        inline constexpr const char* hb = "HB";
        inline constexpr const char* db = "DB";
        inline constexpr const char* rb = "RB";
        /** The stages timed either in seconds or in note lengths (BPM mode): each one's
            seconds suffix, then its note-length suffix. */
        inline constexpr std::array<std::array<const char*, 2>, 4> timedStages { { { a, ab }, { h, hb }, { d, db }, { r, rb } } };
    }

    /** An LFO's parameters (lfoId, LFOs 0..14). */
    namespace Lfo
    {
        inline constexpr const char* rate = "Rate";
        inline constexpr const char* sync = "Sync";
        inline constexpr const char* beat = "Beat";
        inline constexpr const char* host = "Host";
        inline constexpr const char* trip = "Trip";
        inline constexpr const char* dot = "Dot";
        inline constexpr const char* div = "Div";
        inline constexpr const char* mode = "Mode";
        inline constexpr const char* phase = "Phase";
        inline constexpr const char* rise = "Rise";
        inline constexpr const char* seq = "Seq";
        inline constexpr const char* mono = "Mono";
        inline constexpr const char* delay = "Delay";
        inline constexpr const char* riseB = "RiseB";
        inline constexpr const char* delayB = "DelayB";
        inline constexpr const char* smooth = "Smooth";
        inline constexpr const char* dir = "Dir";
        inline constexpr const char* type = "Type";
        inline constexpr const char* chaos = "Chaos";
        inline constexpr const char* axis = "Axis";
        inline constexpr const char* start = "Start";
        /** The times set either in seconds or in note lengths: each one's seconds suffix,
            then its note-length suffix. */
        inline constexpr std::array<std::array<const char*, 2>, 2> timedStages { { { rise, riseB }, { delay, delayB } } };
        /** The five output buses, bus 1 first. */
        inline constexpr std::array<const char*, 5> buses { "Bus1", "Bus2", "Bus3", "Bus4", "Bus5" };
    }

    /** A voice filter's parameters (filterId, filters 0..1). */
    namespace Filter
    {
        inline constexpr const char* on = "On";
        inline constexpr const char* type = "Type";
        inline constexpr const char* cutoff = "Cutoff";
        inline constexpr const char* res = "Res";
        inline constexpr const char* drive = "Drive";
        inline constexpr const char* var = "Var";
        inline constexpr const char* pan = "Pan";
        inline constexpr const char* mix = "Mix";
        inline constexpr const char* level = "Level";
        inline constexpr const char* send1 = "Send1";
        inline constexpr const char* send2 = "Send2";
        inline constexpr const char* key = "Key";
        inline constexpr const char* inSub = "InSub";
        inline constexpr const char* inA = "InA";
        inline constexpr const char* inB = "InB";
        inline constexpr const char* inC = "InC";
        inline constexpr const char* inN = "InN";
        inline constexpr const char* out = "Out";
        /** The input switches: the sub, Osc A, Osc B, Osc C and the noise. */
        inline constexpr std::array<const char*, 5> inputs { inSub, inA, inB, inC, inN };
    }

    /** A key map's parameters (kmapId, key maps 0..5; the arpeggiator's has no warp). */
    namespace Kmap
    {
        inline constexpr const char* lo = "Lo";
        inline constexpr const char* hi = "Hi";
        inline constexpr const char* velLo = "VLo";
        inline constexpr const char* velHi = "VHi";
        inline constexpr const char* fold = "Fold";
        inline constexpr const char* warp = "Warp";
        /** The arpeggiator's key map, the last, which has no warp switch. */
        inline constexpr int arpKeyMap = 5;
    }
}
