/*
 * Checks the arithmetic of dragging a modulation amount, its text, and references to slots of the
 * matrix. A reference holds a slot's index and a copy of the slot; writing or removing through it
 * works only while that index still holds the same connection.
 */
#include "plugin/mod/ModMatrixState.h"
#include "ui/widgets/SlotRef.h"
#include "ui/widgets/WidgetTestSupport.h"

namespace slotRefTest
{

TEST (SlotRef, DraggingAnAmount)
{
    struct Case { float atPress; float dx; bool fine; float expected; };
    // 150 pixels make 1.0, and fine dragging is four times slower. The result is rounded to
    // hundredths and held within -1..1: 0.5 - 100 / 150 = -0.167 gives -0.17, and 2 fine pixels,
    // 0.0033, give 0.
    const Case cases[] = {
        { 0.0f, 150.0f, false, 1.0f },  { 0.0f, 300.0f, false, 1.0f },  { 0.0f, 150.0f, true, 0.25f },
        { 0.5f, -100.0f, false, -0.17f }, { 0.0f, -400.0f, false, -1.0f }, { 0.3f, 0.4f, false, 0.3f },
        { 0.0f, 1.0f, false, 0.01f },   { 0.0f, 2.0f, true, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (dragModAmount (c.atPress, c.dx, c.fine), c.expected) << c.atPress << " " << c.dx << " " << c.fine;

    EXPECT_EQ (modAmountText (0, 0.3f), "LFO 1 30%");
    EXPECT_EQ (modAmountText (16, -0.5f), "Env 2 -50%");
}

using SlotRefWrite = WidgetFixture;

TEST_F (SlotRefWrite, CollectsAndWritesOnlyCurrentSlots)
{
    addSlot (0, "fltCutoff", 0.3f);
    addSlot (1, "fltReso", 0.2f);
    addSlot (2, "fltCutoff", 0.1f);

    auto refs = collectModulations (*processor, dest ("fltCutoff"));
    ASSERT_EQ (refs.size(), 2u);
    // The index counts in the whole matrix, not among the matches: slot 1 has another destination
    // and is skipped.
    EXPECT_EQ (refs[1].slotIndex, 2);
    EXPECT_TRUE (collectModulations (*processor, -1).empty());

    refs[1].slot.amount = -0.4f;
    EXPECT_TRUE (writeModSlot (*processor, refs[1]));
    EXPECT_FLOAT_EQ (processor->modMatrix().slots()[2].amount, -0.4f);
    EXPECT_DOUBLE_EQ ((double) processor->apvts.state.getChildWithName ("MODS").getChild (2).getProperty ("amount"), -0.4f);

    auto stale = refs[1];
    stale.slotIndex = 5;
    EXPECT_FALSE (writeModSlot (*processor, stale));

    // Index 0 now names another connection: nothing is written or removed there.
    processor->modMatrix().removeSlot (0);
    EXPECT_FALSE (writeModSlot (*processor, refs[0]));
    EXPECT_FALSE (removeModSlotRef (*processor, refs[0]));
    EXPECT_EQ (processor->modMatrix().slots().size(), 2u);
    EXPECT_EQ (processor->modMatrix().slots()[0].source, 1);
}

} // namespace slotRefTest
