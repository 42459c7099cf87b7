#pragma once

#include "fx/FxType.h"

#include <array>

/*  The parameter values of one rack instance for one block.

    The processor fills one record per instance number (0..2) with the snapshot of its
    cached parameters before a rack runs; the processors only read it. Every value is
    final: modulation, tempo sync, unit conversions and the few cross-parameter rules are
    already applied. Values are in the parameter's own units (named in the field), choices
    and whole numbers are truncated, switches are plain bools.

    The defaults below are what a field holds when nothing overwrites it; the snapshot
    overwrites all of them except the splitter group of instances 1 and 2, which have no
    splitters.
*/
namespace Fx
{
    struct DistortionParams
    {
        int mode = 0;            ///< 0..13, "Tube" .. "X-Shaper (Asym)"
        int filtMode = 0;        ///< 0 off, 1 before the shaper, 2 after it
        bool keyTrk = false;
        float drive = 0.0f;      ///< 0..1
        float mix = 0.0f;        ///< 0..1
        float filtType = 0.0f;   ///< 0 low-pass, 0.5 band-pass, 1 high-pass
        float freqHz = 2000.0f;
        float q = 1.0f;
    };

    struct FilterParams
    {
        int type = 0, bType = 0, routing = 0;
        bool bOn = false, keyTrk = false;
        float aCutHz = 2000.0f, aRes = 0.0f, drive = 0.0f, var = 0.0f, pan = 0.0f;
        float bCutHz = 300.0f, bRes = 0.0f, mix = 0.0f;
    };

    struct EqParams
    {
        int lowType = 0, highType = 0;
        float lowFreqHz = 120.0f, lowQ = 0.7f, lowGainDb = 0.0f;
        float midFreqHz = 1000.0f, midGainDb = 0.0f, midQ = 1.0f;
        float highFreqHz = 6000.0f, highQ = 0.7f, highGainDb = 0.0f;
    };

    struct ChorusParams
    {
        float rateHz = 0.6f, depth = 0.0f, delayMs = 15.0f, delay2Ms = 22.0f;
        float feedback = 0.0f, filterHz = 20000.0f, mix = 0.0f;
        bool filtHP = false;
    };

    struct FlangerParams
    {
        float rateHz = 0.25f, depth = 0.0f, feedback = 0.0f, phase = 0.0f, mix = 0.0f;
    };

    struct PhaserParams
    {
        int poles = 6;           ///< 4, 6, 8 or 12
        float rateHz = 0.3f, depth = 0.0f, depth2 = 0.0f, freqHz = 700.0f;
        float feedback = 0.0f, phase = 0.0f, mix = 0.0f;
    };

    struct DimensionParams
    {
        float hypRateHz = 0.8f, hypDetune = 0.0f, hypMix = 0.0f;
        int hypUnison = 0;
        bool hypRetrig = false;
        float size = 0.0f, width = 0.0f, mix = 0.0f;
    };

    struct DelayParams
    {
        int mode = 0;
        float timeLms = 375.0f, timeRms = 375.0f; ///< 1..4000
        float feedback = 0.0f, freqHz = 800.0f, q = 0.0f, spread = 0.0f;
        float mod = 0.0f, drive = 0.0f, duck = 0.0f, mix = 0.0f;
    };

    struct ReverbParams
    {
        int type = 0, shape = 0;
        bool freeze = false;
        float size = 0.0f, decaySeconds = 2.5f, feedback = 0.0f, preDelayMs = 0.0f, erSize = 0.0f;
        float diffusion = 0.0f, diff2 = 0.0f, damp = 0.0f, modRateHz = 0.7f, mod = 0.0f;
        float lowCutHz = 100.0f, highCutHz = 9000.0f, width = 0.0f, mix = 0.0f;
    };

    struct CompressorParams
    {
        int mode = 0;
        float threshDb = -18.0f, ratio = 4.0f, attackMs = 5.0f, releaseMs = 120.0f, makeupDb = 0.0f;
        float mix = 0.0f, xLowHz = 120.0f, below = 1.0f, xHighHz = 2500.0f;
        float gainHDb = 0.0f, gainMDb = 0.0f, gainLDb = 0.0f;
    };

    struct LimiterParams
    {
        float threshDb = -3.0f, releaseMs = 60.0f;
    };

    struct BodeParams
    {
        float shiftHz = 0.0f, dir = 0.0f, spread = 0.0f;
        float delayMs = 0.0f; ///< at most 1100
        float feedback = 0.0f, balance = 0.5f, blur = 0.0f, mix = 0.0f;
        bool mono = false, retrig = false;
    };

    struct UtilityParams
    {
        float hpfHz = 20.0f, lpfHz = 20000.0f, bassFreqHz = 120.0f, width = 1.0f;
        float pan = 0.0f, gainDb = 0.0f, mix = 0.0f;
        bool monoBass = false, invL = false, invR = false;
    };

    /** The band splitters; only instance 0 has them. Lane tables are [kind][lane] with kind
        0 = L/H (low, high), 1 = L/M/H (low, mid, high), 2 = M/S (mid, side). */
    struct SplitterParams
    {
        float lhFreqHz = 600.0f;
        float lmhLowHz = 200.0f;
        float lmhHighHz = 2500.0f; ///< never below 1.25 x lmhLowHz
        std::array<std::array<float, 3>, 3> laneGainDb {};
        std::array<std::array<bool, 3>, 3> laneBypass {};
    };

    /** The settings a Convolve unit's impulse response is built from, read unmodulated
        from its parameters ("IR", "Size", "Tone", "Min", "Attack", "Decay", "Damp"). */
    struct ConvolveResponse
    {
        int kind = -1; ///< the "IR" choice, 0..15; -1: the owner hands the responses over itself
        float size = 1.0f, tone = 0.0f, attack = 0.0f, decay = 1.0f, damp = 0.0f;
        bool minimumPhase = false;

        bool operator== (const ConvolveResponse&) const = default;
    };

    struct ConvolveParams
    {
        float preDelayMs = 0.0f; ///< at most 2000
        float irGainDb = 0.0f, mix = 0.0f;
        ConvolveResponse response;
        /** The host renders offline: a response due in this block that is not built yet is
            waited for. */
        bool offline = false;
    };

    struct Params
    {
        /** Each type's "On" switch; false where the unit does not exist. */
        std::array<bool, numTypes> on {};

        /** The frequency of the last played note (261.63 Hz before any note). */
        float keyTrackHz = 261.63f;

        /** The synthesiser's note-on counter; only its changes matter. */
        int noteOnCount = 0;

        DistortionParams dist;
        FilterParams flt;
        EqParams eq;
        ChorusParams chor;
        FlangerParams flan;
        PhaserParams phas;
        DimensionParams dim;
        DelayParams dly;
        ReverbParams rev;
        CompressorParams comp;
        LimiterParams lim;
        BodeParams bode;
        UtilityParams util;
        SplitterParams split;
        ConvolveParams conv;
    };
}
