/*
 * Checks the text form of key and velocity zones in both directions: typed text to an ordered pair
 * of values, and a note number to its name. Note names count from C-2 as 0, so a note is (octave +
 * 2) * 12 plus its semitone; C#2 gives 4 * 12 + 1 = 49.
 */
#include "ui/pages/oscmap/KeyMapText.h"

#include <gtest/gtest.h>

namespace keyMapTextTest
{

TEST (KeyMapText, ParsesTypedZones)
{
    using Range = std::optional<std::pair<int, int>>;
    struct Case { const char* text; bool velocity; Range expected; };
    // Ends given in the wrong order are swapped. A plain number too large is clamped, but an
    // octave too large for its type fails. C9 would be 132 and becomes 127; velocities start at 1,
    // so 0 becomes 1.
    const Case cases[] {
        { "C3", false, std::pair (60, 60) },
        { "G8 - C-2", false, std::pair (0, 127) },
        { "c#2 \xe2\x80\x93 72", false, std::pair (49, 72) },
        { "C-1-C3", false, std::pair (12, 60) },
        { "Eb3", false, std::pair (63, 63) },
        { " 40-30 ", false, std::pair (30, 40) },
        { "C9", false, std::pair (127, 127) },             // clamped to the axis
        { "99999999999999", false, std::pair (127, 127) },
        { "100", true, std::pair (100, 100) },
        { "0", true, std::pair (1, 1) },
        { "C3", true, std::nullopt },                      // no note names for velocities
        { "", false, std::nullopt },
        { "H3", false, std::nullopt },
        { "C3-", false, std::nullopt },
        // An octave is an optional "-" and digits; a value that does not fit fails.
        { "C--3", false, std::nullopt },
        { "C1-2", false, std::pair (2, 36) },              // splits after "C1": "2" is a number
        { "C3x", false, std::nullopt },
        { "C-", false, std::nullopt },
        { "C99999999999", false, std::nullopt },
        { "C-99999999999", false, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (KeyMapText::parseRange (juce::String::fromUTF8 (c.text), c.velocity), c.expected)
            << c.text << (c.velocity ? " (VEL)" : "");
}

TEST (KeyMapText, NamesNotes)
{
    EXPECT_EQ (KeyMapText::noteName (0), "C-2");
    EXPECT_EQ (KeyMapText::noteName (60), "C3");
    EXPECT_EQ (KeyMapText::noteName (61), "C#3");
    EXPECT_EQ (KeyMapText::noteName (127), "G8");
    // The round trip covers names with a negative octave, where the "-" must not be taken for the
    // range separator.
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ (KeyMapText::parseRange (KeyMapText::noteName (n), false), std::pair (n, n)) << n;
}

} // namespace keyMapTextTest
