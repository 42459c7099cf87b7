/*
 * Turns plain values into the page's texts, without touching the page or the processor. Numbers
 * are rounded here, and the random fields, percentages and quality levels also handle out-of-range
 * or non-finite input, so callers can pass raw values.
 */
#include "ui/pages/global/GlobalTexts.h"

#include "engine/tables/TempoTables.h"

#include <cmath>

namespace GlobalTexts
{
namespace
{
const juce::String none = juce::String::fromUTF8 ("\xe2\x80\x94");

/** One decimal, halves away from zero, without the float's noise. */
juce::String oneDecimal (double value)
{
    // Rounds before formatting: 12.25 becomes 122.5, then 123, and gives "12.3".
    return juce::String (std::round (value * 10.0) / 10.0, 1);
}
}

juce::String randomText (int field, double value)
{
    // NaN fails every comparison, so without this it would pass the "nothing" tests below and
    // reach the rounding.
    if (! std::isfinite (value))
        value = 0.0;

    switch (juce::jlimit (0, 3, field))
    {
        // 0.05 is the smallest value that rounds up to 0.1, so "0.0 ct" never appears; negative
        // values also show the dash.
        case 1:  return value < 0.05 ? none : oneDecimal (value) + " ct";
        case 2:  return value < 0.05 ? none : oneDecimal (value) + " st";
        default: return value < 0.0005 ? none : juce::String ((int) std::lround (value * 100.0)) + "%";
    }
}

juce::String percentText (double scale)
{
    // A scale that is not finite reads as the neutral "100%".
    return juce::String ((int) std::lround (std::isfinite (scale) ? scale * 100.0 : 100.0)) + "%";
}

juce::String rateText (double scale)
{
    const auto ratio = nearestRateRatio (scale);
    const auto& ratios = rateRatioTable();

    // The label is found by index, so rateRatioLabels() must keep the order and length of
    // rateRatioTable(). The tolerance avoids comparing doubles for exact equality.
    for (size_t i = 0; i < ratios.size(); ++i)
        if (std::abs (ratios[i] - ratio) <= 1.0e-6)
            return rateRatioLabels()[i];

    return juce::String (ratio, 2);
}

juce::String a4Text (double hz)
{
    return oneDecimal (hz) + " Hz";
}

juce::String qualityName (int quality)
{
    static const char* const names[] { "Good", "High", "Ultra" };
    // Levels outside the range take the nearest name: -1 gives "Good" and 5 gives "Ultra".
    return names[juce::jlimit (0, 2, quality)];
}

juce::String qualityLine (int quality)
{
    static const char* const lines[] {
        "GOOD:  oscillators at 1x  (2x with a distortion warp)  -  lightest CPU",
        "HIGH:  oscillators at 2x  (4x with a distortion warp)  -  clean highs",
        "ULTRA:  oscillators at 4x  (8x with a distortion warp)  -  cleanest, most CPU",
    };
    return lines[juce::jlimit (0, 2, quality)];
}

juce::String aboutQuality (int quality, bool classic)
{
    return qualityName (quality) + (classic ? "  (classic)" : "");
}

juce::String aboutTuning (double a4, bool mtsConnected, const juce::String& tuningName)
{
    // A connected master wins over a loaded tuning's name. tuningButtonText() uses the same order,
    // so change both together.
    const auto tuning = mtsConnected ? juce::String ("MTS-ESP") : tuningName.isNotEmpty() ? tuningName : juce::String ("12-TET");
    return oneDecimal (a4) + " Hz  " + tuning;
}

juce::String tuningButtonText (bool mtsConnected, const juce::String& tuningName)
{
    return mtsConnected ? juce::String ("MTS-ESP") : tuningName.isNotEmpty() ? tuningName : juce::String ("(none)");
}

juce::String mtsStatusText (bool enabled, bool connected, const juce::String& scaleName, bool noteOnOnly)
{
    if (! enabled)
        return {};
    if (! connected)
        return "MTS-ESP on - waiting for a master";

    auto text = juce::String ("MTS-ESP connected");
    if (scaleName.isNotEmpty())
        text << ": " << scaleName;
    if (noteOnOnly)
        text << "  (note-on only)";
    return text;
}
}
