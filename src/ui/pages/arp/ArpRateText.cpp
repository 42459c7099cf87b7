/*
 * Converts between arpeggiator rates and the text shown or typed for them. Formatting tries the
 * shortest form first and falls back to decimals; parsing reads a leading number and then lets the
 * ending decide its unit.
 */
#include "ui/pages/arp/ArpRateText.h"

#include <cmath>

namespace
{
    /** value with the given decimals, trailing zeros and then a trailing point removed. */
    juce::String trimmedDecimal (double value, int decimals)
    {
        auto text = juce::String (value, decimals);
        if (text.containsChar ('.'))
        {
            // Zeros go before the point: "1.50" becomes "1.5" and "2.00" becomes "2." and then
            // "2".
            text = text.trimCharactersAtEnd ("0");
            text = text.trimCharactersAtEnd (".");
        }
        return text;
    }
}

juce::String formatSpeedRatio (double x)
{
    constexpr double tolerance = 0.000001;
    if (std::abs (x - std::round (x)) < tolerance && x >= 1.0)
        return juce::String ((juce::int64) std::llround (x)) + "x";

    if (x != 0.0)
    {
        // A whole inverse gives a fraction: 0.25 has the inverse 4 and reads "1/4x", while 0.375
        // gives 2.67 and falls through to decimals.
        const double inverse = 1.0 / x;
        if (std::abs (inverse - std::round (inverse)) < tolerance)
            return "1/" + juce::String ((juce::int64) std::llround (inverse)) + "x";
    }

    return trimmedDecimal (x, x < 1.0 ? 3 : 2) + "x";
}

juce::String formatStepTime (double hz)
{
    const double ms = 1000.0 / juce::jlimit (1.0, 10000.0, std::isfinite (hz) ? hz : 1.0);
    // The limits lie half a last digit below the round value, so 999.6 ms reads "1.00 s" rather
    // than "1000 ms".
    if (ms >= 999.5)
        return juce::String (ms / 1000.0, 2) + " s";
    if (ms >= 99.95)
        return juce::String (juce::roundToInt (ms)) + " ms";
    if (ms >= 9.995)
        return juce::String (ms, 1) + " ms";
    return juce::String (ms, 2) + " ms";
}

bool parseStepTime (const juce::String& text, double& hz)
{
    const auto t = text.trim().toLowerCase().removeCharacters (" \t\r\n");
    if (t.isEmpty() || ! (juce::CharacterFunctions::isDigit (t[0]) || t[0] == '.'))
        return false;

    // The leading decimal number: digits with at most one point.
    int end = 0;
    bool point = false;
    while (end < t.length() && (juce::CharacterFunctions::isDigit (t[end]) || (t[end] == '.' && ! point)))
    {
        if (t[end] == '.')
            point = true;
        ++end;
    }

    const double value = t.substring (0, end).getDoubleValue();
    // A lone "." passes the first check but reads as 0, and is turned down here.
    if (! (value > 0.0) || ! std::isfinite (value))
        return false;

    double result;
    // Longer endings are tested first, because "khz" also ends in "hz" and "ms" in "s".
    if (t.endsWith ("khz"))
        result = value * 1000.0;
    else if (t.endsWith ("hz"))
        result = value;
    else if (t.endsWith ("ms"))
        result = 1000.0 / value;
    else if (t.endsWith ("s"))
        result = 1.0 / value;
    else
        result = 1000.0 / value;

    // A typed "5 s" is 0.2 Hz and is raised to 1.
    hz = juce::jlimit (1.0, 10000.0, result);
    return true;
}
