#include "fx/FxRegistry.h"

#include "engine/tables/TempoTables.h"
#include "fx/FxChoiceLists.h"
#include "fx/FxFormats.h"
#include "plugin/params/ParamFormat.h"

#include <algorithm>
#include <span>

namespace
{
    using Fx::ParamKind;
    using Fx::ParamMapping;

    /** One row of the catalogue: a host parameter of a unit and, when shown, its place and
        caption on the effect module. */
    struct Row
    {
        const char* suffix;
        const char* nameLabel;
        ParamKind kind;
        ParamMapping mapping;
        float start, end, centre, defaultValue;
        Fx::FloatFormatFn format;
        Fx::ChoiceListFn choices;
        int shownAt;           ///< position on the module; hidden when negative
        const char* caption;   ///< module caption; null when hidden
        bool defaultIsBeats;   ///< tempo divisions: the default is a length in beats
    };

    constexpr int hidden = -1;

    constexpr Row toggle (const char* suffix, const char* nameLabel, bool on, int at, const char* caption)
    {
        return { suffix, nameLabel, ParamKind::toggle, ParamMapping::linear, 0.0f, 1.0f, 0.0f,
                 on ? 1.0f : 0.0f, nullptr, nullptr, at, caption, false };
    }

    constexpr Row choice (const char* suffix, const char* nameLabel, Fx::ChoiceListFn names, int defaultIndex,
                          int at, const char* caption)
    {
        return { suffix, nameLabel, ParamKind::choice, ParamMapping::linear, 0.0f, 1.0f, 0.0f,
                 (float) defaultIndex, nullptr, names, at, caption, false };
    }

    constexpr Row linear (const char* suffix, const char* nameLabel, float start, float end, float defaultValue,
                          Fx::FloatFormatFn format, int at, const char* caption)
    {
        return { suffix, nameLabel, ParamKind::continuous, ParamMapping::linear, start, end, 0.0f,
                 defaultValue, format, nullptr, at, caption, false };
    }

    constexpr Row centred (const char* suffix, const char* nameLabel, float start, float end, float centre,
                           float defaultValue, Fx::FloatFormatFn format, int at, const char* caption)
    {
        return { suffix, nameLabel, ParamKind::continuous, ParamMapping::centred, start, end, centre,
                 defaultValue, format, nullptr, at, caption, false };
    }

    constexpr Row whole (const char* suffix, const char* nameLabel, float start, float end, float defaultValue,
                         Fx::FloatFormatFn format, int at, const char* caption)
    {
        return { suffix, nameLabel, ParamKind::continuous, ParamMapping::wholeNumbers, start, end, 0.0f,
                 defaultValue, format, nullptr, at, caption, false };
    }

    /** A tempo division index over the 30 note divisions; the default is the division
        nearest to a length in beats. */
    constexpr Row beat (const char* suffix, const char* nameLabel, float defaultBeats, int at, const char* caption)
    {
        return { suffix, nameLabel, ParamKind::continuous, ParamMapping::wholeNumbers, 0.0f, 29.0f, 0.0f,
                 defaultBeats, Fx::beatFormat, nullptr, at, caption, true };
    }

    constexpr Row shift (const char* suffix, const char* nameLabel, float defaultHz, int at, const char* caption)
    {
        return { suffix, nameLabel, ParamKind::continuous, ParamMapping::cubicShift, -2000.0f, 2000.0f, 0.0f,
                 defaultHz, Fx::shiftFormat, nullptr, at, caption, false };
    }

    juce::AudioParameterFloatAttributes twoDecimals() { return ParamFormat::withSuffix (2, {}); }
    juce::AudioParameterFloatAttributes wholeNumber() { return ParamFormat::withSuffix (0, {}); }
    juce::AudioParameterFloatAttributes ratioBelow() { return ParamFormat::withSuffix (1, ":1"); }

    constexpr auto percent = ParamFormat::percent;
    constexpr auto hertz = ParamFormat::hertz;
    constexpr auto seconds = ParamFormat::seconds;
    constexpr auto pan = ParamFormat::pan;
    constexpr auto dB = Fx::decibelFormat;
    constexpr auto fxRegistryMs = Fx::msFormat;
    constexpr auto signedPercent = Fx::signedPercentFormat;

