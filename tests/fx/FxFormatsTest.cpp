/*
 * Pins the texts that hosts and the interface get for parameter values. Each format function
 * returns JUCE parameter attributes, and the tests call the conversion functions held inside them.
 * One table covers value to text at the points where unit, precision or wording changes; the beat
 * format is also checked from text back to value.
 */
#include "fx/FxFormats.h"

#include <gtest/gtest.h>

namespace fxFormatsTest
{

namespace
{
    using Format = juce::AudioParameterFloatAttributes (*)();

    // Builds the attributes anew for each call and runs their value-to-text function; 128 is the
    // maximum text length JUCE passes along.
    juce::String textOf (Format format, float value)
    {
        return format().getStringFromValueFunction() (value, 128);
    }
}

TEST (FxFormats, ValueTexts)
{
    // Many rows sit on either side of a switch: 999.9 stays in ms and 1000 turns to seconds, 19.89
    // is a ratio and 19.9 reads Limit. Shift is a share of 2000, so 120 / 2000 gives 6.00%. Beat
    // values round to the nearest index with halves going to the even one, so 19.5 and 20.5 both
    // land on 20, and values outside the list take its first or last name.
    struct Case { const char* format; Format make; float value; const char* text; };

    // clang-format off
    const Case cases[] {
        { "ms",         Fx::msFormat,            2.5f,       "2.5 ms" },
        { "ms",         Fx::msFormat,            9.96f,      "10.0 ms" },
        { "ms",         Fx::msFormat,            375.0f,     "375 ms" },
        { "ms",         Fx::msFormat,            999.9f,     "999.9 ms" },
        { "ms",         Fx::msFormat,            1000.0f,    "1.00 s" },
        { "ms",         Fx::msFormat,            1500.0f,    "1.50 s" },
        { "dB",         Fx::decibelFormat,       -18.0f,     "-18.0 dB" },
        { "dB",         Fx::decibelFormat,       6.02f,      "6.0 dB" },
        { "signed",     Fx::signedPercentFormat, 0.0f,       "0%" },
        { "signed",     Fx::signedPercentFormat, 0.25f,      "+25%" },
        { "signed",     Fx::signedPercentFormat, -1.0f,      "-100%" },
        { "signed",     Fx::signedPercentFormat, 0.015f,     "+2%" },
        { "ratio",      Fx::ratioFormat,         4.0f,       "4.0:1" },
        { "ratio",      Fx::ratioFormat,         12.5f,      "12.5:1" },
        { "ratio",      Fx::ratioFormat,         19.89f,     "19.89:1" },
        { "ratio",      Fx::ratioFormat,         19.9f,      "Limit" },
        { "ratio",      Fx::ratioFormat,         20.0f,      "Limit" },
        { "multiplier", Fx::multiplierFormat,    1.002f,     "--" },
        { "multiplier", Fx::multiplierFormat,    1.3333f,    "Trip" },
        { "multiplier", Fx::multiplierFormat,    1.5f,       "Dot" },
        { "multiplier", Fx::multiplierFormat,    1.49f,      "x1.49" },
        { "multiplier", Fx::multiplierFormat,    0.75f,      "x0.75" },
        { "shift",      Fx::shiftFormat,         120.0f,     "+6.00%" },
        { "shift",      Fx::shiftFormat,         250.0f,     "+12.5%" },
        { "shift",      Fx::shiftFormat,         16.0f,      "+0.80%" },
        { "shift",      Fx::shiftFormat,         0.0f,       "0.00%" },
        { "shift",      Fx::shiftFormat,         -2000.0f,   "-100.0%" },
        { "beat",       Fx::beatFormat,          0.0f,       "8 bars D" },
        { "beat",       Fx::beatFormat,          -3.0f,      "8 bars D" },
        { "beat",       Fx::beatFormat,          10.0f,      "1 bar" },
        { "beat",       Fx::beatFormat,          19.0f,      "1/8" },
        { "beat",       Fx::beatFormat,          19.5f,      "1/16 D" },
        { "beat",       Fx::beatFormat,          20.5f,      "1/16 D" },
        { "beat",       Fx::beatFormat,          22.0f,      "1/16" },
        { "beat",       Fx::beatFormat,          28.0f,      "1/64" },
        { "beat",       Fx::beatFormat,          29.4f,      "1/64 T" },
        { "beat",       Fx::beatFormat,          400.0f,     "1/64 T" },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (textOf (c.make, c.value), c.text) << c.format << " " << c.value;
}

TEST (FxFormats, BeatTextsReadBackToTheirIndex)
{
    struct Case { const char* text; float index; };

    // Outer spaces are ignored but case and inner spacing count, so "1/8 t" is unknown. Unknown
    // text gives 0, which is also the index of "8 bars D".
    const Case cases[] {
        { "1/8", 19.0f }, { " 1/8 ", 19.0f }, { "1/64 T", 29.0f }, { "8 bars D", 0.0f }, { "8 bars", 1.0f },
        { "1 bar", 10.0f }, { "1/8t", 0.0f }, { "1/8 t", 0.0f }, { "", 0.0f }, { "garbage", 0.0f },
    };

    const auto fromText = Fx::beatFormat().getValueFromStringFunction();
    // Calling an empty std::function throws, so the test stops here if the format has no reader.
    ASSERT_TRUE (fromText != nullptr);

    for (const auto& c : cases)
        EXPECT_EQ (fromText (c.text), c.index) << "\"" << c.text << "\"";

    // Every name reads back to the index it is printed for.
    const auto toText = Fx::beatFormat().getStringFromValueFunction();
    // This also needs the 30 names to be distinct: a repeated name could read back to only one of
    // its indexes.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ (fromText (toText ((float) i, 64)), (float) i) << toText ((float) i, 64);
}

} // namespace fxFormatsTest
