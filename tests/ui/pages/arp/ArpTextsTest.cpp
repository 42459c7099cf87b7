/*
 * Pins the texts the arp controls show and the typed texts they accept, comparing table rows and
 * single values with exact strings. Speeds and step times go straight through the free format and
 * parse functions. The ArpTexts tests cover the value texts of other controls, then a rate text
 * whose meaning changes with the shape and bpm fields of one slot.
 */
#include "ui/pages/arp/ArpControlTexts.h"
#include "ui/pages/arp/ArpRateText.h"

#include <gtest/gtest.h>

namespace arpTextsTest
{

TEST (ArpRateText, SpeedRatiosAndStepTimes)
{
    // 0.5 and 0.25 print as fractions, but 0.375 and 0.3 stay decimal.
    const std::pair<double, const char*> speeds[] { { 1.0, "1x" }, { 0.5, "1/2x" }, { 0.375, "0.375x" },
                                                    { 2.5, "2.5x" }, { 2.0, "2x" }, { 0.25, "1/4x" },
                                                    { 1.5, "1.5x" }, { 0.3, "0.3x" } };
    for (auto [x, text] : speeds)
        EXPECT_EQ (formatSpeedRatio (x), text) << x;

    // The step time is 1000 / Hz in ms, so 80 Hz gives 12.5 ms. Both ends are held: 0.5 Hz would
    // be 2 s but shows 1.00 s, and 1.0e6 Hz shows the same 0.10 ms as 10000 Hz.
    const std::pair<double, const char*> times[] { { 0.5, "1.00 s" }, { 1.0, "1.00 s" }, { 4.0, "250 ms" },
                                                   { 10.0, "100 ms" }, { 80.0, "12.5 ms" }, { 101.0, "9.90 ms" },
                                                   { 10000.0, "0.10 ms" }, { 1.0e6, "0.10 ms" } };
    for (auto [hz, text] : times)
        EXPECT_EQ (formatStepTime (hz), text) << hz;
}

TEST (ArpRateText, TypedStepTimes)
{
    // A bare number counts as ms, so "50" is 1000 / 50 = 20 Hz. Units ignore case and outer
    // spaces, and "2s" is raised from 0.5 Hz to the lowest rate, 1 Hz.
    const std::pair<const char*, double> accepted[] { { "250", 4.0 },       { "250 ms", 4.0 }, { "0.5 s", 2.0 },
                                                      { "2s", 1.0 },        { "1.5 kHz", 1500.0 }, { " 20 HZ ", 20.0 },
                                                      { "50", 20.0 },       { "2 khz", 2000.0 }, { ".5s", 2.0 },
                                                      { "0.01 ms", 10000.0 } };
    for (auto [text, hz] : accepted)
    {
        // No row expects -1, so a parse that returns true without writing the value still fails.
        double value = -1.0;
        EXPECT_TRUE (parseStepTime (text, value)) << text;
        EXPECT_DOUBLE_EQ (value, hz) << text;
    }

    for (const char* text : { "-5", "0", "", "fast", "0 ms", "  " })
    {
        double value = 7.0;
        EXPECT_FALSE (parseStepTime (text, value)) << text;
        EXPECT_EQ (value, 7.0) << "a rejected text leaves the value: " << text;
    }
}

TEST (ArpControlTexts, ValueTexts)
{
    EXPECT_EQ (ArpTexts::launchQuant (11), "1/16");
    EXPECT_EQ (ArpTexts::launchQuant (14), "1/32T");
    EXPECT_EQ (ArpTexts::launchQuant (0), "Off");
    // 14 is the last valid index; one past it gives an empty text.
    EXPECT_EQ (ArpTexts::launchQuant (15), "");
    EXPECT_EQ (ArpTexts::retrigRate (2), "1 bar");
    EXPECT_EQ (ArpTexts::repeats (33), "inf");
    EXPECT_EQ (ArpTexts::repeats (0), "inf");
    EXPECT_EQ (ArpTexts::repeats (32), "32");
    EXPECT_EQ (ArpTexts::shift (12), "+12");
    EXPECT_EQ (ArpTexts::shift (0), "0");
    EXPECT_EQ (ArpTexts::shift (-7), "-7");
    EXPECT_EQ (ArpTexts::percent (1.5), "150");
    EXPECT_EQ (ArpTexts::chance (0.25, true), "25 Pre");
    EXPECT_EQ (ArpTexts::chance (0.25, false), "25");
}

TEST (ArpControlTexts, RateTextsFollowUnitShapeAndRows)
{
    ArpAdv::SlotParams slot;
    const int sixteenth = ArpAdv::allowedRatePosition (ArpAdv::defaultRate, false, false);
    EXPECT_EQ (ArpTexts::rate (sixteenth, slot), "1/16");
    // In pattern mode the same position reads as a speed relative to 1/16, and each step up
    // doubles it.
    slot.shape = ArpAdv::patternMode;
    EXPECT_EQ (ArpTexts::rate (sixteenth, slot), "1x");
    EXPECT_EQ (ArpTexts::rate (sixteenth + 1, slot), "2x");
    EXPECT_EQ (ArpTexts::rate (sixteenth - 1, slot), "1/2x");

    // With bpm off the first argument is a rate in Hz, not a position: 1000 / 10 = 100 ms.
    slot.bpm = false;
    EXPECT_EQ (ArpTexts::rate (10.0, slot), "100 ms");

    double hz = 0.0;
    EXPECT_TRUE (ArpTexts::parseRate ("50 ms", hz, slot));
    EXPECT_DOUBLE_EQ (hz, 20.0);
    slot.bpm = true;
    EXPECT_FALSE (ArpTexts::parseRate ("50 ms", hz, slot)) << "BPM mode leaves typed rates to the general entry";
}

} // namespace arpTextsTest