    //==========================================================================
    // Host order, one row per parameter after the implicit "On" switch. The module shows
    // the rows with a position, in position order, under their captions.
    // clang-format off
    constexpr Row fxRegistryDistortion[] {
        choice  ("Mode",     "Type",             Fx::distortionModeNames, 0,                 0, "Type"),
        linear  ("Drive",    "Drive",            0.0f, 1.0f, 0.4f, percent,                  6, "Drive"),
        centred ("Tone",     "Tone (old)",       200.0f, 20000.0f, 3000.0f, 12000.0f, hertz, hidden, nullptr),
        choice  ("FiltMode", "Filter",           Fx::filterModeNames, 0,                     1, "Filter"),
        linear  ("FiltType", "Filter LP-BP-HP",  0.0f, 1.0f, 0.0f, percent,                  2, "LP-BP-HP"),
        centred ("Freq",     "Filter Freq",      20.0f, 20000.0f, 1000.0f, 2000.0f, hertz,   3, "Freq"),
        centred ("Q",        "Filter Q",         0.1f, 20.0f, 1.5f, 1.0f, twoDecimals,       4, "Q"),
        toggle  ("KeyTrk",   "Filter Key Track", false,                                      5, "Key Track"),
        linear  ("Mix",      "Mix",              0.0f, 1.0f, 1.0f, percent,                  7, "Mix"),
    };

    constexpr Row fxRegistryFilter[] {
        choice  ("Type",    "Type",         Fx::filterTypeNames, 0,                        0, "Type"),
        choice  ("AType",   "A Type (old)", Fx::filterResponseNames, 0,                    hidden, nullptr),
        centred ("ACut",    "Cutoff",       20.0f, 20000.0f, 1000.0f, 2000.0f, hertz,      1, "Cutoff"),
        linear  ("ARes",    "Resonance",    0.0f, 1.0f, 0.3f, percent,                     2, "Res"),
        linear  ("Drive",   "Drive",        0.0f, 1.0f, 0.0f, percent,                     3, "Drive"),
        linear  ("Var",     "Var",          0.0f, 1.0f, 0.0f, percent,                     4, "Var"),
        linear  ("Pan",     "Pan",          -1.0f, 1.0f, 0.0f, signedPercent,              5, "Pan"),
        toggle  ("KeyTrk",  "Key Track",    false,                                         6, "Key Track"),
        toggle  ("BOn",     "B On",         false,                                         7, "Filter B"),
        choice  ("BType",   "B Type",       Fx::filterResponseNames, 1,                    8, "B Type"),
        centred ("BCut",    "B Cutoff",     20.0f, 20000.0f, 1000.0f, 300.0f, hertz,       9, "B Cut"),
        linear  ("BRes",    "B Resonance",  0.0f, 1.0f, 0.2f, percent,                     10, "B Res"),
        choice  ("Routing", "Routing",      Fx::filterRoutingNames, 0,                     11, "Routing"),
        linear  ("Mix",     "Mix",          0.0f, 1.0f, 1.0f, percent,                     12, "Mix"),
    };

    constexpr Row eq[] {
        choice  ("LowType",  "Low Type",  Fx::eqLowTypeNames, 0,                        0, "Low Type"),
        centred ("LowFreq",  "Low Freq",  20.0f, 2000.0f, 150.0f, 120.0f, hertz,        1, "Freq"),
        centred ("LowQ",     "Low Q",     0.1f, 10.0f, 1.0f, 0.7f, twoDecimals,         2, "Q"),
        linear  ("LowGain",  "Low Gain",  -18.0f, 18.0f, 0.0f, dB,                      3, "Gain"),
        centred ("MidFreq",  "Mid Freq",  100.0f, 10000.0f, 1000.0f, 1000.0f, hertz,    4, "Mid Freq"),
        linear  ("MidGain",  "Mid Gain",  -18.0f, 18.0f, 0.0f, dB,                      6, "Mid Gain"),
        centred ("MidQ",     "Mid Q",     0.3f, 8.0f, 1.0f, 1.0f, twoDecimals,          5, "Mid Q"),
        choice  ("HighType", "High Type", Fx::eqHighTypeNames, 0,                       7, "High Type"),
        centred ("HighFreq", "High Freq", 500.0f, 20000.0f, 6000.0f, 6000.0f, hertz,    8, "Freq"),
        centred ("HighQ",    "High Q",    0.1f, 10.0f, 1.0f, 0.7f, twoDecimals,         9, "Q"),
        linear  ("HighGain", "High Gain", -18.0f, 18.0f, 0.0f, dB,                      10, "Gain"),
    };

