/*
 * Keeps the effect parameters as macro lists: a list calls the macro passed as X once per entry,
 * so the caller decides what code the entries become. FxParamNames.h uses just the name column and
 * gets an enum where 0 is the switch and the first entry is 1. Columns a caller drops vanish as
 * bare tokens, so helpers such as centred or hertz need to be known only where rows are expanded.
 * List order sets the enum value, while the number inside a row is the separate place on the
 * module. Backslashes join the entries, so an added line needs one unless it is last.
 */
#pragma once

/*  Every effect parameter, declared once.

    One list per effect type, in host order (the order of the parameter list and of a unit's
    cached entries after its "On" switch). Each entry is

        X (name, row, read, field)

    name   the parameter's name in code: a unit's cached entries are reached by it (a unit's
           "On" switch comes first, then the entries in list order, then a splitter's lanes);
    row    the registry row (FxRegistry.cpp): id suffix, name label, kind, range, default,
           text format and, when the module shows it, its position and caption;
    read   how the block's parameter record (FxParams.h) takes it, into field of the type's
           record:  mod      the modulated value
                    index    the value truncated to a whole number (choices, whole numbers)
                    on       a switch
                    rounded  the modulated value rounded to the nearest whole number
                    calc     read by the type's own rule with other entries (tempo sync,
                             linked times, derived frequencies); field is unused
                    none     not in the record: kept for older states, or read elsewhere
                             (the convolver's impulse settings); field is unused

    The lists are expanded by the registry (rows), by the parameter references (names and
    reads) and by nothing else. The band splitters' lane levels and bypasses are not listed:
    the registry adds them from each splitter's lane names, and the Splitter M/S has lanes only.
    The ids, their order, ranges, defaults and texts are part of saved states and of the
    host's automation: they never change.
*/

// clang-format off
#define TAVRIN_FX_DISTORTION_PARAMS(X) \
    X (mode,     choice  ("Mode",     "Type",             Fx::distortionModeNames, 0,                 0, "Type"),       index,   mode) \
    X (drive,    linear  ("Drive",    "Drive",            0.0f, 1.0f, 0.4f, percent,                  6, "Drive"),      mod,     drive) \
    X (tone,     centred ("Tone",     "Tone (old)",       200.0f, 20000.0f, 3000.0f, 12000.0f, hertz, hidden, nullptr), none,    _) \
    X (filtMode, choice  ("FiltMode", "Filter",           Fx::filterModeNames, 0,                     1, "Filter"),     index,   filtMode) \
    X (filtType, linear  ("FiltType", "Filter LP-BP-HP",  0.0f, 1.0f, 0.0f, percent,                  2, "LP-BP-HP"),   mod,     filtType) \
    X (freq,     centred ("Freq",     "Filter Freq",      20.0f, 20000.0f, 1000.0f, 2000.0f, hertz,   3, "Freq"),       mod,     freqHz) \
    X (q,        centred ("Q",        "Filter Q",         0.1f, 20.0f, 1.5f, 1.0f, twoDecimals,       4, "Q"),          mod,     q) \
    X (keyTrk,   toggle  ("KeyTrk",   "Filter Key Track", false,                                      5, "Key Track"),  on,      keyTrk) \
    X (mix,      linear  ("Mix",      "Mix",              0.0f, 1.0f, 1.0f, percent,                  7, "Mix"),        mod,     mix)

