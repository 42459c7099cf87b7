/*
 * Describes the controls of each effect type as lists of CellSpec values. Small builder functions
 * fill in one cell each, withEnabled and withVisible attach conditions to it, and one function per
 * effect puts the cells in order. buildAll gathers these lists by type number, and forType builds
 * that table on its first call and hands out references into it. The conditions are stored, not
 * evaluated here: whoever uses a cell calls them with a Reader to get the current values.
 */
#include "ui/pages/fx/FxControlSets.h"

#include "fx/FxType.h"
#include "ui/pages/fx/FxModulePresets.h"

#include <array>

namespace FxControlSets
{
namespace
{
    // Truncates, so a choice parameter's value of 2.0 becomes 2 and 0.9 becomes 0.
    int whole (float v) noexcept { return (int) v; }

    // The starting point for the other one-parameter cells: they call this and then change the
    // maker, which is Maker::knob by default.
    CellSpec knob (const char* label, const char* suffix, bool showValue = false)
    {
        CellSpec c;
        c.texts = { label };
        c.suffixes = { suffix };
        c.showValue = showValue;
        return c;
    }

    CellSpec valueKnob (const char* label, const char* suffix) { return knob (label, suffix, true); }

    CellSpec number (const char* label, const char* suffix)
    {
        auto c = knob (label, suffix);
        c.maker = Maker::number;
        return c;
    }

    // An empty items list offers all choices in their own order; otherwise each number is a choice
    // index, so the menu order can differ from the stored values.
    CellSpec combo (const char* label, const char* suffix, int width, std::vector<int> items = {})
    {
        auto c = knob (label, suffix);
        c.maker = Maker::combo;
        c.width = width;
        c.items = std::move (items);
        return c;
    }

    // The segments share one parameter, so there is a single suffix however many labels are given.
    CellSpec segments (juce::StringArray labels, const char* suffix, int width, bool icons)
    {
        CellSpec c;
        c.maker = Maker::segments;
        c.texts = std::move (labels);
        c.suffixes = { suffix };
        c.width = width;
        c.icons = icons;
        return c;
    }

    CellSpec check (const char* label, const char* suffix, int width)
    {
        auto c = knob (label, suffix);
        c.maker = Maker::check;
        c.width = width;
        return c;
    }

    // Texts and suffixes correspond by position. The maker can be replaced because the
    // distortion's edit buttons use the same two-entry layout.
    CellSpec checkPair (const char* label1, const char* suffix1, const char* label2, const char* suffix2, int width,
                        Maker maker = Maker::checkPair)
    {
        CellSpec c;
        c.maker = maker;
        c.texts = { label1, label2 };
        c.suffixes = { suffix1, suffix2 };
        c.width = width;
        return c;
    }

    // The order of the suffixes matters: free value first, synced value second, switch third, as
    // Maker::tempoKnob expects.
    CellSpec tempoKnob (const char* label, const char* freeSuffix, const char* syncSuffix, const char* bpmSuffix)
    {
        CellSpec c;
        c.maker = Maker::tempoKnob;
        c.texts = { label };
        c.suffixes = { freeSuffix, syncSuffix, bpmSuffix };
        return c;
    }

    CellSpec display (int kind, int width)
    {
        CellSpec c;
        c.maker = Maker::display;
        c.extra = kind;
        c.width = width;
        return c;
    }

    CellSpec simple (Maker maker, int extra = 0)
    {
        CellSpec c;
        c.maker = maker;
        c.extra = extra;
        return c;
    }

    // Copied into each list that needs a divider. The lists are built on the first forType call,
    // which must therefore come after static initialisation.
    const CellSpec separator = simple (Maker::separator);

    CellSpec delayChannel (int channel, const char* div, const char* time, const char* multiplier)
    {
        CellSpec c;
        c.maker = Maker::delayChannel;
        c.texts = { channel == 0 ? "L" : "R" };
        c.suffixes = { div, time, multiplier };
        c.extra = channel;
        return c;
    }

    // Takes the cell by value and returns it, so a condition can be wrapped round any builder call
    // inside a list. A second condition of the same sort would replace the first.
    CellSpec withEnabled (CellSpec c, Predicate p)
    {
        c.enabled = std::move (p);
        return c;
    }

    CellSpec withVisible (CellSpec c, Predicate p)
    {
        c.visible = std::move (p);
        return c;
    }

