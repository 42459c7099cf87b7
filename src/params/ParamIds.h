#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/*  Parameter identifiers of the instrument.

    Family ids are a family word, a number counted from 1 and a suffix ("osc2Warp1Amt",
    "env15RB", "lfo3Bus2", "f2Out", "ringMute", "kmapArpLo"); the builders take the index
    counted from 0 and append the suffix unchanged. The global parameters have fixed ids,
    kept here as constants. Every id carries version hint 1. All functions are pure and
    may run on any thread; those returning text allocate.
*/

/** The version hint every parameter of the layout carries. */
constexpr int parameterVersionHint = 1;

/** How many members each parameter family has: the index ranges of the builders below. */
namespace ParamFamilies
{
    inline constexpr int oscillators = 3;
    inline constexpr int envelopes = 15;
    inline constexpr int lfos = 15;
    inline constexpr int filters = 2;
    inline constexpr int sources = 6;
    inline constexpr int keyMaps = 6;
    inline constexpr int labBranches = 24;
}

/** Wraps an id with the layout's version hint. [any] */
juce::ParameterID paramId (const juce::String& id);

//==============================================================================
/** "osc" + (oscIndex + 1) + suffix, oscIndex 0..2. [any] */
juce::String oscId (int oscIndex, const juce::String& suffix);

/** "env" + (envIndex + 1) + suffix, envIndex 0..14. [any] */
juce::String envId (int envIndex, const juce::String& suffix);

/** "lfo" + (lfoIndex + 1) + suffix, lfoIndex 0..14. [any] */
juce::String lfoId (int lfoIndex, const juce::String& suffix);

/** "f" + (filterIndex + 1) + suffix, filterIndex 0..1. [any] */
juce::String filterId (int filterIndex, const juce::String& suffix);

/** The id of a mixing source: source 0..5 (osc1, osc2, sub, noise, ring, osc3; clamped)
    followed by suffix, e.g. "ringMute". [any] */
juce::String sourceId (int sourceIndex, const juce::String& suffix);

/** "kmap" + key-map word + suffix; keyMap is clamped to 0..5 (Sub, A, B, C, Noise, Arp),
    e.g. "kmapArpLo". [any] */
juce::String kmapId (int keyMap, const juce::String& suffix);

/** "labBr" + branch + axis, branch 1..24, axis "X" or "Y". [any] */
juce::String labBranchId (int branch, const juce::String& axis);

//==============================================================================
/** The source's display name, source 0..5 (clamped): "OSC A", "OSC B", "SUB", "NOISE",
    "RING", "OSC C". [any] */
juce::String sourceDisplayName (int sourceIndex);

/** The key map's display name, keyMap 0..5 (clamped): "SUB", "OSC A", "OSC B", "OSC C",
    "NOISE", "ARP". [any] */
juce::String kmapDisplayName (int keyMap);

//==============================================================================
/** The fixed ids of the global parameters, in layout order. */
namespace ParamIds
{
    // Mixing sources
    inline const juce::ParameterID fmAmount { "fmAmount", parameterVersionHint };
    inline const juce::ParameterID fmAB { "fmAB", parameterVersionHint };
    inline const juce::ParameterID amBA { "amBA", parameterVersionHint };
    inline const juce::ParameterID subOn { "subOn", parameterVersionHint };
    inline const juce::ParameterID subShape { "subShape", parameterVersionHint };
    inline const juce::ParameterID subOct { "subOct", parameterVersionHint };
    inline const juce::ParameterID subCoarse { "subCoarse", parameterVersionHint };
    inline const juce::ParameterID subLevel { "subLevel", parameterVersionHint };
    inline const juce::ParameterID subPan { "subPan", parameterVersionHint };
    inline const juce::ParameterID noiseOn { "noiseOn", parameterVersionHint };
    inline const juce::ParameterID noiseType { "noiseType", parameterVersionHint };
    inline const juce::ParameterID noiseCutoff { "noiseCutoff", parameterVersionHint };
    inline const juce::ParameterID noiseKey { "noiseKey", parameterVersionHint };
    inline const juce::ParameterID noiseStart { "noiseStart", parameterVersionHint };
    inline const juce::ParameterID noiseRand { "noiseRand", parameterVersionHint };
    inline const juce::ParameterID noiseOneShot { "noiseOneShot", parameterVersionHint };
    inline const juce::ParameterID noiseStereo { "noiseStereo", parameterVersionHint };
    inline const juce::ParameterID noisePitch { "noisePitch", parameterVersionHint };
    inline const juce::ParameterID noiseFine { "noiseFine", parameterVersionHint };
    inline const juce::ParameterID noiseColor { "noiseColor", parameterVersionHint };
    inline const juce::ParameterID noiseLevel { "noiseLevel", parameterVersionHint };
    inline const juce::ParameterID noisePan { "noisePan", parameterVersionHint };
    inline const juce::ParameterID geigerOn { "geigerOn", parameterVersionHint };
    inline const juce::ParameterID geigerCount { "geigerCount", parameterVersionHint };
    inline const juce::ParameterID geigerLevel { "geigerLevel", parameterVersionHint };
    inline const juce::ParameterID geigerPan { "geigerPan", parameterVersionHint };
    inline const juce::ParameterID geigerStereo { "geigerStereo", parameterVersionHint };
    inline const juce::ParameterID ringLevel { "ringLevel", parameterVersionHint };
    inline const juce::ParameterID ringPan { "ringPan", parameterVersionHint };
    inline const juce::ParameterID ringOn { "ringOn", parameterVersionHint };