    constexpr Row chorus[] {
        centred ("Rate",     "Rate",       0.01f, 20.0f, 0.8f, 0.6f, hertz,         0, "Rate"),
        toggle  ("Bpm",      "BPM Sync",   false,                                   1, "BPM"),
        beat    ("Beat",     "Rate (BPM)", 4.0f,                                    2, "Rate"),
        linear  ("Delay",    "Delay 1",    0.5f, 40.0f, 15.0f, fxRegistryMs,                  3, "Delay 1"),
        linear  ("Delay2",   "Delay 2",    0.5f, 40.0f, 22.0f, fxRegistryMs,                  4, "Delay 2"),
        linear  ("Depth",    "Depth",      0.0f, 1.0f, 0.5f, percent,               5, "Depth"),
        linear  ("Feedback", "Feedback",   0.0f, 0.9f, 0.1f, percent,               6, "Feedback"),
        centred ("Filter",   "Filter",     20.0f, 20000.0f, 2000.0f, 20000.0f, hertz, 7, "Filter"),
        toggle  ("FiltHP",   "Filter HPF", false,                                   8, "HPF"),
        linear  ("Mix",      "Mix",        0.0f, 1.0f, 0.5f, percent,               9, "Mix"),
    };

    constexpr Row flanger[] {
        centred ("Rate",     "Rate",         0.01f, 20.0f, 0.5f, 0.25f, hertz,  0, "Rate"),
        toggle  ("Bpm",      "BPM Sync",     false,                             1, "BPM"),
        beat    ("Beat",     "Rate (BPM)",   8.0f,                              2, "Rate"),
        linear  ("Depth",    "Depth",        0.0f, 1.0f, 0.7f, percent,         3, "Depth"),
        linear  ("Feedback", "Feedback",     -0.95f, 0.95f, 0.5f, percent,      4, "Feedback"),
        linear  ("Phase",    "Stereo Phase", 0.0f, 1.0f, 0.25f, percent,        5, "Phase"),
        linear  ("Mix",      "Mix",          0.0f, 1.0f, 0.5f, percent,         6, "Mix"),
    };

    constexpr Row phaser[] {
        choice  ("Stages",   "Poles",        Fx::phaserPoleNames, 1,              3, "Poles"),
        centred ("Rate",     "Rate",         0.01f, 20.0f, 0.5f, 0.3f, hertz,     0, "Rate"),
        toggle  ("Bpm",      "BPM Sync",     false,                               1, "BPM"),
        beat    ("Beat",     "Rate (BPM)",   8.0f,                                2, "Rate"),
        linear  ("Depth",    "Depth",        0.0f, 1.0f, 0.7f, percent,           4, "Depth"),
        linear  ("Depth2",   "Depth 2",      0.0f, 1.0f, 0.0f, percent,           5, "Depth 2"),
        centred ("Freq",     "Freq",         100.0f, 5000.0f, 800.0f, 700.0f, hertz, 6, "Freq"),
        linear  ("Feedback", "Feedback",     0.0f, 0.9f, 0.4f, percent,           7, "Feedback"),
        linear  ("Phase",    "Stereo Phase", 0.0f, 1.0f, 0.25f, percent,          8, "Phase"),
        linear  ("Mix",      "Mix",          0.0f, 1.0f, 0.5f, percent,           9, "Mix"),
    };