    /** The effect's value of a suffix above 0 (truncated), or above 0.5. */
    Predicate above0 (const char* suffix) { return [suffix] (const Reader& v) { return whole (v (suffix)) > 0; }; }
    // The predicates keep the pointer, not the text, and run long after the lists are built, so
    // the suffix must be a string literal or live as long. Exactly 0.5 counts as neither over nor
    // under.
    Predicate overHalf (const char* suffix) { return [suffix] (const Reader& v) { return v (suffix) > 0.5f; }; }
    Predicate underHalf (const char* suffix) { return [suffix] (const Reader& v) { return v (suffix) < 0.5f; }; }
    // Compares the truncated value. A missing parameter reads as 0, so notEqual with 2 then holds
    // and the cell stays enabled.
    Predicate notEqual (const char* suffix, int value)
    {
        return [suffix, value] (const Reader& v) { return whole (v (suffix)) != value; };
    }
    Predicate equal (const char* suffix, int value)
    {
        return [suffix, value] (const Reader& v) { return whole (v (suffix)) == value; };
    }

    //==========================================================================
    std::vector<CellSpec> distortion()
    {
        // Holds for values of 1 and above, so the filter's own controls are greyed out at 0 and
        // enabled at 1 and 2.
        const auto filterOn = above0 ("FiltMode");
        // The TYPE menu lists its choices out of index order: 7 comes between 3 and 4, and 5 comes
        // last. The stored value is still the choice index, which is why the edit buttons test for
        // 12 and 13 rather than menu positions. Those buttons have empty suffixes because they
        // bind no parameter.
        return {
            combo ("TYPE", "Mode", 116, { 0, 1, 2, 3, 7, 4, 8, 9, 6, 10, 11, 12, 13, 5 }),
            withVisible (checkPair ("EDIT A", "", "EDIT B", "", 64, Maker::editButtons),
                         [] (const Reader& v) { const auto m = whole (v ("Mode")); return m == 12 || m == 13; }),
            separator,
            segments ({ "OFF", "PRE", "POST" }, "FiltMode", 44, false),
            display (5, 150),
            withEnabled (valueKnob ("FREQ", "Freq"), filterOn),
            withEnabled (valueKnob ("Q", "Q"), filterOn),
            withEnabled (check ("KEY TRK", "KeyTrk", 74), filterOn),
            separator,
            knob ("DRIVE", "Drive"),
            display (6, 96),
        };
    }

    std::vector<CellSpec> filter()
    {
        // Shared by the four cells after the FILTER B switch; the switch itself carries no
        // condition, so it can be turned on again.
        const auto bOn = overHalf ("BOn");
        return {
            combo ("TYPE", "Type", 128),
            valueKnob ("CUTOFF", "ACut"),
            knob ("RES", "ARes"),
            knob ("DRIVE", "Drive"),
            knob ("VAR", "Var"),
            knob ("PAN", "Pan"),
            check ("KEY TRK", "KeyTrk", 74),
            display (8, 190),
            separator,
            check ("FILTER B", "BOn", 82),
            withEnabled (combo ("B TYPE", "BType", 100), bOn),
            withEnabled (knob ("B CUT", "BCut"), bOn),
            withEnabled (knob ("B RES", "BRes"), bOn),
            withEnabled (combo ("ROUTING", "Routing", 100), bOn),
        };
    }

    std::vector<CellSpec> eq()
    {
        // Three bands whose labels partly repeat, so only the suffixes tell them apart. GAIN of
        // the outer bands is disabled at type 2, the third segment (HPF or LPF), and stays enabled
        // for shelf and peak.
        return {
            valueKnob ("FREQ", "LowFreq"),
            valueKnob ("Q", "LowQ"),
            withEnabled (valueKnob ("GAIN", "LowGain"), notEqual ("LowType", 2)),
            segments ({ "SHELF", "PEAK", "HPF" }, "LowType", 34, true),
            display (7, 240),
            segments ({ "SHELF", "PEAK", "LPF" }, "HighType", 34, true),
            valueKnob ("FREQ", "HighFreq"),
            valueKnob ("Q", "HighQ"),
            withEnabled (valueKnob ("GAIN", "HighGain"), notEqual ("HighType", 2)),
            separator,
            valueKnob ("MID FREQ", "MidFreq"),
            valueKnob ("MID Q", "MidQ"),
            valueKnob ("MID GAIN", "MidGain"),
        };
    }

