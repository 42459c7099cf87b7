#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class LfoEditor;

/*  The right-click menu of the LFO shape editor, as a builder and a result handler: the
    Shift-painting function, bus links of a point's y, x or curve, the loopback point,
    removal of the selected points and the two flips.

    Bus items carry 100000 + target x 10000 + bus x 1000 + code: target 0 = y, 1 = x,
    2 = curve; code 0..83 feeds a free bus from that source and links, 999 follows a fed bus,
    998 unlinks (bus digit 0). Message thread only; building allocates.
*/
namespace LfoPointMenu
{
    enum ItemId
    {
        shiftFlat = 1,
        shiftRampUp = 2,
        shiftRampDown = 3,
        setLoopHere = 10,
        removeLoop = 11,
        removeSelected = 12,
        flipVertical = 13,
        flipHorizontal = 14,
        busItemBase = 100000
    };

    inline constexpr int unlinkCode = 998;
    inline constexpr int followCode = 999;

    /** A bus item's fields; source is -1 for the follow and unlink codes. */
    struct BusItem
    {
        int target = 0, bus = 0, source = -1, code = 0;
    };

    /** [any] The id of a bus item. */
    int busItemId (int target, int bus, int code) noexcept;

    /** [any] Decodes a bus item id; false for ids that name no bus item. */
    bool decodeBusItem (int id, BusItem& item) noexcept;

    /** The menu for point index (-1: empty space; with curveOnly the segment starting at
        index, whose handle was pressed). */
    juce::PopupMenu build (const LfoEditor& editor, int index, bool curveOnly);

    /** Appends the bus items of one target of point index: the fed buses to follow, then
        the sources for the first free bus (later buses stay hidden), then unlink. */
    void addPointModMenu (juce::PopupMenu& menu, const LfoEditor& editor, int index, int target);

    /** Performs a picked item for the point the menu was opened for; unknown ids do nothing. */
    void handleResult (LfoEditor& editor, int index, int result);
}