    constexpr Row fxRegistryDimension[] {
        centred ("HypRate",   "Hyper Rate",    0.05f, 10.0f, 1.0f, 0.8f, hertz,  0, "Rate"),
        whole   ("HypUnison", "Hyper Unison",  0.0f, 7.0f, 4.0f, wholeNumber,    1, "Unison"),
        linear  ("HypDetune", "Hyper Detune",  0.0f, 1.0f, 0.25f, percent,       2, "Detune"),
        toggle  ("HypRetrig", "Hyper Retrig",  false,                            3, "Retrig"),
        linear  ("HypMix",    "Hyper Mix",     0.0f, 1.0f, 0.5f, percent,        4, "Mix"),
        linear  ("Size",      "Size",          0.0f, 1.0f, 0.5f, percent,        5, "Size"),
        linear  ("Width",     "Width",         0.0f, 1.0f, 0.6f, percent,        6, "Width"),
        linear  ("Mix",       "Dimension Mix", 0.0f, 1.0f, 0.5f, percent,        7, "Mix"),
    };

    constexpr Row fxRegistryDelay[] {
        choice  ("Mode",     "Mode",           Fx::delayModeNames, 1,                        0, "Mode"),
        toggle  ("Sync",     "BPM Sync",       true,                                         1, "BPM"),
        choice  ("Div",      "L Division",     syncDivisionNames, 6,                         2, "L"),
        centred ("Time",     "L Time",         1.0f, 2000.0f, 300.0f, 375.0f, fxRegistryMs,            3, "L"),
        linear  ("MulL",     "L Multiplier",   0.25f, 2.0f, 1.0f, Fx::multiplierFormat,      4, "L x"),
        choice  ("DivR",     "R Division",     syncDivisionNames, 6,                         5, "R"),
        centred ("TimeR",    "R Time",         1.0f, 2000.0f, 300.0f, 375.0f, fxRegistryMs,            6, "R"),
        linear  ("MulR",     "R Multiplier",   0.25f, 2.0f, 1.0f, Fx::multiplierFormat,      7, "R x"),
        toggle  ("Link",     "Link L / R",     true,                                         8, "Link"),
        linear  ("Offset",   "R Offset (old)", -0.5f, 0.5f, 0.0f, percent,                   hidden, nullptr),
        linear  ("Feedback", "Feedback",       0.0f, 0.98f, 0.4f, percent,                   9, "Feedback"),
        centred ("Freq",     "Filter Freq",    40.0f, 18000.0f, 1000.0f, 800.0f, hertz,      10, "Freq"),
        linear  ("Q",        "Filter Width",   0.0f, 1.0f, 0.65f, percent,                   11, "Q"),
        linear  ("Spread",   "Spread",         0.0f, 1.0f, 1.0f, percent,                    12, "Spread"),
        centred ("LowCut",   "Low Cut (old)",  20.0f, 2000.0f, 200.0f, 80.0f, hertz,         hidden, nullptr),
        centred ("HighCut",  "High Cut (old)", 1000.0f, 20000.0f, 6000.0f, 8000.0f, hertz,   hidden, nullptr),
        linear  ("Mod",      "Wow / Flutter",  0.0f, 1.0f, 0.0f, percent,                    13, "Wow"),
        linear  ("Drive",    "Drive",          0.0f, 1.0f, 0.0f, percent,                    14, "Drive"),
        linear  ("Duck",     "Ducking",        0.0f, 1.0f, 0.0f, percent,                    15, "Ducking"),
        linear  ("Mix",      "Mix",            0.0f, 1.0f, 0.3f, percent,                    16, "Mix"),
    };

