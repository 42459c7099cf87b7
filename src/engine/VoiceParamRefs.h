#pragma once

#include "engine/ParamRef.h"

#include <array>

/** The parameter pointers the voices and the audio block read, fetched once by the
    processor after the layout is built and read-only afterwards. Switches, choices and
    never-modulated values are plain value pointers; everything a voice modulates is a
    ParamRef carrying its modulation-destination index. */
struct VoiceParamRefs
{
    ParamRef envScale, lfoScale;
    ParamRef fmAmount, fmAB, amBA;

    ParamValue subOn = nullptr, subShape = nullptr;
    ParamRef subOct, subLevel, subPan, subCoarse;

    ParamValue noiseOn = nullptr, noiseType = nullptr, noiseKey = nullptr, noiseOneShot = nullptr;
    ParamRef noiseStart, noiseRand, noiseStereo, noisePitch, noiseFine, noiseCutoff, noiseColor, noiseLevel, noisePan;

    ParamValue geigerOn = nullptr;
    ParamRef geigerCount, geigerLevel, geigerPan, geigerStereo;

    ParamValue ringOn = nullptr;
    ParamRef ringLevel, ringPan;

    ParamValue fltType = nullptr, fltOn = nullptr;
    ParamRef fltCutoff, fltReso, fltDrive, fltEnvAmt, fltKeyTrack, fltA, fltD, fltS, fltR;

    std::array<ParamValue, 8> macros {};

    ParamRef portaTime, portaCurve, veloCurve;
    ParamValue pbUp = nullptr, pbDown = nullptr, portaAlways = nullptr, portaScaled = nullptr;

    ParamValue mainVol = nullptr, limiter = nullptr, bus1On = nullptr, bus1Out = nullptr, bus2On = nullptr, bus2Out = nullptr;
    ParamRef bus1Level, bus1Pan, bus2Level, bus2Pan, directLevel;

    /** The note and velocity window of one key map (Sub, A, B, C, Noise, Arp). */
    struct KeyMap
    {
        ParamValue lo = nullptr, hi = nullptr, velLo = nullptr, velHi = nullptr, fold = nullptr;
        ParamValue warp = nullptr; ///< absent for the arpeggiator's key map
    };
    std::array<KeyMap, 6> keyMaps;

    /** One main oscillator. */
    struct Osc
    {
        ParamValue on = nullptr, type = nullptr, table = nullptr, warp1Mode = nullptr, warp2Mode = nullptr,
                   warp1FM = nullptr, warp2FM = nullptr, uniMode = nullptr, uniStack = nullptr,
                   smpLoopMode = nullptr, smpRelLoop = nullptr, smpLinkLoop = nullptr, smpExitLoop = nullptr,
                   smpManual = nullptr, grLoopGrains = nullptr, grWinShape = nullptr, zoneOn = nullptr,
                   velTrkOn = nullptr;
        ParamRef oct, semi, coarse, fine, level, pan, phase, rand, pos;
        ParamRef uniVoices, uniDetune, uniBlend, uniWidth, uniRange, uniWTPos, uniWarp1, uniWarp2, uniStart, uniSpan;
        ParamRef warp1Amt, warp2Amt;
        ParamRef smpStart, smpScan, smpLoopStart, smpLoopEnd, smpXFade;
        ParamRef velTrk, zoneDelay, zoneA, zoneH, zoneD, zoneS, zoneR;
        ParamRef grPos, grSize, grDensity, grSpray, grPitch, grScan, grWinAmt, grWinAmtRand, grWinSkew, grWinSkewRand;
        ParamRef spPos, spSpeed, spLowCut, spHighCut, spTilt, spShift, spStretch, spCut, spMix;
    };
    std::array<Osc, 3> osc;

    /** The mixer strip of one source (osc1, osc2, sub, noise, ring, osc3). */
    struct Strip
    {
        ParamValue mute = nullptr, solo = nullptr, route = nullptr, env = nullptr;
        ParamRef send1, send2;
    };
    std::array<Strip, 6> strips;

    /** One LFO. */
    struct Lfo
    {
        ParamValue host = nullptr, trip = nullptr, dot = nullptr, sync = nullptr, div = nullptr, mode = nullptr,
                   seq = nullptr, mono = nullptr, dir = nullptr, type = nullptr, axis = nullptr, start = nullptr;
        ParamRef rate, beat, phase, rise, delay, riseB, delayB, smooth, chaos;
        std::array<ParamRef, 5> bus;
    };
    std::array<Lfo, 15> lfo;

    /** One envelope. */
    struct Env
    {
        ParamRef a, h, d, s, r, ac, dc, rc, ab, hb, db, rb;
        ParamValue bpm = nullptr;
    };
    std::array<Env, 15> env;

    /** One of the two voice filters. */
    struct Filter
    {
        ParamValue on = nullptr, type = nullptr, key = nullptr, out = nullptr,
                   inSub = nullptr, inA = nullptr, inB = nullptr, inC = nullptr, inN = nullptr;
        ParamRef cutoff, res, drive, var, pan, mix, level, send1, send2;
    };
    std::array<Filter, 2> filter;
};
