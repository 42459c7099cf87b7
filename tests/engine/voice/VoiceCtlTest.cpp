/*
 * Pins down how a VoiceCtl's settings turn into text and back, and the limits each direction
 * applies. Most tests build an object or parse a text, then compare the fields directly, so
 * writing and reading are checked apart as well as in a round trip. Reading is lenient: malformed
 * items fall back to a value in range or are passed over, and a name stays valid UTF-8 of at most
 * 47 bytes. The helpers at the top look at the raw name bytes, not at what getName returns.
 */
#include <gtest/gtest.h>

#include "engine/voice/VoiceCtl.h"

#include <cstring>

namespace voiceCtlTest
{

namespace
{
const juce::String zeros8 = "0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000";

/** The text between ";r=" and the next "," of a settings text: the first spread. */
juce::String firstSpreadText (const VoiceCtl& v)
{
    // Works because r follows t in the text and a comma ends its first number.
    return v.toString().fromFirstOccurrenceOf (";r=", false, false).upToFirstOccurrenceOf (",", false, false);
}

size_t nameBytes (const VoiceCtl& v)
{
    // Bounded by the field's size, so a name without a terminator is not read past its end.
    return ::strnlen (v.name.data(), v.name.size());
}

bool nameIsValidUtf8 (const VoiceCtl& v)
{
    // The count takes in the terminating zero, so the name must have one.
    return juce::CharPointer_UTF8::isValidString (v.name.data(), (int) nameBytes (v) + 1);
}

bool sameSettings (const VoiceCtl& a, const VoiceCtl& b)
{
    // Bytes after the name's terminator are left out of the comparison; both names must be
    // terminated.
    return a.s == b.s && a.r == b.r && a.t == b.t && std::strcmp (a.name.data(), b.name.data()) == 0;
}
} // namespace

TEST (VoiceCtl, DefaultTextIsExact)
{
    const VoiceCtl v;
    juce::String expected = "name=Default;t=11111;r=0.0000,0.0000,0.0000,0.0000";

    for (int row = 0; row < 6; ++row)
        expected << ";s" << row << "=" << zeros8;

    EXPECT_EQ (v.toString(), expected);
    EXPECT_EQ (v.getName(), "Default");
    EXPECT_TRUE (sameSettings (VoiceCtl::fromString (expected), v));
}

TEST (VoiceCtl, RoundTripKeepsEveryFieldAndEscapesTheName)
{
    VoiceCtl v;
    v.setName (juce::String::fromUTF8 ("Wide pad; a=b 50% \xc3\xa9t\xc3\xa9"));
    v.t = { false, true, false, false, true };
    v.r = { 0.25f, 37.5f, 12.0f, 0.0001f };

    // Steps of 1/24 from -24/24 = -1 to 23/24 = 0.9583, so each cell differs and both signs occur.
    // The cast comes before the subtraction because size_t would wrap below zero.
    for (size_t row = 0; row < v.s.size(); ++row)
        for (size_t column = 0; column < v.s[row].size(); ++column)
            v.s[row][column] = (float) ((int) (row * 8 + column) - 24) / 24.0f;

    const auto text = v.toString();
    // Semicolons and equals signs separate fields, so inside a name they must be escaped or
    // reading would split it there.
    EXPECT_TRUE (text.startsWith ("name=Wide%20pad%3B%20a%3Db%2050%25%20%C3%A9t%C3%A9;t=01001;r=0.2500,37.5000,12.0000,0.0001;s0=-1.0000,-0.9583,"))
        << text;
    EXPECT_FALSE (text.containsAnyOf (" \n\r"));

    const auto back = VoiceCtl::fromString (text);
    EXPECT_EQ (back.getName(), v.getName());
    EXPECT_EQ (back.t, v.t);
    // Exact equality holds because these spreads need no more than four decimals; the offsets
    // below are rounded, so they may be off by half of the last one.
    EXPECT_EQ (back.r, v.r);

    for (size_t row = 0; row < v.s.size(); ++row)
        for (size_t column = 0; column < v.s[row].size(); ++column)
            EXPECT_NEAR (back.s[row][column], v.s[row][column], 5.0e-5f) << row << "," << column;

    // Writing the rounded values again must change nothing, so repeated saves don't drift.
    EXPECT_EQ (back.toString(), text);
}

TEST (VoiceCtl, NumbersHaveFourDecimalsWithDecimalHalvesGoingUp)
{
    // Several of these floats lie just below the decimal half (0.00005f is 4.99999987e-05),
    // so rounding the binary value would go down; rounding as written goes up.
    struct Case
    {
        float value;
        const char* text;
    };

    // Halves move away from zero on the negative side too, a result that rounds to zero loses its
    // minus sign, and NaN is written as zero. Carries run through: 0.99995 becomes 1.0000.
    const Case cases[] = {
        { 0.0f, "0.0000" },       { -0.0f, "0.0000" },      { 0.00005f, "0.0001" },    { -0.00005f, "-0.0001" },
        { 0.00015f, "0.0002" },   { 0.00025f, "0.0003" },   { 0.00004999f, "0.0000" }, { -0.00004f, "0.0000" },
        { 0.12345f, "0.1235" },   { 0.1f, "0.1000" },       { 0.33333334f, "0.3333" }, { 0.99995f, "1.0000" },
        { -1.0f, "-1.0000" },     { 9.99995f, "10.0000" },  { 99.99995f, "100.0000" }, { 1.0e-30f, "0.0000" },
        { 48.0f, "48.0000" },     { std::nanf (""), "0.0000" },
    };

    for (const auto& c : cases)
    {
        VoiceCtl v;
        // Set directly, so the value skips the clamping done on reading; -1 and 48 are written as
        // they stand.
        v.r[0] = c.value;
        EXPECT_EQ (firstSpreadText (v), c.text) << c.value;
    }
}

TEST (VoiceCtl, ReadingSkipsUnknownKeysRowsAndSurplusItems)
{
    const auto v = VoiceCtl::fromString ("s7=1,1,1,1,1,1,1,1;x=1;s=0.5,-2, 0.25x,abc,nan,1e999,-.5;"
                                         "s5=1,1,1,1,1,1,1,1,1,1;s3;t;junk;;s-1=1;s99999999999999999999=1");

    // Item by item: -2 is clamped to -1, " 0.25x" gives 0.25 despite its space and tail, "abc" and
    // "nan" give 0, 1e999 is clamped to 1, and the missing eighth item stays 0. A bare "s" key
    // means row 0.
    const std::array<float, 8> row0 { 0.5f, -1.0f, 0.25f, 0.0f, 0.0f, 1.0f, -0.5f, 0.0f };
    EXPECT_EQ (v.s[0], row0);

    for (size_t row = 1; row < 5; ++row)
        for (const auto value : v.s[row])
            EXPECT_EQ (value, 0.0f) << row;

    // Ten items were given for eight columns; the last two are dropped.
    for (const auto value : v.s[5])
        EXPECT_EQ (value, 1.0f);

    EXPECT_EQ (v.getName(), "Default");
    EXPECT_EQ (v.t, (std::array<bool, 5> { true, true, true, true, true }));
}

TEST (VoiceCtl, SpreadsAreClampedToTheirRanges)
{
    const auto v = VoiceCtl::fromString ("r=2,150,60,-1");
    EXPECT_EQ (v.r, (std::array<float, 4> { 1.0f, 100.0f, 48.0f, 0.0f }));

    // A repeated key overrides the earlier one, and an overflowing number lands on the upper
    // limit, here 100.
    const auto partial = VoiceCtl::fromString ("r= 0.5;r=0.25,1e999");
    EXPECT_EQ (partial.r, (std::array<float, 4> { 0.25f, 100.0f, 0.0f, 0.0f }));
}

TEST (VoiceCtl, ShortSwitchTextLeavesTheRestOn)
{
    const auto v = VoiceCtl::fromString ("t=10");
    EXPECT_EQ (v.t, (std::array<bool, 5> { true, false, true, true, true }));

    // Read character by character, with anything but 1 as off: 0, x, 1, a, 1 fill the five
    // switches and the sixth character is ignored.
    const auto longer = VoiceCtl::fromString ("t=0x1a10");
    EXPECT_EQ (longer.t, (std::array<bool, 5> { false, false, true, false, true }));
}

TEST (VoiceCtl, NameDecodingIsByteWiseAndLenient)
{
    struct Case
    {
        const char* text;
        const char* name;
    };

    // A plus sign becomes a space, and a broken or cut-off escape stays as literal text. Only the
    // first equals sign splits key from value, a key without one empties the name, and %00 ends
    // it.
    const Case cases[] = {
        { "name=A+b%41%zz%4", "A bA%zz%4" },
        { "name=%c3%A9t%C3%a9", "\xc3\xa9t\xc3\xa9" },
        { "name=caf\xc3\xa9", "caf\xc3\xa9" },
        { "name=x=y", "x=y" },
        { "name", "" },
        { "name=ab%00cd", "ab" },
        // Bytes that are not UTF-8 are dropped so the name stays valid.
        { "name=a%FFb%C3c%80d", "abcd" },
    };

    for (const auto& c : cases)
    {
        const auto v = VoiceCtl::fromString (juce::String::fromUTF8 (c.text));
        EXPECT_STREQ (v.name.data(), c.name) << c.text;
        EXPECT_TRUE (nameIsValidUtf8 (v)) << c.text;
    }
}

TEST (VoiceCtl, LongNamesAreCutAtACharacterBoundary)
{
    struct Case
    {
        const char* tail;   // appended to 45 ASCII letters
        size_t bytes;
    };

    const Case cases[] = {
        { "ab", 47 },                       // fits exactly
        { "abc", 47 },                      // plain cut
        { "a\xc3\xa9", 46 },                // 2-byte character would end at byte 48
        { "\xe2\x82\xac", 45 },             // 3-byte character would end at byte 48
        { "\xf0\x9f\x8e\xb9", 45 },         // 4-byte character would end at byte 49
        { "\xc3\xa9", 47 },                 // 2-byte character ending at byte 47 stays
    };

    for (const auto& c : cases)
    {
        const auto full = juce::String::repeatedString ("x", 45) + juce::String::fromUTF8 (c.tail);

        const auto set = [&full]
        {
            VoiceCtl v;
            v.setName (full);
            return v;
        }();

        // Parsing must cut exactly as setName does; the tails hold no plus or percent sign, so
        // they decode to themselves.
        const auto read = VoiceCtl::fromString ("name=" + full);

        for (const auto* v : { &set, &read })
        {
            EXPECT_EQ (nameBytes (*v), c.bytes) << c.tail;
            EXPECT_TRUE (nameIsValidUtf8 (*v)) << c.tail;
            EXPECT_TRUE (full.startsWith (v->getName())) << c.tail;
        }
    }
}

TEST (VoiceCtl, IsEmptyLooksOnlyAtOffsetsAndSpreads)
{
    VoiceCtl v;
    EXPECT_TRUE (v.isEmpty());

    // Switches and name don't count: with all offsets and spreads at zero they have nothing to act
    // on.
    v.t.fill (false);
    v.setName ("Anything");
    EXPECT_TRUE (v.isEmpty());

    struct Case
    {
        bool spread;
        float value;
        bool empty;
    };

    // An offset counts by magnitude above a threshold between 1e-6 and 2e-6, and NaN counts as
    // set. A spread counts only when positive, so -1 is still empty.
    const Case cases[] = {
        { false, 1.0e-6f, true },  { false, -1.0e-6f, true }, { false, 2.0e-6f, false },
        { false, -2.0e-6f, false }, { false, std::nanf (""), false }, { true, 1.0e-6f, true },
        { true, 2.0e-6f, false },  { true, -1.0f, true },
    };

    for (const auto& c : cases)
    {
        // The last spread and the last offset are used, so a scan that stops early would fail.
        VoiceCtl w;
        (c.spread ? w.r[3] : w.s[5][7]) = c.value;
        EXPECT_EQ (w.isEmpty(), c.empty) << (c.spread ? "r " : "s ") << c.value;
    }

    EXPECT_FALSE (VoiceCtl::fromString ("s2=0,0,0,0.0001").isEmpty());
}

TEST (VoiceCtl, GetNameIsSafeOnAnUnterminatedField)
{
    VoiceCtl v;
    // Overwrites the terminator as well; getName must still stop, giving the 47 bytes a name can
    // hold.
    v.name.fill ('z');
    EXPECT_EQ (v.getName(), juce::String::repeatedString ("z", 47));
}

} // namespace voiceCtlTest
