/*
 * Pins down the strings that GlobalTexts builds for the GLOBAL page from plain numbers, flags and
 * names, with no component or processor involved. The expected strings are written out in full, so
 * a change of wording, unit or rounding shows up here.
 */
#include "ui/pages/global/GlobalTexts.h"

#include <gtest/gtest.h>

namespace globalTextsTest
{

// Amounts too small to show become a dash, such as 0.0004 in field 0 or 0.04 in field 1, and so
// does a NaN. Field 3 rounds half a percent (0.005) up to 1%.
TEST (GlobalTexts, RandomAmounts)
{
    const auto dash = juce::String::fromUTF8 ("\xe2\x80\x94");
    struct Case { int field; double value; juce::String expected; };
    const Case cases[] {
        { 0, 0.0, dash },     { 0, 0.0004, dash },  { 0, 0.25, "25%" },    { 0, 1.0, "100%" },
        { 1, 0.0, dash },     { 1, 0.04, dash },    { 1, 12.34, "12.3 ct" }, { 1, 100.0, "100.0 ct" },
        { 2, 0.0, dash },     { 2, 7.5, "7.5 st" }, { 3, 0.005, "1%" },    { 3, std::nan (""), dash },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GlobalTexts::randomText (c.field, c.value), c.expected) << c.field << " " << c.value;
}

TEST (GlobalTexts, ScalesRatesAndReference)
{
    EXPECT_EQ (GlobalTexts::percentText (4.0 / 3.0), "133%");
    EXPECT_EQ (GlobalTexts::percentText (0.1), "10%");
    // A rate reads as a nearby named step: 1.3 goes to 1.33, 0.12 to 1/8 (0.125) and 10 to 8.
    EXPECT_EQ (GlobalTexts::rateText (1.3), "1.33");
    EXPECT_EQ (GlobalTexts::rateText (0.12), "1/8");
    EXPECT_EQ (GlobalTexts::rateText (1.5), "1.5");
    EXPECT_EQ (GlobalTexts::rateText (10.0), "8");
    EXPECT_EQ (GlobalTexts::a4Text (432.0), "432.0 Hz");
    EXPECT_EQ (GlobalTexts::a4Text (480.0), "480.0 Hz");
}

TEST (GlobalTexts, QualityAndTuningLines)
{
    EXPECT_EQ (GlobalTexts::qualityLine (1), "HIGH:  oscillators at 2x  (4x with a distortion warp)  -  clean highs");
    // Index 7 reads like 2, and -4 below still yields a name, so an index out of range stays
    // readable.
    EXPECT_EQ (GlobalTexts::qualityLine (7), GlobalTexts::qualityLine (2));
    EXPECT_EQ (GlobalTexts::aboutQuality (1, true), "High  (classic)");
    EXPECT_EQ (GlobalTexts::aboutQuality (-4, false), "Good");
    EXPECT_EQ (GlobalTexts::aboutTuning (432.0, false, {}), "432.0 Hz  12-TET");
    EXPECT_EQ (GlobalTexts::aboutTuning (440.0, false, "Werckmeister"), "440.0 Hz  Werckmeister");
    EXPECT_EQ (GlobalTexts::aboutTuning (440.0, true, "Werckmeister"), "440.0 Hz  MTS-ESP");
    EXPECT_EQ (GlobalTexts::tuningButtonText (false, {}), "(none)");
    EXPECT_EQ (GlobalTexts::tuningButtonText (true, "x"), "MTS-ESP");
    // While the first flag is false the text is empty, whatever the other arguments say.
    EXPECT_EQ (GlobalTexts::mtsStatusText (false, true, "s", true), "");
    EXPECT_EQ (GlobalTexts::mtsStatusText (true, false, {}, true), "MTS-ESP on - waiting for a master");
    EXPECT_EQ (GlobalTexts::mtsStatusText (true, true, {}, true), "MTS-ESP connected  (note-on only)");
    EXPECT_EQ (GlobalTexts::mtsStatusText (true, true, "Just", false), "MTS-ESP connected: Just");
}

} // namespace globalTextsTest