// In a centred row the four numbers are start, end, the value at half travel and the default. Both
// cutoffs run from 20 to 20000 with 1000 in the middle: the skew is about 0.23, so the A default
// of 2000 sits near 0.59 of the travel and the B default of 300 below half. aType is neither read
// nor shown but still holds enum value 2; without it aCut would drop from 3 to 2 and mix from 14
// to 13. On the module mix is at position 12.
#define TAVRIN_FX_FILTER_PARAMS(X) \
    X (type,    choice  ("Type",    "Type",         Fx::filterTypeNames, 0,                        0, "Type"),       index,   type) \
    X (aType,   choice  ("AType",   "A Type (old)", Fx::filterResponseNames, 0,                    hidden, nullptr), none,    _) \
    X (aCut,    centred ("ACut",    "Cutoff",       20.0f, 20000.0f, 1000.0f, 2000.0f, hertz,      1, "Cutoff"),     mod,     aCutHz) \
    X (aRes,    linear  ("ARes",    "Resonance",    0.0f, 1.0f, 0.3f, percent,                     2, "Res"),        mod,     aRes) \
    X (drive,   linear  ("Drive",   "Drive",        0.0f, 1.0f, 0.0f, percent,                     3, "Drive"),      mod,     drive) \
    X (var,     linear  ("Var",     "Var",          0.0f, 1.0f, 0.0f, percent,                     4, "Var"),        mod,     var) \
    X (pan,     linear  ("Pan",     "Pan",          -1.0f, 1.0f, 0.0f, signedPercent,              5, "Pan"),        mod,     pan) \
    X (keyTrk,  toggle  ("KeyTrk",  "Key Track",    false,                                         6, "Key Track"),  on,      keyTrk) \
    X (bOn,     toggle  ("BOn",     "B On",         false,                                         7, "Filter B"),   on,      bOn) \
    X (bType,   choice  ("BType",   "B Type",       Fx::filterResponseNames, 1,                    8, "B Type"),     index,   bType) \
    X (bCut,    centred ("BCut",    "B Cutoff",     20.0f, 20000.0f, 1000.0f, 300.0f, hertz,       9, "B Cut"),      mod,     bCutHz) \
    X (bRes,    linear  ("BRes",    "B Resonance",  0.0f, 1.0f, 0.2f, percent,                     10, "B Res"),     mod,     bRes) \
    X (routing, choice  ("Routing", "Routing",      Fx::filterRoutingNames, 0,                     11, "Routing"),   index,   routing) \
    X (mix,     linear  ("Mix",     "Mix",          0.0f, 1.0f, 1.0f, percent,                     12, "Mix"),       mod,     mix)

// List order and module order differ here: midGain comes before midQ in the list (6 and 7 in the
// enum), but the module shows the Q at 5 and the gain at 6. The frequency ranges overlap, so
// nothing in them keeps the bands in order; low may stand at 2000 while mid stands at 100. The
// gains run from -18 to 18 with 0 dB exactly at half travel. Low and high share the captions Freq,
// Q and Gain, so only the longer name labels tell them apart in a host.
#define TAVRIN_FX_EQ_PARAMS(X) \
    X (lowType,  choice  ("LowType",  "Low Type",  Fx::eqLowTypeNames, 0,                        0, "Low Type"),  index,   lowType) \
    X (lowFreq,  centred ("LowFreq",  "Low Freq",  20.0f, 2000.0f, 150.0f, 120.0f, hertz,        1, "Freq"),      mod,     lowFreqHz) \
    X (lowQ,     centred ("LowQ",     "Low Q",     0.1f, 10.0f, 1.0f, 0.7f, twoDecimals,         2, "Q"),         mod,     lowQ) \
    X (lowGain,  linear  ("LowGain",  "Low Gain",  -18.0f, 18.0f, 0.0f, dB,                      3, "Gain"),      mod,     lowGainDb) \
    X (midFreq,  centred ("MidFreq",  "Mid Freq",  100.0f, 10000.0f, 1000.0f, 1000.0f, hertz,    4, "Mid Freq"),  mod,     midFreqHz) \
    X (midGain,  linear  ("MidGain",  "Mid Gain",  -18.0f, 18.0f, 0.0f, dB,                      6, "Mid Gain"),  mod,     midGainDb) \
    X (midQ,     centred ("MidQ",     "Mid Q",     0.3f, 8.0f, 1.0f, 1.0f, twoDecimals,          5, "Mid Q"),     mod,     midQ) \
    X (highType, choice  ("HighType", "High Type", Fx::eqHighTypeNames, 0,                       7, "High Type"), index,   highType) \
    X (highFreq, centred ("HighFreq", "High Freq", 500.0f, 20000.0f, 6000.0f, 6000.0f, hertz,    8, "Freq"),      mod,     highFreqHz) \
    X (highQ,    centred ("HighQ",    "High Q",    0.1f, 10.0f, 1.0f, 0.7f, twoDecimals,         9, "Q"),         mod,     highQ) \
    X (highGain, linear  ("HighGain", "High Gain", -18.0f, 18.0f, 0.0f, dB,                      10, "Gain"),     mod,     highGainDb)

