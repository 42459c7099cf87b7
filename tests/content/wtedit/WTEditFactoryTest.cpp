/*
 * Checks that a factory table is turned into 64 frames by running its catalogue generator at
 * evenly spaced positions.
 */
#include "content/wtedit/WTEditFactory.h"
#include "engine/tables/FactoryWavetables.h"

#include <gtest/gtest.h>

namespace wtEditFactoryTest
{

TEST (WTEditFactory, FramesAreTheGeneratorAtEvenPositions)
{
    const auto& catalogue = factoryWavetableCatalogue();

    struct Case { int index; size_t expected; };
    // Indices outside the catalogue are clamped to its nearest end: 99 gives the last entry and -1
    // the first.
    const Case cases[] = { { 99, catalogue.size() - 1 }, { -1, 0 }, { 7, 7 } };

    for (const auto& c : cases)
    {
        const auto frames = WTEdit::factoryFrames (c.index);
        ASSERT_EQ (frames.size(), 64u) << "index " << c.index;

        for (const int i : { 0, 21, 63 })
        {
            WTEdit::Frame expected (2048);
            // Dividing by 63 puts the last frame exactly at position 1.
            catalogue[c.expected].generate ((float) i / 63.0f, expected.data(), 2048);
            EXPECT_EQ (frames[(size_t) i], expected) << "index " << c.index << ", frame " << i;
        }
    }
}

} // namespace wtEditFactoryTest
