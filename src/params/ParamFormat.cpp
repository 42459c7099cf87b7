/*
 * Turns plain parameter values into display text, and list names back into indices. The text
 * functions of ParamFormat can be called directly, while percent(), hertz() and their siblings
 * wrap the same functions as JUCE attributes through showing(), so both routes give the same
 * wording. The free functions add formats with their own rules and a cubic frequency range.
 * Nothing here keeps state between calls.
 */
#include "params/ParamFormat.h"

#include <cmath>

namespace
{
    juce::AudioParameterFloatAttributes showing (std::function<juce::String (float)> text)
    {
        // JUCE also passes a maximum text length, which is ignored here, so long texts are not
        // shortened.
        return juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [text = std::move (text)] (float v, int) { return text (v); });
    }

    juce::String sign (bool positive) { return positive ? "+" : ""; }
}

//==============================================================================
juce::String ParamFormat::percentText (float v)
{
    return juce::String (juce::roundToInt (v * 100.0f)) + "%";
}

juce::String ParamFormat::hertzText (float hz)
{
    // The magnitude picks the unit, so negative frequencies follow the same steps: -1500 gives
    // "-1.50 kHz".
    if (std::abs (hz) >= 1000.0f)
        return juce::String (hz / 1000.0f, 2) + " kHz";

    if (std::abs (hz) < 10.0f)
        return juce::String (hz, 2) + " Hz";

    return juce::String (juce::roundToInt (hz)) + " Hz";
}

juce::String ParamFormat::secondsText (float seconds)
{
    if (seconds < 1.0f)
        return juce::String (juce::roundToInt (seconds * 1000.0f)) + " ms";

    return juce::String (seconds, 2) + " s";
}

juce::String ParamFormat::withSuffixText (float v, int decimals, const juce::String& suffix)
{
    return juce::String (v, decimals) + suffix;
}

juce::String ParamFormat::decibelsText (float gain)
{
    // Written as a negated comparison so that NaN also reads as silence.
    if (! (gain > 0.0001f))
        return "-inf dB";

    return juce::String (juce::jmax (20.0f * std::log10 (gain), -100.0f), 1) + " dB";
}

juce::String ParamFormat::panText (float pan)
{
    // Rounding comes before the centre test, so 0.004 reads "C" and never "R0"; -0.25 gives "L25".
    const auto n = juce::roundToInt (pan * 100.0f);

    if (n == 0)
        return "C";

    return n < 0 ? "L" + juce::String (-n) : "R" + juce::String (n);
}

//==============================================================================
juce::AudioParameterFloatAttributes ParamFormat::percent() { return showing (percentText); }
juce::AudioParameterFloatAttributes ParamFormat::hertz() { return showing (hertzText); }
juce::AudioParameterFloatAttributes ParamFormat::seconds() { return showing (secondsText); }
juce::AudioParameterFloatAttributes ParamFormat::decibels() { return showing (decibelsText); }
juce::AudioParameterFloatAttributes ParamFormat::pan() { return showing (panText); }

juce::AudioParameterFloatAttributes ParamFormat::withSuffix (int decimals, const juce::String& suffix)
{
    // Captures a copy of suffix, because the function outlives this call.
    return showing ([decimals, suffix] (float v) { return withSuffixText (v, decimals, suffix); });
}

//==============================================================================
std::function<juce::String (float, int)> indexToNameText (const juce::StringArray& names)
{
    return [names] (float v, int) -> juce::String
    {
        // An empty list has no valid index to clamp to, so it gives empty text.
        if (names.isEmpty())
            return {};

        return names[juce::jlimit (0, names.size() - 1, juce::roundToInt (v))];
    };
}

std::function<float (const juce::String&)> nameToIndexValue (const juce::StringArray& names)
{
    return [names] (const juce::String& text)
    {
        // The match is case-sensitive after trimming; unknown text falls back to index 0.
        const auto index = names.indexOf (text.trim(), false);
        return index < 0 ? 0.0f : (float) index;
    };
}

//==============================================================================
juce::String fxTimeText (float ms)
{
    if (ms < 1000.0f)
        return juce::String (ms, ms < 10.0f ? 1 : 0) + " ms";

    return juce::String (ms / 1000.0f, 2) + " s";
}

juce::String fxSignedPercentText (float v)
{
    const auto n = juce::roundToInt (v * 100.0f);
    // The sign follows the rounded number, so 0.004 gives "0%" and not "+0%".
    return sign (n > 0) + juce::String (n) + "%";
}

juce::String fxRatioText (float ratio)
{
    if (ratio >= 19.9f)
        return "Limit";

    return juce::String (ratio, ratio < 10.0f ? 1 : 0) + ":1";
}

juce::String fxMultiplierText (float multiplier)
{
    // The tolerances let values near a named factor still match: 1.33 is within 0.006 of 4/3 and
    // reads "Trip".
    if (std::abs (multiplier - 1.0f) < 0.004f)
        return "--";

    if (std::abs (multiplier - 4.0f / 3.0f) < 0.006f)
        return "Trip";

    if (std::abs (multiplier - 1.5f) < 0.006f)
        return "Dot";

    return "x" + juce::String (multiplier, 2);
}

juce::String fxShiftPercentText (float v)
{
    // 2000 Hz, the end of fxShiftRange(), counts as 100%, so 50 Hz gives "+2.50%".
    const auto a = v / 20.0f;
    return sign (a > 0.0f) + juce::String (a, std::abs (a) < 10.0f ? 2 : 1) + "%";
}

juce::NormalisableRange<float> fxShiftRange()
{
    constexpr auto maxShiftHz = 2000.0f;

    // The two functions must stay exact inverses, or a value would move when converted to 0..1 and
    // back. std::cbrt accepts negative input: -250 Hz gives -0.5, hence position 0.25.
    return { -maxShiftHz, maxShiftHz,
             [] (float, float, float x)
             {
                 // Cubing keeps the sign and gives fine steps around 0 Hz: x = 0.5 gives 0, 0.75
                 // gives 250 Hz and 1 gives 2000 Hz.
                 const auto b = 2.0f * x - 1.0f;
                 return maxShiftHz * b * b * b;
             },
             [] (float, float, float hz) { return 0.5f * std::cbrt (hz / maxShiftHz) + 0.5f; } };
}