// rate, bpm and beat are calc because the three together decide one speed, so none of them has a
// record field of its own. The free rate and the beat rate are separate entries with the same
// caption, at positions 0 and 2, and each has its own default. A beat row gives a default but no
// range, as the range is not chosen per entry. The filter starts at 20000, the top of its range,
// and feedback ends at 0.9, short of the unity gain at which a loop stops decaying.
#define TAVRIN_FX_CHORUS_PARAMS(X) \
    X (rate,     centred ("Rate",     "Rate",       0.01f, 20.0f, 0.8f, 0.6f, hertz,         0, "Rate"),     calc,    _) \
    X (bpm,      toggle  ("Bpm",      "BPM Sync",   false,                                   1, "BPM"),      calc,    _) \
    X (beat,     beat    ("Beat",     "Rate (BPM)", 4.0f,                                    2, "Rate"),     calc,    _) \
    X (delay,    linear  ("Delay",    "Delay 1",    0.5f, 40.0f, 15.0f, milliseconds,                  3, "Delay 1"),  mod,     delayMs) \
    X (delay2,   linear  ("Delay2",   "Delay 2",    0.5f, 40.0f, 22.0f, milliseconds,                  4, "Delay 2"),  mod,     delay2Ms) \
    X (depth,    linear  ("Depth",    "Depth",      0.0f, 1.0f, 0.5f, percent,               5, "Depth"),    mod,     depth) \
    X (feedback, linear  ("Feedback", "Feedback",   0.0f, 0.9f, 0.1f, percent,               6, "Feedback"), mod,     feedback) \
    X (filter,   centred ("Filter",   "Filter",     20.0f, 20000.0f, 2000.0f, 20000.0f, hertz, 7, "Filter"), mod,     filterHz) \
    X (filtHP,   toggle  ("FiltHP",   "Filter HPF", false,                                   8, "HPF"),      on,      filtHP) \
    X (mix,      linear  ("Mix",      "Mix",        0.0f, 1.0f, 0.5f, percent,               9, "Mix"),      mod,     mix)

// Feedback is bipolar here, unlike the chorus: -0.95 to 0.95 keeps its size below 1 for either
// sign, and the default 0.5 sits at (0.5 + 0.95) / 1.9, about 0.76 of the travel. The rate covers
// the same 0.01 to 20 Hz as the chorus but has 0.5 at half travel instead of 0.8, so equal
// normalised values give different speeds in the two effects. rate, bpm and beat are again
// combined by a calc rule.
#define TAVRIN_FX_FLANGER_PARAMS(X) \
    X (rate,     centred ("Rate",     "Rate",         0.01f, 20.0f, 0.5f, 0.25f, hertz,  0, "Rate"),     calc,    _) \
    X (bpm,      toggle  ("Bpm",      "BPM Sync",     false,                             1, "BPM"),      calc,    _) \
    X (beat,     beat    ("Beat",     "Rate (BPM)",   8.0f,                              2, "Rate"),     calc,    _) \
    X (depth,    linear  ("Depth",    "Depth",        0.0f, 1.0f, 0.7f, percent,         3, "Depth"),    mod,     depth) \
    X (feedback, linear  ("Feedback", "Feedback",     -0.95f, 0.95f, 0.5f, percent,      4, "Feedback"), mod,     feedback) \
    X (phase,    linear  ("Phase",    "Stereo Phase", 0.0f, 1.0f, 0.25f, percent,        5, "Phase"),    mod,     phase) \
    X (mix,      linear  ("Mix",      "Mix",          0.0f, 1.0f, 0.5f, percent,         6, "Mix"),      mod,     mix)

