#pragma once

#include "sequencer/arp/ArpSlots.h"

#include <juce_core/juce_core.h>

/*  The value texts of the arpeggiator panel's controls. v is the control's value; n is v
    rounded to the nearest integer. Message thread (they allocate their strings).
*/
namespace ArpTexts
{
    /** "Off", "8 bars" .. "1/32T" for n = 0..14; empty outside. */
    juce::String launchQuant (double v);

    /** "4 bars", "2 bars", "1 bar", "1/2" .. "1/64" for n = 0..8; empty outside. */
    juce::String retrigRate (double v);

    /** n with a "+" when above 0. */
    juce::String shift (double v);

    /** "inf" when n is 0 or above 32, else n. */
    juce::String repeats (double v);

    /** round(v × 100), no unit. */
    juce::String percent (double v);

    /** round(v × 100), then " Pre" when pre is set. */
    juce::String chance (double v, bool pre);

    /** The RATE text of position or Hz value v for a slot: in BPM mode the name of the n-th
        allowed row, or for the Pattern shape the pattern's speed relative to one step per
        sixteenth ("1x" at 1/16); in HZ mode the time of one step. */
    juce::String rate (double v, const ArpAdv::SlotParams& slot);

    /** The RATE field's typed-value parser: declines in BPM mode (so the general entry reads
        the row names); in HZ mode reads a step time or frequency (parseStepTime). */
    bool parseRate (const juce::String& text, double& value, const ArpAdv::SlotParams& slot);
}
