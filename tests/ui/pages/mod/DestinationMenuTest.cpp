/*
 * Checks the menu from which a modulation destination is picked: its order, its submenus for
 * envelopes, racks and the Lab, and the ids its items carry. Each test sets up the processor,
 * builds the menu for a present destination or for -1, meaning none, and then looks up submenus by
 * their path of titles. An item's id is the destination's index plus one, which lets tests go from
 * a parameter's name to its item.
 */
#include "plugin/racks/FxRackState.h"
#include "ui/pages/mod/DestinationMenu.h"

#include "plugin/mod/ModMatrixState.h"
#include "plugin/params/DestinationNames.h"
#include "ui/pages/mod/MatrixTestSupport.h"

namespace destinationMenuTest
{

namespace
{
    struct DestinationMenuTest : MatrixFixture
    {
        // The returned menu belongs to the combo box held in this fixture. Another call replaces
        // that box, so a reference from an earlier call must not be used after it.
        const juce::PopupMenu& build (int present)
        {
            box = std::make_unique<juce::ComboBox>();
            buildDestinationMenu (*box, processor(), present);
            return *box->getRootMenu();
        }

        std::unique_ptr<juce::ComboBox> box;
    };
}

TEST_F (DestinationMenuTest, TopLevelOrder)
{
    const auto& menu = build (-1);
    const juce::StringArray expected { "OSC A", "OSC B", "OSC C", "Noise OSC", "SUB OSC", "-", "Filter 1", "Filter 2",
                                       "Global Filter & Amp", "-", "Envelopes", "LFOs", "Macros" };
    const auto texts = topTexts (menu);
    // Fatal on purpose: the loop below indexes the texts by the expected count.
    ASSERT_GE (texts.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (texts[i], expected[i]) << i;
    // Then the Lab when its branches exist, the rest, the three racks and the voice groups.
    const auto rest = texts.joinIntoString ("|");
    EXPECT_TRUE (rest.contains ("Mixer / Ring / FM|-|FX Main|FX Bus 1|FX Bus 2|-|Voice / Sequencer|Arpeggiator")) << rest;
}

TEST_F (DestinationMenuTest, EnvelopesFollowTheCountAndKeepThePresentOne)
{
    processor().setEnvelopeCount (4);
    EXPECT_EQ (topTexts (*subMenuAt (build (-1), { "Envelopes" })), (juce::StringArray { "Env 1", "Env 2", "Env 3", "Env 4" }));

    // Envelope 6 lies beyond the count of 4 but is the present destination, so it stays on offer,
    // while envelope 5 is left out.
    const auto env6 = dest ("env6A");
    const auto& menu = build (env6);
    EXPECT_EQ (topTexts (*subMenuAt (menu, { "Envelopes" })),
               (juce::StringArray { "Env 1", "Env 2", "Env 3", "Env 4", "Env 6" }));
    const auto* env6Menu = subMenuAt (menu, { "Envelopes", "Env 6" });
    ASSERT_NE (env6Menu, nullptr);
    EXPECT_GE (topTexts (*env6Menu).size(), 1);

    const auto amp = topTexts (*subMenuAt (menu, { "Envelopes", "Env 1" }));
    EXPECT_TRUE (amp.contains ("(Amp) Attack")) << amp.joinIntoString (", ");

    const auto* item = itemWithId (menu, env6 + 1);
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->text, "Attack");
}

TEST_F (DestinationMenuTest, RacksListTheirEffectsInOrder)
{
    // Main rack: a splitter with a delay in its high band, then a reverb; bus 1: two delays;
    // bus 2 stays empty.
    ASSERT_EQ (processor().fxRackState().addFxUnit (0, 13, -1, 0).type, 13);
    ASSERT_EQ (processor().fxRackState().addFxUnit (0, 8, -1, 0).type, 8);
    // Added last, but into the splitter's second lane, so the menu lists it ahead of the reverb.
    ASSERT_EQ (processor().fxRackState().addFxUnit (0, 7, 0, 1).type, 7);
    ASSERT_EQ (processor().fxRackState().addFxUnit (1, 7, -1, 0).instance, 0);
    ASSERT_EQ (processor().fxRackState().addFxUnit (1, 7, -1, 0).instance, 1);

    const auto& menu = build (-1);
    EXPECT_EQ (topTexts (*subMenuAt (menu, { "FX Main" })), (juce::StringArray { "Splitter L/H", "Delay", "Reverb" }));
    EXPECT_EQ (topTexts (*subMenuAt (menu, { "FX Bus 1" })), (juce::StringArray { "Delay", "Delay 2" }));
    EXPECT_EQ (topTexts (*subMenuAt (menu, { "FX Bus 2" })), (juce::StringArray { "[(no effects in this rack)]" }));

    const auto mix = topTexts (*subMenuAt (menu, { "FX Bus 1", "Delay 2" }));
    EXPECT_TRUE (mix.contains ("Mix")) << mix.joinIntoString (", ");
    // Instances count from 0 in parameter names and from 1 in titles: x1 here is the "Delay 2"
    // above.
    EXPECT_EQ (itemWithId (menu, dest ("fb1x1DlyMix") + 1)->text, "Mix");
}

TEST_F (DestinationMenuTest, ARemovedEffectsDestinationStaysAtTheEndOfItsRack)
{
    ASSERT_EQ (processor().fxRackState().addFxUnit (2, 8, -1, 0).type, 8);
    // The rack holds only a reverb, yet the present destination belongs to its third delay. The
    // entry is added to that rack alone, so the main rack still shows its placeholder.
    const auto& menu = build (dest ("fb2x2DlyMix"));
    EXPECT_EQ (topTexts (*subMenuAt (menu, { "FX Bus 2" })), (juce::StringArray { "Reverb", "Delay 3" }));
    EXPECT_EQ (topTexts (*subMenuAt (menu, { "FX Main" })), (juce::StringArray { "[(no effects in this rack)]" }));
}

TEST_F (DestinationMenuTest, LabBranchesTickThePresentDestination)
{
    // A negative index means the destination is not there, and the test is skipped rather than
    // failed.
    const auto x = processor().modMatrix().findDestination ("labBr1X");
    if (x < 0)
        GTEST_SKIP() << "no Lab destinations in this build";
    const auto& menu = build (x);
    const auto* branch = subMenuAt (menu, { "Tavrin Lab", "Branch 1" });
    ASSERT_NE (branch, nullptr);
    const auto* item = itemWithId (*branch, x + 1);
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->text, "X  (left / right)");
    EXPECT_TRUE (item->isTicked);
}

TEST_F (DestinationMenuTest, EveryItemIdNamesItsDestination)
{
    const auto& menu = build (-1);
    int items = 0;
    // The second argument makes the iterator enter submenus, so items at every depth are visited.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr || item.isSeparator || item.itemID <= 0)
            continue;
        ++items;
        // With ids one above the index, the highest valid id equals the number of destinations.
        ASSERT_LE (item.itemID, (int) processor().modMatrix().destinations().size());
    }
    // Guards against a nearly empty menu, for which the loop would pass without checking much.
    EXPECT_GT (items, 300);
}

} // namespace destinationMenuTest
