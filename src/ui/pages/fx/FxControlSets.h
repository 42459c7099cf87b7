#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/**
    What an effect module shows for each of the 17 effect types: its layout cells in
    creation order, as plain data the module turns into controls. Each entry names the
    maker, its texts (knob, check or segment labels, or the caption), the parameter suffixes
    it binds, a width where the kind has none of its own, and when the cell is visible or
    enabled in terms of the effect's current parameter values. The right-column MIX knob is
    no cell (the module adds it for every type with a "Mix" parameter).

    Built once on first use and read-only afterwards. Message thread only.
*/
namespace FxControlSets
{
    /** Which cell maker builds an entry. */
    enum class Maker
    {
        knob,          ///< one knob on suffixes[0], label texts[0]
        number,        ///< a number field or, for a choice parameter, a centred combo
        combo,         ///< a combo with prev / next arrows; items picks choices in menu order
        segments,      ///< one segment per text on suffixes[0]
        check,         ///< one tick box
        checkPair,     ///< two tick boxes, the first above
        tempoKnob,     ///< free knob, synced knob and "BPM" switch on suffixes[0..2]
        display,       ///< an effect display of kind `extra`
        separator,
        ornament,
        bandBlock,     ///< a splitter lane's level and bypass, band `extra`
        delayChannel,  ///< division combo, time knob and multiplier knob, channel `extra`
        editButtons    ///< the distortion's "EDIT A" / "EDIT B" column
    };

    /** A parameter of the module's effect by suffix: its real value, 0 when it is missing. */
    using Reader = std::function<float (const char* suffix)>;
    using Predicate = std::function<bool (const Reader&)>;

    struct CellSpec
    {
        Maker maker = Maker::knob;
        juce::StringArray texts;
        juce::StringArray suffixes;
        int width = 0;              ///< 0 = the kind's own width
        int extra = 0;              ///< display kind, band or delay channel
        bool showValue = false;     ///< the face prints the parameter's value above the knob
        bool icons = false;         ///< segments drawn as filter shapes
        std::vector<int> items;     ///< combo: choice indices in menu order; empty = all
        Predicate visible;          ///< empty = always visible
        Predicate enabled;          ///< empty = always enabled
    };

    /** The cells of a type (0..16) in creation order; an empty list for other values. */
    const std::vector<CellSpec>& forType (int type);
}
