/*
 * Turns control values into display text by rounding them to a table index or a number. The rate
 * is the exception: its meaning depends on the slot, being a position among the allowed rows in
 * BPM mode and an unrounded frequency otherwise.
 */
#include "ui/pages/arp/ArpControlTexts.h"

#include "ui/pages/arp/ArpRateText.h"

namespace ArpTexts
{
    namespace
    {
        juce::String entry (const char* const* names, int count, double v)
        {
            const int n = juce::roundToInt (v);
            // Zero passes this test; a value outside the table gives an empty text instead of
            // reading past it.
            return juce::isPositiveAndBelow (n, count) ? juce::String (names[n]) : juce::String();
        }
    }

    juce::String launchQuant (double v)
    {
        static const char* const names[] { "Off", "8 bars", "4 bars", "2 bars", "1 bar", "1/2", "1/2T", "1/4",
                                           "1/4T", "1/8", "1/8T", "1/16", "1/16T", "1/32", "1/32T" };
        return entry (names, (int) std::size (names), v);
    }

    juce::String retrigRate (double v)
    {
        static const char* const names[] { "4 bars", "2 bars", "1 bar", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" };
        return entry (names, (int) std::size (names), v);
    }

    juce::String shift (double v)
    {
        const int n = juce::roundToInt (v);
        return n > 0 ? "+" + juce::String (n) : juce::String (n);
    }

    juce::String repeats (double v)
    {
        const int n = juce::roundToInt (v);
        // 32 is the last count shown as a number; 33 already reads "inf".
        return n > 32 || n == 0 ? juce::String ("inf") : juce::String (n);
    }

    juce::String percent (double v)
    {
        return juce::String (juce::roundToInt (v * 100.0));
    }

    juce::String chance (double v, bool pre)
    {
        return percent (v) + (pre ? " Pre" : "");
    }

    juce::String rate (double v, const ArpAdv::SlotParams& slot)
    {
        if (! slot.bpm)
            return formatStepTime (v);

        const int row = ArpAdv::allowedRateAt (juce::roundToInt (v), slot.trip, slot.dot);
        // Four beats to the bar: a row of 1/16 bar is 0.25 beats and gives 1, one of 1/8 bar gives
        // 0.5. The lower bound prevents a division by zero.
        if (slot.shape == ArpAdv::patternMode)
            return formatSpeedRatio (0.25 / juce::jmax (4.0 * ArpAdv::rateBars (row), 0.000001));
        return ArpAdv::rateName (row);
    }

    bool parseRate (const juce::String& text, double& value, const ArpAdv::SlotParams& slot)
    {
        // In BPM mode the parser is not even called, so value stays untouched.
        return ! slot.bpm && parseStepTime (text, value);
    }
}
