/*
 * Pins positions in the wavetable choice list, whose last entry follows the factory names.
 */
#include "engine/tables/WavetableNames.h"

#include <gtest/gtest.h>

namespace wavetableNamesTest
{

TEST (WavetableNames, ChoiceListIsTheCatalogueThenImported)
{
    const auto choices = wavetableChoiceNames();

    ASSERT_EQ (choices.size(), numFactoryWavetables + 1);
    EXPECT_EQ (choices[0], "Basic Shapes");
    EXPECT_EQ (choices[22], "Sine to Saw");
    EXPECT_EQ (choices[45], "Talk Box");
    EXPECT_EQ (choices[46], "Imported (WAV)");

    juce::StringArray unique (choices);
    // False makes the comparison case-sensitive, so only exact repeats are removed.
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), choices.size());
}

} // namespace wavetableNamesTest