// stages leads the list and has enum value 1, yet the module shows it fourth, at position 3, after
// the rate group at 0 to 2. Its default 1 is an index and so picks the second name. It is read by
// calc rather than index, so the record does not simply receive the chosen index; a change to the
// list of pole names must be matched in the rule that reads it. depth2 starts at 0 while depth
// starts at 0.7.
#define TAVRIN_FX_PHASER_PARAMS(X) \
    X (stages,   choice  ("Stages",   "Poles",        Fx::phaserPoleNames, 1,              3, "Poles"),    calc,    _) \
    X (rate,     centred ("Rate",     "Rate",         0.01f, 20.0f, 0.5f, 0.3f, hertz,     0, "Rate"),     calc,    _) \
    X (bpm,      toggle  ("Bpm",      "BPM Sync",     false,                               1, "BPM"),      calc,    _) \
    X (beat,     beat    ("Beat",     "Rate (BPM)",   8.0f,                                2, "Rate"),     calc,    _) \
    X (depth,    linear  ("Depth",    "Depth",        0.0f, 1.0f, 0.7f, percent,           4, "Depth"),    mod,     depth) \
    X (depth2,   linear  ("Depth2",   "Depth 2",      0.0f, 1.0f, 0.0f, percent,           5, "Depth 2"),  mod,     depth2) \
    X (freq,     centred ("Freq",     "Freq",         100.0f, 5000.0f, 800.0f, 700.0f, hertz, 6, "Freq"),  mod,     freqHz) \
    X (feedback, linear  ("Feedback", "Feedback",     0.0f, 0.9f, 0.4f, percent,           7, "Feedback"), mod,     feedback) \
    X (phase,    linear  ("Phase",    "Stereo Phase", 0.0f, 1.0f, 0.25f, percent,          8, "Phase"),    mod,     phase) \
    X (mix,      linear  ("Mix",      "Mix",          0.0f, 1.0f, 0.5f, percent,           9, "Mix"),      mod,     mix)

// hypUnison is a count from 0 to 7 that can be modulated, hence rounded rather than index: a
// modulated 4.6 becomes 5, where truncation would give 4. The list holds two mixes with the same
// caption: hypMix has the suffix HypMix, and mix, labelled Dimension Mix, has the plain Mix that
// Fx::mixSuffix stands for. The rate has no tempo entries beside it, so it can be read directly as
// mod instead of calc.
#define TAVRIN_FX_DIMENSION_PARAMS(X) \
    X (hypRate,   centred ("HypRate",   "Hyper Rate",    0.05f, 10.0f, 1.0f, 0.8f, hertz,  0, "Rate"),   mod,     hypRateHz) \
    X (hypUnison, whole   ("HypUnison", "Hyper Unison",  0.0f, 7.0f, 4.0f, wholeNumber,    1, "Unison"), rounded, hypUnison) \
    X (hypDetune, linear  ("HypDetune", "Hyper Detune",  0.0f, 1.0f, 0.25f, percent,       2, "Detune"), mod,     hypDetune) \
    X (hypRetrig, toggle  ("HypRetrig", "Hyper Retrig",  false,                            3, "Retrig"), on,      hypRetrig) \
    X (hypMix,    linear  ("HypMix",    "Hyper Mix",     0.0f, 1.0f, 0.5f, percent,        4, "Mix"),    mod,     hypMix) \
    X (size,      linear  ("Size",      "Size",          0.0f, 1.0f, 0.5f, percent,        5, "Size"),   mod,     size) \
    X (width,     linear  ("Width",     "Width",         0.0f, 1.0f, 0.6f, percent,        6, "Width"),  mod,     width) \
    X (mix,       linear  ("Mix",       "Dimension Mix", 0.0f, 1.0f, 0.5f, percent,        7, "Mix"),    mod,     mix)

