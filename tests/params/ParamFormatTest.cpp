/*
 * Pins the exact texts and the value mapping that the parameter helpers hand to a host or a
 * control. Plain value-to-text functions run through one table and one loop, so a new formatting
 * case needs only a new row. The later tests reach the same kind of function as a host does,
 * through a JUCE parameter, then check the index and name function pair and the range of the
 * frequency shift. The tests share no changing state and can run in any order.
 */
#include "params/ParamFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace paramFormatTest
{

namespace
{
    using TextFunction = juce::String (*) (float);

    // withSuffixText also takes the decimals and the suffix, so it does not fit TextFunction;
    // these two wrappers fix both arguments to make it usable in the table.
    juce::String withTwoDecimalsSt (float v) { return ParamFormat::withSuffixText (v, 2, " st"); }
    juce::String compactCents (float v) { return ParamFormat::withSuffixText (v, 0, " ct"); }

    struct TextCase
    {
        // Only a label for the failure message; nothing ties it to the pointer in the text field,
        // so keep the two in step by hand.
        const char* function;
        TextFunction text;
        float value;
        const char* expected;
    };

    // Many rows sit where the form changes. The unit follows the unrounded value: 999.6 is below
    // 1000, so it stays in Hz and then rounds to "1000 Hz", and 0.9996 s becomes "1000 ms" the
    // same way. A pan of 0.004 is 0.4 percent, which rounds to zero and reads "C" on either side.
    // A gain of 0.8 is 20 * log10 (0.8) = -1.94, shown as -1.9 dB. Zero decimals do not cut a
    // fraction: 37.3 keeps its digit. The shift percent is relative to 2000, so 20 gives 1 percent
    // and -400 gives -20.
    const TextCase textCases[] = {
        { "percent", ParamFormat::percentText, 0.25f, "25%" },
        { "percent", ParamFormat::percentText, -1.0f, "-100%" },
        { "percent", ParamFormat::percentText, 10.0f, "1000%" },
        { "pan", ParamFormat::panText, -0.5f, "L50" },
        { "pan", ParamFormat::panText, 1.0f, "R100" },
        { "pan", ParamFormat::panText, 0.004f, "C" },
        { "pan", ParamFormat::panText, -0.004f, "C" },
        { "hertz", ParamFormat::hertzText, 999.6f, "1000 Hz" },
        { "hertz", ParamFormat::hertzText, 1000.0f, "1.00 kHz" },
        { "hertz", ParamFormat::hertzText, 9.5f, "9.50 Hz" },
        { "hertz", ParamFormat::hertzText, 440.0f, "440 Hz" },
        { "hertz", ParamFormat::hertzText, -2000.0f, "-2.00 kHz" },
        { "hertz", ParamFormat::hertzText, -5.0f, "-5.00 Hz" },
        { "seconds", ParamFormat::secondsText, 0.015f, "15 ms" },
        { "seconds", ParamFormat::secondsText, 0.9996f, "1000 ms" },
        { "seconds", ParamFormat::secondsText, 1.5f, "1.50 s" },
        { "seconds", ParamFormat::secondsText, 0.0f, "0 ms" },
        { "decibels", ParamFormat::decibelsText, 0.0f, "-inf dB" },
        { "decibels", ParamFormat::decibelsText, 0.0001f, "-inf dB" },
        { "decibels", ParamFormat::decibelsText, 1.0f, "0.0 dB" },
        { "decibels", ParamFormat::decibelsText, 0.8f, "-1.9 dB" },
        { "decibels", ParamFormat::decibelsText, std::numeric_limits<float>::quiet_NaN(), "-inf dB" },
        { "withSuffix 2", withTwoDecimalsSt, 12.0f, "12.00 st" },
        { "withSuffix 0", compactCents, 50.0f, "50 ct" },
        { "withSuffix 0", compactCents, 37.3f, "37.3 ct" },
        { "fxTime", fxTimeText, 2.5f, "2.5 ms" },
        { "fxTime", fxTimeText, 250.0f, "250 ms" },
        { "fxTime", fxTimeText, 1250.0f, "1.25 s" },
        { "fxSignedPercent", fxSignedPercentText, 0.25f, "+25%" },
        { "fxSignedPercent", fxSignedPercentText, 0.0f, "0%" },
        { "fxSignedPercent", fxSignedPercentText, -0.5f, "-50%" },
        { "fxRatio", fxRatioText, 4.0f, "4.0:1" },
        { "fxRatio", fxRatioText, 12.0f, "12:1" },
        { "fxRatio", fxRatioText, 19.9f, "Limit" },
        { "fxRatio", fxRatioText, 20.0f, "Limit" },
        { "fxMultiplier", fxMultiplierText, 1.0f, "--" },
        { "fxMultiplier", fxMultiplierText, 1.003f, "--" },
        { "fxMultiplier", fxMultiplierText, 4.0f / 3.0f, "Trip" },
        { "fxMultiplier", fxMultiplierText, 1.5f, "Dot" },
        { "fxMultiplier", fxMultiplierText, 0.5f, "x0.50" },
        { "fxMultiplier", fxMultiplierText, 2.0f, "x2.00" },
        { "fxShiftPercent", fxShiftPercentText, 20.0f, "+1.00%" },
        { "fxShiftPercent", fxShiftPercentText, -400.0f, "-20.0%" },
        { "fxShiftPercent", fxShiftPercentText, 0.0f, "0.00%" },
    };
}

TEST (ParamFormat, TextsOfTheValueFunctions)
{
    for (const auto& c : textCases)
        EXPECT_EQ (c.text (c.value), c.expected) << c.function << " of " << c.value;
}

// A host passes a normalised value from 0 to 1 and a maximum length, so this covers the conversion
// to the real value as well as the text.
TEST (ParamFormat, AttributesCarryTheTextFunctionAndIgnoreTheLengthLimit)
{
    const juce::AudioParameterFloat pan (juce::ParameterID { "p", 1 }, "P", { -1.0f, 1.0f }, 0.0f,
                                         ParamFormat::pan());
    // getText is private in AudioParameterFloat but public in its base class, so the call has to
    // go through a base reference.
    const juce::AudioProcessorParameter& panAsHostSeesIt = pan;

    // Position 0.25 of the range -1 to 1 is -0.5, hence L50. A limit of 0 must not empty the text.
    EXPECT_EQ (panAsHostSeesIt.getText (0.25f, 0), "L50");
    // Honouring the limit of 2 would leave "R1", which reads as a different value.
    EXPECT_EQ (panAsHostSeesIt.getText (1.0f, 2), "R100");

    const juce::AudioParameterFloat st (juce::ParameterID { "q", 1 }, "Q", { -24.0f, 24.0f }, 0.0f,
                                        ParamFormat::withSuffix (2, " st"));
    const juce::AudioProcessorParameter& stAsHostSeesIt = st;
    EXPECT_EQ (stAsHostSeesIt.getText (1.0f, 0), "24.00 st");
}

TEST (ParamFormat, IndexNamePairClampsAndParsesExactNames)
{
    // The repeated last name is deliberate: indices 2 and 3 give the same text, but that text can
    // lead back to only one of them.
    const juce::StringArray names { "0", "1/64", "1/32", "1/32" };
    const auto toText = indexToNameText (names);
    const auto toValue = nameToIndexValue (names);

    struct ToText { float value; const char* text; };
    // Values go to the nearest index and are held inside the list: 0.4 gives index 0, 0.6 gives
    // index 1, -3 the first name and 50 the last.
    const ToText texts[] = { { -3.0f, "0" }, { 0.4f, "0" }, { 0.6f, "1/64" }, { 2.0f, "1/32" }, { 50.0f, "1/32" } };

    for (const auto& c : texts)
        EXPECT_EQ (toText (c.value, 0), c.text) << c.value;

    struct ToValue { const char* text; float value; };
    // A name has to match whole, so "1/64 T" does not count as "1/64". Text without a match gives
    // 0, the same result as the valid name "0", so a caller cannot tell the two apart.
    const ToValue values[] = {
        { "1/64", 1.0f }, { "  1/32 ", 2.0f }, // trimmed; the first of equal names wins
        { "0", 0.0f }, { "unknown", 0.0f }, { "1/64 T", 0.0f }, { "", 0.0f },
    };

    for (const auto& c : values)
        EXPECT_EQ (toValue (c.text), c.value) << "'" << c.text << "'";

    // The functions own their lists: changing the caller's list later changes nothing.
    juce::StringArray mutableNames { "a", "b" };
    const auto ownText = indexToNameText (mutableNames);
    mutableNames.set (1, "changed");
    EXPECT_EQ (ownText (1.0f, 0), "b");

    // With an empty list there is no last index to clamp to, so the function has to return empty
    // text instead of looking up a name.
    EXPECT_EQ (indexToNameText ({}) (3.0f, 0), "");
}

TEST (ParamFormat, ShiftRangeIsCubicAroundZero)
{
    const auto range = fxShiftRange();

    struct Case { float position; float hz; };
    // With p as the position, the frequency is 2000 * (2p - 1)^3. For 0.75 that is 2000 * 0.5^3 =
    // 250, and 0.25 mirrors it to -250, so the middle half of the travel covers just an eighth of
    // the range.
    const Case cases[] = { { 0.0f, -2000.0f }, { 0.5f, 0.0f }, { 1.0f, 2000.0f },
                           { 0.75f, 250.0f }, { 0.25f, -250.0f } };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (range.convertFrom0to1 (c.position), c.hz, 1.0e-3f) << c.position;
        // The way back needs a cube root, so it is compared within a tolerance; both directions
        // must agree or a value would drift when converted back and forth.
        EXPECT_NEAR (range.convertTo0to1 (c.hz), c.position, 1.0e-6f) << c.hz;
    }

    // A frequency above the range is held at the end, so the normalised value does not pass 1.
    EXPECT_EQ (range.convertTo0to1 (5000.0f), 1.0f);
}

} // namespace paramFormatTest
