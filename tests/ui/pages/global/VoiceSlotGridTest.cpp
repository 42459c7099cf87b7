/*
 * Edits a grid of eight voice slots with synthetic mouse events and menu results, then reads the
 * outcome back from the processor's engine settings instead of from the grid. The Grid helper
 * fixes the size and the lane and counts the onChange calls, so a test can tell a stored value
 * from a callback. Pixel positions come from yForValue and slotX, which ties the presses to the
 * same geometry that painting uses.
 */
#include "plugin/settings/EngineSettings.h"
#include "ui/pages/global/VoiceSlotGrid.h"

#include "engine/voice/VoiceCtl.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace voiceSlotGridTest
{

namespace
{
    struct Grid
    {
        // Width 402 holds eight slots of 50 px with 1 px left on each side, which slotX relies on.
        // Lane 1 is the default, so a test can see that lane 0 stays untouched.
        explicit Grid (int height = 200, int laneIndex = 1)
        {
            grid.setSize (402, height);
            grid.lane = laneIndex;
            grid.onChange = [this] { ++changes; };
        }

        // Each call reads the settings anew into current and returns a reference to it. A row
        // needed for a later comparison must be copied, as ramp is below.
        const std::array<float, 8>& row() { return current = processor.getEngineSettings().getVoiceControl().s[(size_t) grid.lane]; }

        void press (juce::Point<float> at) { grid.mouseDown (GuiTest::mouse (grid, at, at)); }

        /** The x at the middle of slot i. */
        float slotX (int i) const { return 1.0f + ((float) i + 0.5f) * 50.0f; }

        TavrinAudioProcessor processor;
        VoiceSlotGrid grid { processor };
        std::array<float, 8> current {};
        int changes = 0;
    };
}

// At height 200 the zero line lies at 111 and full scale is 85 px, so +1 is at 26 and -1 at 196; a
// press at 199 is held to -1. An offset of 0.029 snaps to 0 while 0.05 is kept, and 0.4242 below
// the line stores -0.42.
TEST (VoiceSlotGrid, PressesNearTheZeroLineStoreZeroAndTheTopStoresOne)
{
    Grid g;
    const auto zeroY = g.grid.yForValue (0.0f);
    EXPECT_FLOAT_EQ (zeroY, 23.0f + 88.0f);

    struct Case { float y; float expected; };
    const Case cases[] {
        { zeroY, 0.0f },
        { zeroY - 0.029f * 85.0f, 0.0f },       // within 3 % of full scale
        { zeroY - 0.05f * 85.0f, 0.05f },
        { 26.0f, 1.0f },                        // 3 px below the header
        { 5.0f, 1.0f },                         // the header row acts as the top
        { 199.0f, -1.0f },
        { zeroY + 0.4242f * 85.0f, -0.42f },    // rounded to 0.01
    };
    for (const auto& c : cases)
    {
        g.press ({ g.slotX (3), c.y });
        EXPECT_NEAR (g.row()[3], c.expected, 1.0e-4f) << "y " << c.y;
    }
    EXPECT_EQ (g.changes, (int) std::size (cases));
}

// A single drag event jumps from slot 0 at x 26 to slot 7 at x 376, as when the mouse outruns its
// events. The six slots in between must get the value too.
TEST (VoiceSlotGrid, AFastDragFillsEverySlotItPassed)
{
    Grid g;
    const auto y = g.grid.yForValue (0.6f);
    const juce::Point<float> from (g.slotX (0), y), to (g.slotX (7), y);
    g.grid.mouseDown (GuiTest::mouse (g.grid, from, from));
    g.grid.mouseDrag (GuiTest::mouse (g.grid, to, from));
    for (const auto v : g.row())
        EXPECT_NEAR (v, 0.6f, 1.0e-4f);
    EXPECT_EQ (g.grid.lastSlot, 7);

    // Only the chosen lane changed.
    const auto settings = g.processor.getEngineSettings().getVoiceControl();
    for (const auto v : settings.s[0])
        EXPECT_EQ (v, 0.0f);
}

TEST (VoiceSlotGrid, MenuPatternsAndTheirDrawnValues)
{
    Grid g;
    g.grid.applyMenuResult (VoiceSlotGrid::alternate, 1);
    const std::array<float, 8> alternate { -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f };
    EXPECT_EQ (g.row(), alternate);

    // The ramp is stored as 2i/7 - 1 without the rounding to 0.01 that a press gets: slot 1 holds
    // -0.7143 and is drawn as -71.
    g.grid.applyMenuResult (VoiceSlotGrid::rampUp, 1);
    const char* const drawn[] { "-100", "-71", "-43", "-14", "14", "43", "71", "100" };
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_NEAR (g.row()[i], 2.0f * (float) i / 7.0f - 1.0f, 1.0e-4f);
        EXPECT_EQ (VoiceSlotGrid::valueText (g.row()[i]), drawn[i]);
    }

    const auto ramp = g.row();
    g.grid.applyMenuResult (VoiceSlotGrid::invert, 1);
    EXPECT_NEAR (g.row()[0], 1.0f, 1.0e-4f);
    g.grid.applyMenuResult (VoiceSlotGrid::invert, 1);
    EXPECT_EQ (g.row(), ramp);

    g.grid.applyMenuResult (VoiceSlotGrid::rampDown, 1);
    EXPECT_NEAR (g.row()[0], 1.0f, 1.0e-4f);
    EXPECT_NEAR (g.row()[7], -1.0f, 1.0e-4f);

    // Whatever the seed, the values stay within -1 to 1 and are whole hundredths, like those of a
    // press.
    for (const juce::int64 seed : { 1, 77, 123456789 })
    {
        g.grid.applyMenuResult (VoiceSlotGrid::randomize, seed);
        for (const auto v : g.row())
        {
            EXPECT_LE (std::abs (v), 1.0f);
            EXPECT_NEAR (v * 100.0f, std::round (v * 100.0f), 1.0e-3f);
        }
    }

    g.grid.applyMenuResult (VoiceSlotGrid::resetRow, 1);
    EXPECT_EQ (g.row(), (std::array<float, 8> {}));

    // A JUCE pop-up menu gives 0 when it is dismissed, so that result must not count as an edit.
    const auto before = g.changes;
    g.grid.applyMenuResult (0, 1);
    EXPECT_EQ (g.changes, before);
}