    // Global filter of the voice
    inline const juce::ParameterID fltType { "fltType", parameterVersionHint };
    inline const juce::ParameterID fltOn { "fltOn", parameterVersionHint };
    inline const juce::ParameterID fltCutoff { "fltCutoff", parameterVersionHint };
    inline const juce::ParameterID fltReso { "fltReso", parameterVersionHint };
    inline const juce::ParameterID fltDrive { "fltDrive", parameterVersionHint };
    inline const juce::ParameterID fltEnvAmt { "fltEnvAmt", parameterVersionHint };
    inline const juce::ParameterID fltKeyTrack { "fltKeyTrack", parameterVersionHint };
    inline const juce::ParameterID fltA { "fltA", parameterVersionHint };
    inline const juce::ParameterID fltD { "fltD", parameterVersionHint };
    inline const juce::ParameterID fltS { "fltS", parameterVersionHint };
    inline const juce::ParameterID fltR { "fltR", parameterVersionHint };

    // Macros
    inline const juce::ParameterID macro1 { "macro1", parameterVersionHint };
    inline const juce::ParameterID macro2 { "macro2", parameterVersionHint };
    inline const juce::ParameterID macro3 { "macro3", parameterVersionHint };
    inline const juce::ParameterID macro4 { "macro4", parameterVersionHint };
    inline const juce::ParameterID macro5 { "macro5", parameterVersionHint };
    inline const juce::ParameterID macro6 { "macro6", parameterVersionHint };
    inline const juce::ParameterID macro7 { "macro7", parameterVersionHint };
    inline const juce::ParameterID macro8 { "macro8", parameterVersionHint };
    /** The eight macros, macro 1 first. */
    inline const std::array<const juce::ParameterID*, 8> macros { &macro1, &macro2, &macro3, &macro4,
                                                                  &macro5, &macro6, &macro7, &macro8 };

    // Sequencer, clips and arpeggiator
    inline const juce::ParameterID seqMode { "seqMode", parameterVersionHint };
    inline const juce::ParameterID seqRate { "seqRate", parameterVersionHint };
    inline const juce::ParameterID seqGate { "seqGate", parameterVersionHint };
    inline const juce::ParameterID seqSwing { "seqSwing", parameterVersionHint };
    inline const juce::ParameterID arpAdvOn { "arpAdvOn", parameterVersionHint };
    inline const juce::ParameterID clipOn { "clipOn", parameterVersionHint };
    inline const juce::ParameterID clipLength { "clipLength", parameterVersionHint };
    inline const juce::ParameterID clipTranspose { "clipTranspose", parameterVersionHint };
    inline const juce::ParameterID clipSpeed { "clipSpeed", parameterVersionHint };
    inline const juce::ParameterID clipQuant { "clipQuant", parameterVersionHint };
    /** The clip player's four controls: length, transpose, speed and launch quantisation. */
    inline const std::array<const juce::ParameterID*, 4> clipControls { &clipLength, &clipTranspose, &clipSpeed, &clipQuant };