// The entries from sync to link are calc because the two delay times depend on them jointly; the
// defaults are sync on, link on and division index 6 for both sides. Free times end at 2000 ms and
// multipliers at 2.0, so a product of the two can reach 4000 ms. offset, lowCut and highCut are
// neither read nor shown but still count: mix is 20 in the enum and 16 on the module, the
// difference being these three and the switch. q is a linear width from 0 to 1, not a Q factor as
// in the distortion list.
#define TAVRIN_FX_DELAY_PARAMS(X) \
    X (mode,     choice  ("Mode",     "Mode",           Fx::delayModeNames, 1,                        0, "Mode"),       index,   mode) \
    X (sync,     toggle  ("Sync",     "BPM Sync",       true,                                         1, "BPM"),        calc,    _) \
    X (div,      choice  ("Div",      "L Division",     syncDivisionNames, 6,                         2, "L"),          calc,    _) \
    X (time,     centred ("Time",     "L Time",         1.0f, 2000.0f, 300.0f, 375.0f, milliseconds,            3, "L"),          calc,    _) \
    X (mulL,     linear  ("MulL",     "L Multiplier",   0.25f, 2.0f, 1.0f, Fx::multiplierFormat,      4, "L x"),        calc,    _) \
    X (divR,     choice  ("DivR",     "R Division",     syncDivisionNames, 6,                         5, "R"),          calc,    _) \
    X (timeR,    centred ("TimeR",    "R Time",         1.0f, 2000.0f, 300.0f, 375.0f, milliseconds,            6, "R"),          calc,    _) \
    X (mulR,     linear  ("MulR",     "R Multiplier",   0.25f, 2.0f, 1.0f, Fx::multiplierFormat,      7, "R x"),        calc,    _) \
    X (link,     toggle  ("Link",     "Link L / R",     true,                                         8, "Link"),       calc,    _) \
    X (offset,   linear  ("Offset",   "R Offset (old)", -0.5f, 0.5f, 0.0f, percent,                   hidden, nullptr), none,    _) \
    X (feedback, linear  ("Feedback", "Feedback",       0.0f, 0.98f, 0.4f, percent,                   9, "Feedback"),   mod,     feedback) \
    X (freq,     centred ("Freq",     "Filter Freq",    40.0f, 18000.0f, 1000.0f, 800.0f, hertz,      10, "Freq"),      mod,     freqHz) \
    X (q,        linear  ("Q",        "Filter Width",   0.0f, 1.0f, 0.65f, percent,                   11, "Q"),         mod,     q) \
    X (spread,   linear  ("Spread",   "Spread",         0.0f, 1.0f, 1.0f, percent,                    12, "Spread"),    mod,     spread) \
    X (lowCut,   centred ("LowCut",   "Low Cut (old)",  20.0f, 2000.0f, 200.0f, 80.0f, hertz,         hidden, nullptr), none,    _) \
    X (highCut,  centred ("HighCut",  "High Cut (old)", 1000.0f, 20000.0f, 6000.0f, 8000.0f, hertz,   hidden, nullptr), none,    _) \
    X (mod,      linear  ("Mod",      "Wow / Flutter",  0.0f, 1.0f, 0.0f, percent,                    13, "Wow"),       mod,     mod) \
    X (drive,    linear  ("Drive",    "Drive",          0.0f, 1.0f, 0.0f, percent,                    14, "Drive"),     mod,     drive) \
    X (duck,     linear  ("Duck",     "Ducking",        0.0f, 1.0f, 0.0f, percent,                    15, "Ducking"),   mod,     duck) \
    X (mix,      linear  ("Mix",      "Mix",            0.0f, 1.0f, 0.3f, percent,                    16, "Mix"),       mod,     mix)

// The id suffix and the shown text are independent: mod is shown as Spin Depth and diffusion as
// Diff A, while their ids still end in Mod and Diffusion. To reword a control, change the label or
// caption and leave the suffix. freeze is third in the list but at position 15 on the module, just
// before mix. The low cut ends at 1000 Hz where the high cut begins, so their unmodulated values
// can meet but not cross. Decay has 2.5 s both at half travel and as default, so it starts at
// normalised 0.5.
#define TAVRIN_FX_REVERB_PARAMS(X) \
    X (type,      choice  ("Type",      "Type",         Fx::reverbTypeNames, 2,                       0, "Type"),        index,   type) \
    X (shape,     choice  ("Shape",     "Nitrous Mode", Fx::reverbShapeNames, 0,                      1, "Mode"),        index,   shape) \
    X (freeze,    toggle  ("Freeze",    "Freeze",       false,                                        15, "Freeze"),     on,      freeze) \
    X (size,      linear  ("Size",      "Size",         0.0f, 1.0f, 0.6f, percent,                    2, "Size"),        mod,     size) \
    X (decay,     centred ("Decay",     "Decay",        0.2f, 20.0f, 2.5f, 2.5f, seconds,             4, "Decay"),       mod,     decaySeconds) \
    X (feedback,  linear  ("Feedback",  "Feedback",     0.0f, 1.0f, 0.5f, percent,                    5, "Feedback"),    mod,     feedback) \
    X (preDelay,  linear  ("PreDelay",  "Pre-Delay",    0.0f, 200.0f, 10.0f, milliseconds,                      3, "Pre-Dly"),     mod,     preDelayMs) \
    X (erSize,    linear  ("ERSize",    "Early Size",   0.0f, 1.0f, 0.5f, percent,                    6, "ER Size"),     mod,     erSize) \
    X (diffusion, linear  ("Diffusion", "Diffusion A",  0.0f, 1.0f, 0.75f, percent,                   7, "Diff A"),      mod,     diffusion) \
    X (diff2,     linear  ("Diff2",     "Diffusion B",  0.0f, 1.0f, 0.75f, percent,                   8, "Diff B"),      mod,     diff2) \
    X (damp,      linear  ("Damp",      "Damping",      0.0f, 1.0f, 0.4f, percent,                    9, "Damp"),        mod,     damp) \
    X (modRate,   centred ("ModRate",   "Spin Rate",    0.05f, 5.0f, 0.7f, 0.7f, hertz,               10, "Spin Rate"),  mod,     modRateHz) \
    X (mod,       linear  ("Mod",       "Spin Depth",   0.0f, 1.0f, 0.3f, percent,                    11, "Spin Depth"), mod,     mod) \
    X (lowCut,    centred ("LowCut",    "Low Cut",      20.0f, 1000.0f, 150.0f, 100.0f, hertz,        12, "Lo Cut"),     mod,     lowCutHz) \
    X (highCut,   centred ("HighCut",   "High Cut",     1000.0f, 20000.0f, 6000.0f, 9000.0f, hertz,   13, "Hi Cut"),     mod,     highCutHz) \
    X (width,     linear  ("Width",     "Width",        0.0f, 1.0f, 1.0f, percent,                    14, "Width"),      mod,     width) \
    X (mix,       linear  ("Mix",       "Mix",          0.0f, 1.0f, 0.25f, percent,                   16, "Mix"),        mod,     mix)

