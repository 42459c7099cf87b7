#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The pop-up menus of the wavetable editor, built from plain inputs; the panel shows them
    and hands the chosen id to its handlers. Item ids as the handlers read them: every list
    from 1, the fixed extras at 100 and 101, "Reduce to" at 10 … 15, factory tables at
    1000 + catalogue index. [message]
*/
namespace WavetableMenus
{
    /** "Oscillator's current table" (1), the factory tables by category, import (2), export (3). */
    juce::PopupMenu table();

    /** The removals 1 … 6 and the "Reduce to" entries 10 … 15 (enabled below frameCount). */
    juce::PopupMenu remove (int frameCount);

    /** The sort modes 1 … 8, "Mark every frame as key" (100), "Clear key marks" (101). */
    juce::PopupMenu sort();

    /** The morph modes 1 … 4 and "Remove Morph Tables" (100). */
    juce::PopupMenu morph();

    /** The SINGLE (1 … 11) and ALL (1 … 27) processes. */
    juce::PopupMenu single();
    juce::PopupMenu all();

    /** The 12 formula examples, ids 1 … 12. */
    juce::PopupMenu examples();

    /** The "Reduce to" targets for ids 10 … 15. */
    constexpr int reduceTargets[6] = { 128, 64, 32, 16, 8, 4 };
}