    std::vector<CellSpec> chorus()
    {
        return { tempoKnob ("RATE", "Rate", "Beat", "Bpm"), separator, knob ("DELAY 1", "Delay"), knob ("DELAY 2", "Delay2"),
                 separator, knob ("DEPTH", "Depth"), knob ("FEEDBACK", "Feedback"), separator, knob ("FILTER", "Filter"),
                 check ("HPF", "FiltHP", 52), display (1, 150) };
    }

    std::vector<CellSpec> flanger()
    {
        return { tempoKnob ("RATE", "Rate", "Beat", "Bpm"), separator, knob ("DEPTH", "Depth"),
                 knob ("FEEDBACK", "Feedback"), separator, knob ("PHASE", "Phase"), display (9, 170) };
    }

    std::vector<CellSpec> phaser()
    {
        return { tempoKnob ("RATE", "Rate", "Beat", "Bpm"), number ("POLES", "Stages"), knob ("DEPTH", "Depth"),
                 knob ("DEPTH 2", "Depth2"), separator, knob ("FREQ", "Freq"), separator, knob ("FEEDBACK", "Feedback"),
                 knob ("PHASE", "Phase"), display (12, 170) };
    }

    std::vector<CellSpec> dimension()
    {
        // Two groups of controls, each with its own display, divided by the ornament instead of a
        // separator.
        return { knob ("RATE", "HypRate"), number ("UNISON", "HypUnison"), knob ("DETUNE", "HypDetune"),
                 check ("RETRIG", "HypRetrig", 70), knob ("MIX", "HypMix"), display (10, 110), simple (Maker::ornament, 6),
                 knob ("SIZE", "Size"), knob ("WIDTH", "Width"), display (11, 100) };
    }

    std::vector<CellSpec> delay()
    {
        // The LINK and BPM switches sit between the two channels. While LINK is on, the right
        // channel's cell is disabled but keeps its place.
        return {
            combo ("MODE", "Mode", 112),
            delayChannel (0, "Div", "Time", "MulL"),
            checkPair ("LINK", "Link", "BPM", "Sync", 64),
            withEnabled (delayChannel (1, "DivR", "TimeR", "MulR"), underHalf ("Link")),
            knob ("FEEDBACK", "Feedback"),
            display (4, 170),
            knob ("FREQ", "Freq"),
            knob ("Q", "Q"),
            separator,
            knob ("SPREAD", "Spread"),
            knob ("WOW", "Mod"),
            knob ("DRIVE", "Drive"),
            knob ("DUCKING", "Duck"),
        };
    }

    std::vector<CellSpec> reverb()
    {
        // Filled in steps rather than returned as one list, because the algorithm knobs are added
        // by a loop before FREEZE.
        std::vector<CellSpec> cells {
            combo ("TYPE", "Type", 112),
            withVisible (combo ("MODE", "Shape", 104), equal ("Type", 7)),
            display (13, 140),
            valueKnob ("LO CUT", "LowCut"),
            valueKnob ("HI CUT", "HighCut"),
            separator,
        };

        // Label and suffix of the knobs that only some reverb types use; this order is also their
        // order on screen. Static storage and literals keep the suffixes valid for the stored
        // predicates.
        static constexpr std::array<std::pair<const char*, const char*>, 11> algorithmKnobs { {
            { "SIZE", "Size" }, { "PRE-DLY", "PreDelay" }, { "ER SIZE", "ERSize" }, { "DECAY", "Decay" },
            { "FEEDBACK", "Feedback" }, { "DIFF A", "Diffusion" }, { "DIFF B", "Diff2" }, { "DAMP", "Damp" },
            { "RATE", "ModRate" }, { "DEPTH", "Mod" }, { "WIDTH", "Width" },
        } };
        // Each knob is created for each reverb type and only its visibility follows "Type", so
        // changing the type needs no new cells. The pointer is captured through s because C++17
        // lambdas cannot capture a structured binding by name.
        for (const auto& [label, suffix] : algorithmKnobs)
            cells.push_back (withVisible (knob (label, suffix), [s = suffix] (const Reader& v) {
                return reverbParamsForType ((int) v ("Type"), s);
            }));

        cells.push_back (check ("FREEZE", "Freeze", 72));
        return cells;
    }