    constexpr Row fxRegistryReverb[] {
        choice  ("Type",      "Type",         Fx::reverbTypeNames, 2,                       0, "Type"),
        choice  ("Shape",     "Nitrous Mode", Fx::reverbShapeNames, 0,                      1, "Mode"),
        toggle  ("Freeze",    "Freeze",       false,                                        15, "Freeze"),
        linear  ("Size",      "Size",         0.0f, 1.0f, 0.6f, percent,                    2, "Size"),
        centred ("Decay",     "Decay",        0.2f, 20.0f, 2.5f, 2.5f, seconds,             4, "Decay"),
        linear  ("Feedback",  "Feedback",     0.0f, 1.0f, 0.5f, percent,                    5, "Feedback"),
        linear  ("PreDelay",  "Pre-Delay",    0.0f, 200.0f, 10.0f, fxRegistryMs,                      3, "Pre-Dly"),
        linear  ("ERSize",    "Early Size",   0.0f, 1.0f, 0.5f, percent,                    6, "ER Size"),
        linear  ("Diffusion", "Diffusion A",  0.0f, 1.0f, 0.75f, percent,                   7, "Diff A"),
        linear  ("Diff2",     "Diffusion B",  0.0f, 1.0f, 0.75f, percent,                   8, "Diff B"),
        linear  ("Damp",      "Damping",      0.0f, 1.0f, 0.4f, percent,                    9, "Damp"),
        centred ("ModRate",   "Spin Rate",    0.05f, 5.0f, 0.7f, 0.7f, hertz,               10, "Spin Rate"),
        linear  ("Mod",       "Spin Depth",   0.0f, 1.0f, 0.3f, percent,                    11, "Spin Depth"),
        centred ("LowCut",    "Low Cut",      20.0f, 1000.0f, 150.0f, 100.0f, hertz,        12, "Lo Cut"),
        centred ("HighCut",   "High Cut",     1000.0f, 20000.0f, 6000.0f, 9000.0f, hertz,   13, "Hi Cut"),
        linear  ("Width",     "Width",        0.0f, 1.0f, 1.0f, percent,                    14, "Width"),
        linear  ("Mix",       "Mix",          0.0f, 1.0f, 0.25f, percent,                   16, "Mix"),
    };

    constexpr Row compressor[] {
        choice  ("Mode",    "Mode",           Fx::compressorModeNames, 0,                  0, "Mode"),
        linear  ("Thresh",  "Threshold",      -60.0f, 0.0f, -18.0f, dB,                    1, "Thresh"),
        centred ("Ratio",   "Ratio",          1.0f, 20.0f, 4.0f, 4.0f, Fx::ratioFormat,    2, "Ratio"),
        centred ("Attack",  "Attack",         0.1f, 100.0f, 10.0f, 5.0f, fxRegistryMs,               3, "Attack"),
        centred ("Release", "Release",        10.0f, 1000.0f, 150.0f, 120.0f, fxRegistryMs,          4, "Release"),
        linear  ("Makeup",  "Gain",           0.0f, 30.0f, 4.0f, dB,                       5, "Gain"),
        centred ("XLow",    "Low Crossover",  40.0f, 1000.0f, 150.0f, 120.0f, hertz,       6, "X-Low"),
        centred ("Below",   "Ratio Below",    1.0f, 20.0f, 4.0f, 1.0f, ratioBelow,         7, "Below"),
        centred ("XHigh",   "High Crossover", 1000.0f, 16000.0f, 3000.0f, 2500.0f, hertz,  8, "X-High"),
        linear  ("GainH",   "High Band Gain", -24.0f, 24.0f, 0.0f, dB,                     9, "H"),
        linear  ("GainM",   "Mid Band Gain",  -24.0f, 24.0f, 0.0f, dB,                     10, "M"),
        linear  ("GainL",   "Low Band Gain",  -24.0f, 24.0f, 0.0f, dB,                     11, "L"),
        linear  ("Mix",     "Mix",            0.0f, 1.0f, 1.0f, percent,                   12, "Mix"),
    };

    constexpr Row limiter[] {
        linear  ("Thresh",  "Ceiling", -24.0f, 0.0f, -3.0f, dB,              0, "Ceiling"),
        centred ("Release", "Release", 1.0f, 500.0f, 80.0f, 60.0f, fxRegistryMs,       1, "Release"),
    };