// The crossover ranges meet at 1000 Hz, so the unmodulated xLow cannot pass xHigh. The band gains
// are listed high, mid, low, with enum values 10, 11 and 12; code that loops over bands from low
// to high has to count them downwards. below starts at 1.0, the bottom of its range and a ratio of
// 1:1, which changes nothing, while ratio starts at 4.0, its half-travel value. makeup starts at 4
// dB, a gain of about 1.58, not at 0.
#define TAVRIN_FX_COMPRESSOR_PARAMS(X) \
    X (mode,    choice  ("Mode",    "Mode",           Fx::compressorModeNames, 0,                  0, "Mode"),    index,   mode) \
    X (thresh,  linear  ("Thresh",  "Threshold",      -60.0f, 0.0f, -18.0f, dB,                    1, "Thresh"),  mod,     threshDb) \
    X (ratio,   centred ("Ratio",   "Ratio",          1.0f, 20.0f, 4.0f, 4.0f, Fx::ratioFormat,    2, "Ratio"),   mod,     ratio) \
    X (attack,  centred ("Attack",  "Attack",         0.1f, 100.0f, 10.0f, 5.0f, milliseconds,               3, "Attack"),  mod,     attackMs) \
    X (release, centred ("Release", "Release",        10.0f, 1000.0f, 150.0f, 120.0f, milliseconds,          4, "Release"), mod,     releaseMs) \
    X (makeup,  linear  ("Makeup",  "Gain",           0.0f, 30.0f, 4.0f, dB,                       5, "Gain"),    mod,     makeupDb) \
    X (xLow,    centred ("XLow",    "Low Crossover",  40.0f, 1000.0f, 150.0f, 120.0f, hertz,       6, "X-Low"),   mod,     xLowHz) \
    X (below,   centred ("Below",   "Ratio Below",    1.0f, 20.0f, 4.0f, 1.0f, ratioBelow,         7, "Below"),   mod,     below) \
    X (xHigh,   centred ("XHigh",   "High Crossover", 1000.0f, 16000.0f, 3000.0f, 2500.0f, hertz,  8, "X-High"),  mod,     xHighHz) \
    X (gainH,   linear  ("GainH",   "High Band Gain", -24.0f, 24.0f, 0.0f, dB,                     9, "H"),       mod,     gainHDb) \
    X (gainM,   linear  ("GainM",   "Mid Band Gain",  -24.0f, 24.0f, 0.0f, dB,                     10, "M"),      mod,     gainMDb) \
    X (gainL,   linear  ("GainL",   "Low Band Gain",  -24.0f, 24.0f, 0.0f, dB,                     11, "L"),      mod,     gainLDb) \
    X (mix,     linear  ("Mix",     "Mix",            0.0f, 1.0f, 1.0f, percent,                   12, "Mix"),    mod,     mix)

