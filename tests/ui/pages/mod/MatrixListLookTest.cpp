// Paints the matrix list in every theme, empty and with five slots (one on the second delay of
// bus 1, one bypassed, one with an aux source), and keeps the pictures in the temp folder
// (tavrin-matrix-shots/*.png) for looking at.

#include "plugin/racks/FxRackState.h"
#include "ui/pages/mod/MatrixList.h"

#include "plugin/mod/ModMatrixState.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/pages/mod/MatrixTestSupport.h"

namespace matrixListLookTest
{

using MatrixListLook = MatrixFixture;

TEST_F (MatrixListLook, EveryThemeEmptyAndWithFiveSlots)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tavrin-matrix-shots");
    // Each call returns the new unit's instance number, 0 and then 1. The second delay has to be
    // there before the rows are built, because row 1 is later pointed at its mix.
    ASSERT_EQ (processor().fxRackState().addFxUnit (1, 7, -1, 0).instance, 0);
    ASSERT_EQ (processor().fxRackState().addFxUnit (1, 7, -1, 0).instance, 1);

    for (int theme = 0; theme < 4; ++theme)
    {
        ScopedTheme scoped (theme);
        // The processor is shared by the suite, so slots from the previous theme's pass have to go
        // before the empty picture is taken.
        processor().modMatrix().replaceSlotsQuietly ({});
        processor().modMatrix().publish();
        deliverChange();

        // Declared before the list, so it is destroyed after the component that points at it.
        TavrinLookAndFeel lf;
        MatrixList list (processor());
        list.setLookAndFeel (&lf);
        list.setBounds (0, 0, 792, 300);

        const auto empty = GuiTest::paintToImage (list);
        GuiTest::savePng (empty, folder.getChildFile ("empty-t" + juce::String (theme) + ".png"));

        for (int i = 0; i < 5; ++i)
            list.addSlot();
        // The rows follow the slots at the poll, so it has to run before the rows are counted.
        deliverChange();
        ASSERT_EQ (list.rows.size(), 5);

        // Copies the slot, changes the copy and writes it back whole, so fields the change leaves
        // alone keep the values addSlot gave them.
        auto edit = [&] (int row, auto&& change)
        {
            auto s = processor().modMatrix().slots()[(size_t) row];
            change (s);
            processor().modMatrix().setSlot (row, s);
        };
        edit (1, [&] (Mod::Slot& s) { s.dest = dest ("fb1x1DlyMix"); s.amount = 0.45f; s.source = 15; });
        edit (2, [] (Mod::Slot& s) { s.bypass = true; s.bipolar = true; });
        edit (3, [] (Mod::Slot& s) { s.aux = 34; s.auxInv = true; s.auxCurve = 0.6f; s.curve = -0.5f; s.amount = -0.4f; });
        processor().modMatrix().publish();
        deliverChange();

        const auto full = GuiTest::paintToImage (list);
        GuiTest::savePng (full, folder.getChildFile ("five-t" + juce::String (theme) + ".png"));
        // The area spans y 70 to 220, inside the part where the five 34 px rows lie from y 60, so
        // the column heads do not count as a difference.
        EXPECT_TRUE (differIn (empty, full, { 20, 70, 700, 150 }));
        EXPECT_EQ (list.rows[1]->destBox.getText(), "Bus 1: Delay 2 Mix");
        list.setLookAndFeel (nullptr);
    }
}

} // namespace matrixListLookTest