    constexpr Row bode[] {
        shift   ("Shift",    "Shift",          120.0f,                                2, "Shift"),
        centred ("Range",    "Range",          1.0f, 5000.0f, 300.0f, 2000.0f, hertz, 3, "Range"),
        linear  ("Dir",      "Direction",      -1.0f, 1.0f, 1.0f, signedPercent,      4, "Dir"),
        linear  ("Spread",   "Width",          0.0f, 1.0f, 0.0f, percent,             5, "Width"),
        centred ("Delay",    "Delay",          0.0f, 1000.0f, 120.0f, 0.0f, fxRegistryMs,       6, "Delay"),
        toggle  ("DlyBpm",   "Delay BPM Sync", false,                                 7, "BPM"),
        beat    ("DlyBeat",  "Delay (BPM)",    0.25f,                                 8, "Delay"),
        linear  ("Feedback", "Feed",           0.0f, 0.95f, 0.0f, percent,            9, "Feed"),
        linear  ("Balance",  "Balance",        0.0f, 1.0f, 0.5f, percent,             10, "Balance"),
        linear  ("Blur",     "Blur",           0.0f, 1.0f, 0.0f, percent,             11, "Blur"),
        toggle  ("Mono",     "Mono Input",     false,                                 0, "Mono Input"),
        toggle  ("Retrig",   "Retrig",         false,                                 1, "Retrig"),
        linear  ("Mix",      "Mix",            0.0f, 1.0f, 0.5f, percent,             12, "Mix"),
    };

    constexpr Row utility[] {
        toggle  ("InvL",     "Invert L",  false,                                    0, "L"),
        toggle  ("InvR",     "Invert R",  false,                                    1, "R"),
        centred ("HPF",      "HPF",       20.0f, 2000.0f, 200.0f, 20.0f, hertz,     3, "HPF"),
        centred ("LPF",      "LPF",       200.0f, 20000.0f, 2500.0f, 20000.0f, hertz, 2, "LPF"),
        toggle  ("MonoBass", "Mono Bass", false,                                    4, "Mono Bass"),
        centred ("BassFreq", "Bass Freq", 40.0f, 500.0f, 150.0f, 120.0f, hertz,     5, "Freq"),
        linear  ("Width",    "Width",     0.0f, 2.0f, 1.0f, percent,                6, "Width"),
        linear  ("Pan",      "Pan",       -1.0f, 1.0f, 0.0f, pan,                   7, "Pan"),
        linear  ("Gain",     "Gain",      -24.0f, 24.0f, 0.0f, dB,                  8, "Gain"),
        linear  ("Mix",      "Mix",       0.0f, 1.0f, 1.0f, percent,                9, "Mix"),
    };

    // The splitters list their crossovers here; each lane then adds a level and a bypass.
    constexpr Row splitterLowHigh[] {
        centred ("Freq", "Crossover", 40.0f, 16000.0f, 800.0f, 600.0f, hertz, 0, "Crossover"),
    };

    constexpr Row splitterLowMidHigh[] {
        centred ("Low",  "Low / Mid",  40.0f, 2000.0f, 250.0f, 200.0f, hertz,    0, "Low / Mid"),
        centred ("High", "Mid / High", 500.0f, 16000.0f, 3000.0f, 2500.0f, hertz, 1, "Mid / High"),
    };

    constexpr Row convolve[] {
        choice  ("IR",      "Impulse",            Fx::irPresetNames, 3,                  0, "Impulse"),
        linear  ("Size",    "Size",               0.25f, 2.0f, 1.0f, percent,            1, "Size"),
        linear  ("Tone",    "Tone",               -1.0f, 1.0f, 0.0f, signedPercent,      2, "Tone"),
        toggle  ("Min",     "Minimum Phase",      false,                                 3, "Min"),
        centred ("PreDly",  "Pre-Delay",          0.0f, 500.0f, 60.0f, 0.0f, fxRegistryMs,         4, "Pre-Dly"),
        toggle  ("PreBpm",  "Pre-Delay BPM Sync", false,                                 5, "BPM"),
        beat    ("PreBeat", "Pre-Delay (BPM)",    0.25f,                                 6, "Pre-Dly"),
        linear  ("Attack",  "Attack",             0.0f, 1.0f, 0.0f, percent,             7, "Attack"),
        linear  ("Decay",   "Decay",              0.0f, 1.0f, 1.0f, percent,             8, "Decay"),
        linear  ("Damp",    "Damp",               0.0f, 1.0f, 0.0f, percent,             9, "Damp"),
        linear  ("IrGain",  "IR Gain",            -24.0f, 12.0f, 0.0f, dB,               10, "IR Gain"),
        linear  ("Mix",     "Mix",                0.0f, 1.0f, 0.3f, percent,             11, "Mix"),
    };