// There is no mix entry, so Fx::mixSuffix names no parameter of this type. thresh is shown as
// Ceiling, but its id keeps the suffix Thresh. The default of -3 dB is a linear level of about
// 0.71, and 0 dB, the top of the range, is 1.0.
#define TAVRIN_FX_LIMITER_PARAMS(X) \
    X (thresh,  linear  ("Thresh",  "Ceiling", -24.0f, 0.0f, -3.0f, dB,              0, "Ceiling"), mod,     threshDb) \
    X (release, centred ("Release", "Release", 1.0f, 500.0f, 80.0f, 60.0f, milliseconds,       1, "Release"), mod,     releaseMs)

// The module starts with mono and retrig at positions 0 and 1, although they are 11 and 12 in the
// enum; shift is 1 in the enum and third on the module. The shift row gives only its default, 120,
// since its curved range comes from one shared function rather than from numbers here. shift and
// range are both calc, as are delay, dlyBpm and dlyBeat. The delay default of 0 is the range start
// and could not serve as half-travel value, which must lie strictly inside the range; that is 120.
#define TAVRIN_FX_BODE_PARAMS(X) \
    X (shift,    shift   ("Shift",    "Shift",          120.0f,                                2, "Shift"),      calc,    _) \
    X (range,    centred ("Range",    "Range",          1.0f, 5000.0f, 300.0f, 2000.0f, hertz, 3, "Range"),      calc,    _) \
    X (dir,      linear  ("Dir",      "Direction",      -1.0f, 1.0f, 1.0f, signedPercent,      4, "Dir"),        mod,     dir) \
    X (spread,   linear  ("Spread",   "Width",          0.0f, 1.0f, 0.0f, percent,             5, "Width"),      mod,     spread) \
    X (delay,    centred ("Delay",    "Delay",          0.0f, 1000.0f, 120.0f, 0.0f, milliseconds,       6, "Delay"),      calc,    _) \
    X (dlyBpm,   toggle  ("DlyBpm",   "Delay BPM Sync", false,                                 7, "BPM"),        calc,    _) \
    X (dlyBeat,  beat    ("DlyBeat",  "Delay (BPM)",    0.25f,                                 8, "Delay"),      calc,    _) \
    X (feedback, linear  ("Feedback", "Feed",           0.0f, 0.95f, 0.0f, percent,            9, "Feed"),       mod,     feedback) \
    X (balance,  linear  ("Balance",  "Balance",        0.0f, 1.0f, 0.5f, percent,             10, "Balance"),   mod,     balance) \
    X (blur,     linear  ("Blur",     "Blur",           0.0f, 1.0f, 0.0f, percent,             11, "Blur"),      mod,     blur) \
    X (mono,     toggle  ("Mono",     "Mono Input",     false,                                 0, "Mono Input"), on,      mono) \
    X (retrig,   toggle  ("Retrig",   "Retrig",         false,                                 1, "Retrig"),     on,      retrig) \
    X (mix,      linear  ("Mix",      "Mix",            0.0f, 1.0f, 0.5f, percent,             12, "Mix"),       mod,     mix)

// The defaults are neutral: the HPF rests at the bottom of its range, the LPF at the top, the
// width at 1.0 halfway between 0 and 2, and pan and gain at 0. hpf comes before lpf in the list
// but after it on the module, at 3 against 2. The two ranges overlap between 200 and 2000 Hz, so
// the HPF can be set above the LPF. In the pan entry the first pan is the name and the one inside
// the row is the text format; the columns never mix.
#define TAVRIN_FX_UTILITY_PARAMS(X) \
    X (invL,     toggle  ("InvL",     "Invert L",  false,                                    0, "L"),         on,      invL) \
    X (invR,     toggle  ("InvR",     "Invert R",  false,                                    1, "R"),         on,      invR) \
    X (hpf,      centred ("HPF",      "HPF",       20.0f, 2000.0f, 200.0f, 20.0f, hertz,     3, "HPF"),       mod,     hpfHz) \
    X (lpf,      centred ("LPF",      "LPF",       200.0f, 20000.0f, 2500.0f, 20000.0f, hertz, 2, "LPF"),     mod,     lpfHz) \
    X (monoBass, toggle  ("MonoBass", "Mono Bass", false,                                    4, "Mono Bass"), on,      monoBass) \
    X (bassFreq, centred ("BassFreq", "Bass Freq", 40.0f, 500.0f, 150.0f, 120.0f, hertz,     5, "Freq"),      mod,     bassFreqHz) \
    X (width,    linear  ("Width",    "Width",     0.0f, 2.0f, 1.0f, percent,                6, "Width"),     mod,     width) \
    X (pan,      linear  ("Pan",      "Pan",       -1.0f, 1.0f, 0.0f, pan,                   7, "Pan"),       mod,     pan) \
    X (gain,     linear  ("Gain",     "Gain",      -24.0f, 24.0f, 0.0f, dB,                  8, "Gain"),      mod,     gainDb) \
    X (mix,      linear  ("Mix",      "Mix",       0.0f, 1.0f, 1.0f, percent,                9, "Mix"),       mod,     mix)