    std::vector<CellSpec> compressor()
    {
        // Enables the crossover, BELOW and per-band gain cells when "Mode" is 1, the second
        // segment; the other cells work in both modes.
        const auto multiband = equal ("Mode", 1);
        return {
            segments ({ "SINGLE", "MULTIBAND" }, "Mode", 84, false),
            valueKnob ("THRESH", "Thresh"),
            valueKnob ("RATIO", "Ratio"),
            valueKnob ("ATTACK", "Attack"),
            valueKnob ("RELEASE", "Release"),
            valueKnob ("GAIN", "Makeup"),
            display (2, 150),
            withEnabled (knob ("X-LOW", "XLow"), multiband),
            withEnabled (knob ("BELOW", "Below"), multiband),
            withEnabled (knob ("X-HIGH", "XHigh"), multiband),
            withEnabled (valueKnob ("H", "GainH"), multiband),
            withEnabled (valueKnob ("M", "GainM"), multiband),
            withEnabled (valueKnob ("L", "GainL"), multiband),
        };
    }

    std::vector<CellSpec> limiter()
    {
        return { valueKnob ("CEILING", "Thresh"), valueKnob ("RELEASE", "Release"), display (15, 240) };
    }

    std::vector<CellSpec> bode()
    {
        return { checkPair ("MONO INPUT", "Mono", "RETRIG", "Retrig", 104), knob ("SHIFT", "Shift"), knob ("RANGE", "Range"),
                 separator, knob ("DIR", "Dir"), knob ("WIDTH", "Spread"), separator,
                 tempoKnob ("DELAY", "Delay", "DlyBeat", "DlyBpm"), knob ("FEED", "Feedback"), separator,
                 knob ("BALANCE", "Balance"), knob ("BLUR", "Blur"), display (0, 160) };
    }

    std::vector<CellSpec> utility()
    {
        return { checkPair ("POLARITY L", "InvL", "POLARITY R", "InvR", 104), knob ("LPF", "LPF"), knob ("HPF", "HPF"),
                 separator, check ("MONO BASS", "MonoBass", 90),
                 withEnabled (knob ("FREQ", "BassFreq"), overHalf ("MonoBass")), separator, knob ("WIDTH", "Width"),
                 knob ("PAN", "Pan"), knob ("GAIN", "Gain"), display (14, 120) };
    }

    // Bands are numbered from 0 in lane order, with a crossover knob between neighbours: two bands
    // need one and three need two. The last return serves the mid/side type, which has no
    // crossover.
    std::vector<CellSpec> splitter (FxType type)
    {
        const auto band = [] (int b) { return simple (Maker::bandBlock, b); };
        if (type == FxType::splitterLowHigh)
            return { display (16, 170), band (0), valueKnob ("X-OVER", "Freq"), band (1) };
        if (type == FxType::splitterLowMidHigh)
            return { display (16, 170), band (0), valueKnob ("X-OVER", "Low"), band (1), valueKnob ("X-OVER", "High"), band (2) };
        return { display (16, 170), band (0), band (1) };
    }

    std::vector<CellSpec> convolve()
    {
        return { combo ("IMPULSE", "IR", 124), display (3, 180), knob ("SIZE", "Size"), knob ("TONE", "Tone"),
                 check ("MIN", "Min", 56), separator, tempoKnob ("PRE-DLY", "PreDly", "PreBeat", "PreBpm"), separator,
                 knob ("ATTACK", "Attack"), knob ("DECAY", "Decay"), knob ("DAMP", "Damp"), knob ("IR GAIN", "IrGain") };
    }

    // The position in this list is the effect's type number, so it must follow the order of
    // FxType: distortion is 0, delay 7 and convolve 16. A missing entry would still compile, shift
    // the later ones and leave the last list empty.
    std::array<std::vector<CellSpec>, Fx::numTypes> buildAll()
    {
        return { distortion(), filter(), eq(), chorus(), flanger(), phaser(), dimension(), delay(), reverb(),
                 compressor(), limiter(), bode(), utility(), splitter (FxType::splitterLowHigh),
                 splitter (FxType::splitterLowMidHigh), splitter (FxType::splitterMidSide), convolve() };
    }
}

// Both statics live until the program ends, so the returned reference can be kept. Types such as
// -1 or 17 give the shared empty list instead of reading outside the array.
const std::vector<CellSpec>& forType (int type)
{
    static const auto all = buildAll();
    static const std::vector<CellSpec> none;
    return juce::isPositiveAndBelow (type, (int) all.size()) ? all[(size_t) type] : none;
}
}