    //==========================================================================
    constexpr juce::uint32 rgb (juce::uint32 r, juce::uint32 g, juce::uint32 b)
    {
        return 0xff000000u | (r << 16) | (g << 8) | b;
    }

    struct TypeRow
    {
        const char* name;
        const char* shortId;
        juce::uint32 colour;
        std::span<const Row> rows;
        std::array<const char*, 3> lanes; ///< splitter lane labels, unused ones null
    };

    constexpr juce::uint32 splitterColour = rgb (143, 163, 184);

    constexpr std::array<TypeRow, Fx::numTypes> types { {
        { "Distortion",     "Dist",  rgb (255, 90, 60),   fxRegistryDistortion, {} },
        { "Filter",         "Flt",   rgb (79, 163, 255),  fxRegistryFilter,     {} },
        { "EQ",             "Eq",    rgb (54, 214, 227),  eq,         {} },
        { "Chorus",         "Chor",  rgb (56, 200, 255),  chorus,     {} },
        { "Flanger",        "Flan",  rgb (255, 111, 181), flanger,    {} },
        { "Phaser",         "Phas",  rgb (47, 224, 181),  phaser,     {} },
        { "Dimension",      "Dim",   rgb (255, 207, 58),  fxRegistryDimension,  {} },
        { "Delay",          "Dly",   rgb (180, 123, 255), fxRegistryDelay,      {} },
        { "Reverb",         "Rev",   rgb (126, 224, 107), fxRegistryReverb,     {} },
        { "Compressor",     "Comp",  rgb (255, 167, 122), compressor, {} },
        { "Limiter",        "Lim",   rgb (230, 230, 234), limiter,    {} },
        { "Bode",           "Bode",  rgb (255, 77, 109),  bode,       {} },
        { "Utility",        "Util",  rgb (184, 196, 214), utility,    {} },
        { "Splitter L/H",   "SpLH",  splitterColour,      splitterLowHigh,    { "LOW", "HIGH" } },
        { "Splitter L/M/H", "SpLMH", splitterColour,      splitterLowMidHigh, { "LOW", "MID", "HIGH" } },
        { "Splitter M/S",   "SpMS",  splitterColour,      {},                 { "MID", "SIDE" } },
        { "Convolve",       "Conv",  rgb (155, 227, 90),  convolve,   {} },
    } };
    // clang-format on

    constexpr int xShaperMode = 12;
    constexpr int xShaperAsymMode = 13;

    //==========================================================================
    Fx::UnitParam toUnitParam (const Row& row)
    {
        Fx::UnitParam p;
        p.suffix = row.suffix;
        p.nameLabel = row.nameLabel;
        p.kind = row.kind;
        p.mapping = row.mapping;
        p.start = row.start;
        p.end = row.end;
        p.centre = row.centre;
        p.format = row.format;
        p.choices = row.choices;
        p.defaultValue = row.defaultIsBeats ? (float) noteDivisionIndex (row.defaultValue) : row.defaultValue;
        p.legacy = p.nameLabel.contains ("(old)");
        return p;
    }

    /** A shown parameter and its place on the module. */
    struct Shown
    {
        int position;
        Fx::ParamInfo info;
    };