    // Arpeggiator modulation amounts
    inline const juce::ParameterID arpModLatch { "arpModLatch", parameterVersionHint };
    inline const juce::ParameterID arpModThru { "arpModThru", parameterVersionHint };
    inline const juce::ParameterID arpModShape { "arpModShape", parameterVersionHint };
    inline const juce::ParameterID arpModRate { "arpModRate", parameterVersionHint };
    inline const juce::ParameterID arpModRShape { "arpModRShape", parameterVersionHint };
    inline const juce::ParameterID arpModShift { "arpModShift", parameterVersionHint };
    inline const juce::ParameterID arpModRange { "arpModRange", parameterVersionHint };
    inline const juce::ParameterID arpModOffset { "arpModOffset", parameterVersionHint };
    inline const juce::ParameterID arpModRepeats { "arpModRepeats", parameterVersionHint };
    inline const juce::ParameterID arpModGate { "arpModGate", parameterVersionHint };
    inline const juce::ParameterID arpModChance { "arpModChance", parameterVersionHint };
    inline const juce::ParameterID arpModDecay { "arpModDecay", parameterVersionHint };
    inline const juce::ParameterID arpModTarget { "arpModTarget", parameterVersionHint };
    /** The arpeggiator's modulation amounts, in layout order. */
    inline const std::array<const juce::ParameterID*, 13> arpMods { &arpModLatch, &arpModThru, &arpModShape, &arpModRate,
                                                                    &arpModRShape, &arpModShift, &arpModRange, &arpModOffset,
                                                                    &arpModRepeats, &arpModGate, &arpModChance, &arpModDecay,
                                                                    &arpModTarget };

    // Performance, voicing and output
    inline const juce::ParameterID seqSteps { "seqSteps", parameterVersionHint };
    inline const juce::ParameterID arpDir { "arpDir", parameterVersionHint };
    inline const juce::ParameterID arpOct { "arpOct", parameterVersionHint };
    inline const juce::ParameterID mainVol { "mainVol", parameterVersionHint };
    inline const juce::ParameterID envScale { "envScale", parameterVersionHint };
    inline const juce::ParameterID lfoScale { "lfoScale", parameterVersionHint };
    inline const juce::ParameterID limiter { "limiter", parameterVersionHint };
    inline const juce::ParameterID pbUp { "pbUp", parameterVersionHint };
    inline const juce::ParameterID pbDown { "pbDown", parameterVersionHint };
    inline const juce::ParameterID transpose { "transpose", parameterVersionHint };
    inline const juce::ParameterID scaleKey { "scaleKey", parameterVersionHint };
    inline const juce::ParameterID scaleType { "scaleType", parameterVersionHint };
    inline const juce::ParameterID polyVoices { "polyVoices", parameterVersionHint };
    inline const juce::ParameterID voiceMono { "voiceMono", parameterVersionHint };
    inline const juce::ParameterID voiceLegato { "voiceLegato", parameterVersionHint };
    inline const juce::ParameterID portaTime { "portaTime", parameterVersionHint };
    inline const juce::ParameterID portaCurve { "portaCurve", parameterVersionHint };
    inline const juce::ParameterID portaAlways { "portaAlways", parameterVersionHint };
    inline const juce::ParameterID portaScaled { "portaScaled", parameterVersionHint };
    inline const juce::ParameterID veloCurve { "veloCurve", parameterVersionHint };
    inline const juce::ParameterID bus1On { "bus1On", parameterVersionHint };
    inline const juce::ParameterID bus1Level { "bus1Level", parameterVersionHint };
    inline const juce::ParameterID bus1Pan { "bus1Pan", parameterVersionHint };
    inline const juce::ParameterID bus1Out { "bus1Out", parameterVersionHint };
    inline const juce::ParameterID bus2On { "bus2On", parameterVersionHint };
    inline const juce::ParameterID bus2Level { "bus2Level", parameterVersionHint };
    inline const juce::ParameterID bus2Pan { "bus2Pan", parameterVersionHint };
    inline const juce::ParameterID bus2Out { "bus2Out", parameterVersionHint };
    inline const juce::ParameterID directLevel { "directLevel", parameterVersionHint };
}
