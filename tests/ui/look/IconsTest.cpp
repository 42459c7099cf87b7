/*
 * Paints icons into small probes and checks where pixels land and in which colour, without
 * comparing against stored pictures. Kinds are passed to drawIcon as plain ints, so numbers
 * outside the known range are tried too. The checks rest on boxes that must hold paint or stay
 * empty, which leaves the exact outlines free to change.
 */
#include "PaintProbe.h"

#include "ui/look/Icons.h"

#include <gtest/gtest.h>

namespace iconsTest
{

TEST (Icons, KnownKindsPaintOthersOnlySetTheColour)
{
    // -1 and 9 lie just outside the valid kinds 0 to 8: they must draw nothing, yet still set the
    // colour.
    for (int kind = -1; kind <= 9; ++kind)
    {
        PaintProbe probe (40, 40);
        probe.paint ([&] (juce::Graphics& g)
        {
            drawIcon (g, kind, { 4.0f, 4.0f, 32.0f, 32.0f }, juce::Colours::orange);
            g.fillRect (0, 0, 1, 1);   // paints in whatever colour drawIcon left set
        });
        // The box starts at (1, 1) to leave out the pixel filled on purpose, which would otherwise
        // count as part of the icon.
        EXPECT_EQ (probe.anyPainted ({ 1, 1, 39, 39 }), kind >= 0 && kind <= 8) << kind;
        EXPECT_EQ (probe.colourAt (0, 0).getARGB(), juce::Colours::orange.getARGB()) << kind;
        EXPECT_FALSE (probe.anyPainted ({ 37, 0, 3, 40 })) << kind;   // stays inside its square
    }
}

TEST (Icons, ZeroAreaLeavesOnlyTheTurnArrowheads)
{
    for (int kind = 0; kind <= 8; ++kind)
    {
        PaintProbe probe (40, 40);
        // With width 0 the shorter side is 0, so the icon's square collapses to the middle of the
        // rectangle, (20, 20).
        probe.paint ([&] (juce::Graphics& g) { drawIcon (g, kind, { 20.0f, 5.0f, 0.0f, 30.0f }, juce::Colours::white); });
        const auto turn = kind == 2 || kind == 3;
        EXPECT_EQ (probe.anyPainted(), turn) << kind;
        if (turn)
        {
            // The fixed-size head: 6 wide and 8 high around the collapsed point.
            EXPECT_TRUE (probe.anyPainted ({ 12, 14, 16, 12 })) << kind;
            // The four boxes from here on frame the one above, x 12 to 28 and y 14 to 26, so
            // nothing may be painted further out.
            EXPECT_FALSE (probe.anyPainted ({ 0, 0, 40, 14 })) << kind;
            EXPECT_FALSE (probe.anyPainted ({ 0, 26, 40, 14 })) << kind;
            EXPECT_FALSE (probe.anyPainted ({ 0, 0, 12, 40 })) << kind;
            EXPECT_FALSE (probe.anyPainted ({ 28, 0, 12, 40 })) << kind;
        }
    }
}

TEST (Icons, CentredInTheShorterSide)
{
    PaintProbe probe (100, 40);
    probe.paint ([] (juce::Graphics& g) { drawIcon (g, (int) IconKind::play, { 0.0f, 0.0f, 100.0f, 40.0f }, juce::Colours::white); });
    // The square has the shorter side, 40, and sits in the middle of 100, so it spans x 30 to 70.
    EXPECT_FALSE (probe.anyPainted ({ 0, 0, 30, 40 }));
    EXPECT_FALSE (probe.anyPainted ({ 70, 0, 30, 40 }));
    EXPECT_TRUE (probe.anyPainted ({ 30, 0, 40, 40 }));
}

TEST (Icons, GearHasAHole)
{
    PaintProbe probe (64, 64);
    probe.paint ([] (juce::Graphics& g)
    {
        // The blue ground tells a real hole from a filled centre, which would be white.
        g.fillAll (juce::Colours::blue);
        drawIcon (g, (int) IconKind::gear, { 0.0f, 0.0f, 64.0f, 64.0f }, juce::Colours::white);
    });
    EXPECT_EQ (probe.colourAt (32, 32).getARGB(), juce::Colours::blue.getARGB());   // centre shows through
    EXPECT_EQ (probe.colourAt (32, 32 - 12).getARGB(), juce::Colours::white.getARGB()); // the ring is solid
}

TEST (Icons, PreviousAndNextMirror)
{
    // Sums alpha over the left and right 20 columns and returns the difference: positive means
    // more paint on the left, and a symmetrical icon would come out near 0.
    const auto massLeftOfCentre = [] (int kind)
    {
        PaintProbe probe (40, 40);
        probe.paint ([&] (juce::Graphics& g) { drawIcon (g, kind, { 0.0f, 0.0f, 40.0f, 40.0f }, juce::Colours::white); });
        int left = 0, right = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                (x < 20 ? left : right) += probe.alphaAt (x, y);
        return left - right;
    };
    EXPECT_LT (massLeftOfCentre ((int) IconKind::previous), 0);   // wide end on the right
    EXPECT_GT (massLeftOfCentre ((int) IconKind::next), 0);
}

} // namespace iconsTest