// freq is the one listed entry and has enum value 1, so the lanes that follow the list start at
// position 2. Another entry here would push each lane along by one. The field is named lhFreqHz,
// which keeps it apart from the lmh field of the three-band splitter.
#define TAVRIN_FX_SPLITTER_LOW_HIGH_PARAMS(X) \
    X (freq, centred ("Freq", "Crossover", 40.0f, 16000.0f, 800.0f, 600.0f, hertz, 0, "Crossover"), mod,     lhFreqHz)

// The ranges overlap between 500 and 2000 Hz, so the host can set low to 2000 and high to 500.
// That is why the reads differ: low is taken as it stands, while high is calc and goes through a
// rule that can look at low as well. Code that needs the upper crossover should take the result of
// that rule, not the raw parameter. With two entries listed, the lanes start at position 3.
#define TAVRIN_FX_SPLITTER_LOW_MID_HIGH_PARAMS(X) \
    X (low,  centred ("Low",  "Low / Mid",  40.0f, 2000.0f, 250.0f, 200.0f, hertz,    0, "Low / Mid"),   mod,     lmhLowHz) \
    X (high, centred ("High", "Mid / High", 500.0f, 16000.0f, 3000.0f, 2500.0f, hertz, 1, "Mid / High"), calc,    _)

// none does not mean retired here: the seven entries read so are all shown on the module, but they
// shape the impulse and are read outside the block's record. Only irGain and mix enter it
// directly, and the three pre-delay entries are combined by calc. minPhase has the shorter suffix
// Min, so its code name cannot be used to form the id. irGain is not symmetrical: from -24 to 12
// dB, the default 0 sits at 24 / 36, about 0.67 of the travel. The default impulse is index 3, the
// fourth name.
#define TAVRIN_FX_CONVOLVE_PARAMS(X) \
    X (ir,       choice  ("IR",      "Impulse",            Fx::irPresetNames, 3,                  0, "Impulse"),  none,    _) \
    X (size,     linear  ("Size",    "Size",               0.25f, 2.0f, 1.0f, percent,            1, "Size"),     none,    _) \
    X (tone,     linear  ("Tone",    "Tone",               -1.0f, 1.0f, 0.0f, signedPercent,      2, "Tone"),     none,    _) \
    X (minPhase, toggle  ("Min",     "Minimum Phase",      false,                                 3, "Min"),      none,    _) \
    X (preDly,   centred ("PreDly",  "Pre-Delay",          0.0f, 500.0f, 60.0f, 0.0f, milliseconds,         4, "Pre-Dly"),  calc,    _) \
    X (preBpm,   toggle  ("PreBpm",  "Pre-Delay BPM Sync", false,                                 5, "BPM"),      calc,    _) \
    X (preBeat,  beat    ("PreBeat", "Pre-Delay (BPM)",    0.25f,                                 6, "Pre-Dly"),  calc,    _) \
    X (attack,   linear  ("Attack",  "Attack",             0.0f, 1.0f, 0.0f, percent,             7, "Attack"),   none,    _) \
    X (decay,    linear  ("Decay",   "Decay",              0.0f, 1.0f, 1.0f, percent,             8, "Decay"),    none,    _) \
    X (damp,     linear  ("Damp",    "Damp",               0.0f, 1.0f, 0.0f, percent,             9, "Damp"),     none,    _) \
    X (irGain,   linear  ("IrGain",  "IR Gain",            -24.0f, 12.0f, 0.0f, dB,               10, "IR Gain"), mod,     irGainDb) \
    X (mix,      linear  ("Mix",     "Mix",                0.0f, 1.0f, 0.3f, percent,             11, "Mix"),     mod,     mix)
// clang-format on
