#pragma once

#include "fx/FxUnit.h"

#include <juce_core/juce_core.h>

/*  The layout text of a rack and the two edits every rack operation rests on.

    The text is what the patch state stores under "fxLayout", "fxLayout1" and "fxLayout2",
    and what rack presets hold: units as "Dist:0", separated by ";", a splitter followed by
    its lanes in braces, lanes separated by "|" and lane entries by ",":

        SpLH:0{Dist:0,Chor:1|Rev:0};Lim:0

    Reading never fails: unknown, repeated, nested and excess entries are dropped, so a
    read rack always holds at most 24 units, at most 12 entries per lane, no splitter in a
    lane, no slot twice and only valid instance numbers. Writing a read rack and reading it
    back gives the same rack, which makes the text the normaliser of every edit.

    All functions are pure and run on the message thread (they allocate).
*/
namespace Fx
{
    /** The most top-level units of a rack. */
    inline constexpr int maxRackUnits = 24;

    /** The most entries of one splitter lane. */
    inline constexpr int maxLaneEntries = 12;

    /** The layout text of a rack. Units and lane entries whose type is not 0..16 are left
        out, as a read would drop them. */
    juce::String rackToString (const Rack& rack);

    /** Reads a layout text into a rack that keeps every rule listed above. */
    Rack rackFromString (const juce::String& text);

    /** Reads one "Dist:1" item: the short id before the first ":" (trimmed, exact), the
        instance from the leading decimal number after it, clamped to 0..2 (0 for a
        splitter, 0 when there is no number). The type is -1 for an unknown short id. */
    Slot slotFromString (const juce::String& text);

    /** True when a slot may sit in a splitter lane: types 0..12 and 16. */
    bool canSitInLane (int type) noexcept;

    /** The rack's effects in processing order: each unit, then its lanes' entries, lane 0 first. */
    std::vector<Slot> flattenRack (const Rack& rack);

    /** True when the slot is a top-level unit or a lane entry of the rack. */
    bool rackContains (const Rack& rack, Slot slot) noexcept;

    /** The lowest instance number of the type that nothing in the rack uses: 0..2, only 0
        for the splitters; -1 when all are taken. */
    int freeInstance (const Rack& rack, int type) noexcept;

    /** Removes a slot from the rack in place and returns what left it: a top-level unit
        together with its lane entries (lanes 0, 1, 2 in order), or a single lane entry.
        Only the first occurrence goes; an absent slot leaves the rack as it was. */
    std::vector<Slot> removeUnit (Rack& rack, Slot slot);

    /** The processing order of the legacy "fxOrder" text: the listed types 0..10 in text
        order without repeats, then the missing ones ascending. Pieces without a leading
        number or outside 0..10 are ignored. */
    std::vector<int> legacyOrder (const juce::String& text);
}