    /** Adds a lane's level and bypass: "LOW" gives "LowGain" ("Low Level", shown as "Low")
        and "LowByp" ("LOW Bypass", shown as "Low Bypass"). */
    void addLane (Fx::TypeInfo& info, std::vector<Shown>& shown, const juce::String& label)
    {
        const auto word = label.substring (0, 1) + label.substring (1).toLowerCase();
        const auto position = (int) shown.size();

        Fx::UnitParam gain;
        gain.suffix = word + "Gain";
        gain.nameLabel = word + " Level";
        gain.kind = ParamKind::continuous;
        gain.start = -24.0f;
        gain.end = 12.0f;
        gain.format = Fx::decibelFormat;

        Fx::UnitParam bypass;
        bypass.suffix = word + "Byp";
        bypass.nameLabel = label + " Bypass";
        bypass.kind = ParamKind::toggle;

        info.laneNames.add (label);
        info.laneGainIds.add (gain.suffix);
        info.laneBypassIds.add (bypass.suffix);
        shown.push_back ({ position, { ParamKind::continuous, gain.suffix, word } });
        shown.push_back ({ position + 1, { ParamKind::toggle, bypass.suffix, word + " Bypass" } });
        info.unitParams.push_back (std::move (gain));
        info.unitParams.push_back (std::move (bypass));
    }

    Fx::TypeInfo makeTypeInfo (const TypeRow& type)
    {
        Fx::TypeInfo info;
        info.name = type.name;
        info.shortId = type.shortId;
        info.colour = type.colour;

        Fx::UnitParam on;
        on.suffix = "On";
        on.nameLabel = "On";
        info.unitParams.push_back (std::move (on));

        std::vector<Shown> shown;

        for (const auto& row : type.rows)
        {
            info.unitParams.push_back (toUnitParam (row));

            if (row.shownAt >= 0)
                shown.push_back ({ row.shownAt, { row.kind, row.suffix, row.caption } });
        }

        for (const auto* lane : type.lanes)
            if (lane != nullptr)
                addLane (info, shown, lane);

        std::stable_sort (shown.begin(), shown.end(),
                          [] (const Shown& a, const Shown& b) { return a.position < b.position; });

        for (auto& s : shown)
        {
            jassert (s.position == (int) info.params.size()); // module positions must run 0, 1, 2, ...
            info.params.push_back (std::move (s.info));
        }

        return info;
    }

    std::array<Fx::TypeInfo, Fx::numTypes> makeRegistry()
    {
        std::array<Fx::TypeInfo, Fx::numTypes> result;

        for (size_t t = 0; t < types.size(); ++t)
            result[t] = makeTypeInfo (types[t]);

        return result;
    }

    /** The lane suffix list a lookup reads from: a two-lane splitter's own, else the
        three-band splitter's "Low", "Mid", "High" vocabulary. */
    juce::String laneSuffix (int type, int lane, juce::StringArray Fx::TypeInfo::*lists)
    {
        if (Fx::laneCount (type) == 2)
            return (Fx::registry()[(size_t) type].*lists)[lane == 0 ? 0 : 1];

        const auto& threeBands = Fx::registry()[(size_t) Fx::splitterLowMidHighType].*lists;
        return threeBands[juce::jlimit (0, threeBands.size() - 1, lane)];
    }
}

//==============================================================================
const std::array<Fx::TypeInfo, Fx::numTypes>& Fx::registry()
{
    static const auto table = makeRegistry();
    return table;
}

bool Fx::isSplitter (int type) noexcept
{
    return type >= splitterLowHighType && type <= splitterMidSideType;
}

int Fx::laneCount (int type) noexcept
{
    if (! isSplitter (type))
        return 0;

    const auto& lanes = types[(size_t) type].lanes;
    return (int) std::count_if (lanes.begin(), lanes.end(), [] (const char* lane) { return lane != nullptr; });
}

juce::StringArray Fx::splitterLaneNames (int type)
{
    return isSplitter (type) ? registry()[(size_t) type].laneNames : juce::StringArray();
}

juce::String Fx::splitterLaneGainId (int type, int lane)
{
    return laneSuffix (type, lane, &TypeInfo::laneGainIds);
}

juce::String Fx::splitterLaneBypassId (int type, int lane)
{
    return laneSuffix (type, lane, &TypeInfo::laneBypassIds);
}

int Fx::typeFromShortId (const juce::String& shortId)
{
    for (size_t t = 0; t < types.size(); ++t)
        if (shortId == types[t].shortId)
            return (int) t;

    return -1;
}

bool Fx::isXShaperMode (int mode) noexcept
{
    return mode == xShaperMode || mode == xShaperAsymMode;
}