// Every row starts at 0.3, while the r amounts, one t switch and the name are set as well. A reset
// that swapped the whole settings object for a default one would lose them and fail.
TEST (VoiceSlotGrid, ResetEveryRowKeepsRandomAmountsSwitchesAndName)
{
    Grid g;
    auto settings = g.processor.getEngineSettings().getVoiceControl();
    for (auto& row : settings.s)
        row.fill (0.3f);
    settings.r = { 0.25f, 12.3f, 5.0f, 0.5f };
    settings.t[2] = false;
    settings.setName ("Spread");
    g.processor.getEngineSettings().setVoiceControl (settings);

    g.grid.applyMenuResult (VoiceSlotGrid::resetAll, 1);
    const auto after = g.processor.getEngineSettings().getVoiceControl();
    for (const auto& row : after.s)
        EXPECT_EQ (row, (std::array<float, 8> {}));
    EXPECT_EQ (after.r, settings.r);
    EXPECT_EQ (after.t, settings.t);
    EXPECT_EQ (after.getName(), "Spread");
}

TEST (VoiceSlotGrid, EveryEditStoresAndCallsBackEvenWithoutAChange)
{
    Grid g;
    // With the property removed first, its presence afterwards proves that the double click wrote
    // the settings. A plain press at y 60 would store 0.6, so the 0 in slot 2 comes from the
    // double click.
    g.processor.apvts.state.removeProperty ("voiceCtl", nullptr);
    const juce::Point<float> at (g.slotX (2), 60.0f);
    g.grid.mouseDoubleClick (GuiTest::mouse (g.grid, at, at));
    EXPECT_EQ (g.changes, 1);
    EXPECT_TRUE (g.processor.apvts.state.hasProperty ("voiceCtl"));
    EXPECT_EQ (g.row()[2], 0.0f);

    // A right press opens the menu, never edits; a right drag does nothing.
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    g.grid.mouseDrag (GuiTest::mouse (g.grid, at, at, right));
    EXPECT_EQ (g.changes, 1);
}

// At the smallest heights the 23 px header and the 3 px margins leave no room for values, where
// dividing by the height of the scale could give infinity or NaN.
TEST (VoiceSlotGrid, StaysFiniteAtAnyHeight)
{
    for (int height = 0; height <= 40; ++height)
    {
        Grid g (height);
        for (const auto y : { -10.0f, 0.0f, 23.0f, 24.0f, 26.0f, 27.0f, 30.0f, 100.0f })
        {
            EXPECT_TRUE (std::isfinite (g.grid.valueAt (y))) << height;
            EXPECT_LE (std::abs (g.grid.valueAt (y)), 1.0f);
            g.press ({ g.slotX (4), y });
            EXPECT_TRUE (std::isfinite (g.row()[4]));
        }
        EXPECT_TRUE (std::isfinite (g.grid.yForValue (1.0f)));
        GuiTest::paintToImage (g.grid);
    }
}

TEST (VoiceSlotGrid, PaintsBarsFromTheZeroLineInTheValueColour)
{
    Grid g;
    g.grid.applyMenuResult (VoiceSlotGrid::rampUp, 1);
    const auto image = GuiTest::paintToImage (g.grid);

    const auto violetish = [] (juce::Colour c) { return c.getRed() > 90 && c.getBlue() > 120 && c.getGreen() < c.getBlue(); };
    // Slot 8 (value +1): the cap at the top of the value area; slot 1 (value -1): bar below the zero line.
    EXPECT_TRUE (violetish (image.getPixelAt ((int) g.slotX (7), (int) g.grid.yForValue (1.0f))));
    EXPECT_TRUE (violetish (image.getPixelAt ((int) g.slotX (0), (int) g.grid.yForValue (-1.0f))));
    // Above slot 1's zero line nothing is filled.
    EXPECT_FALSE (violetish (image.getPixelAt ((int) g.slotX (0), (int) g.grid.yForValue (0.5f))));
}

} // namespace voiceSlotGridTest
