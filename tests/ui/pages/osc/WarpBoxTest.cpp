/*
 * Checks how a warp box orders, steps through, ticks and applies the warp modes of one oscillator
 * stage. Tests write parameters, then either inspect the menu as data without opening it, or pass
 * a result id straight to the handler that a real pick would reach. The reading order of the built
 * menu and the list used for stepping are compared with each other, so the two can't drift apart.
 * Results are read back from the processor's parameters.
 */
#include "ui/pages/osc/WarpBox.h"

#include "engine/tables/WarpModeNames.h"
#include "params/ParamIds.h"
#include "support/GuiTestSupport.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace warpBoxTest
{

namespace
{
struct WarpBoxTest : WidgetFixture
{
    int value (const juce::String& id) { return juce::roundToInt (getParameterValue (processor->apvts, id)); }

    /** The ticked path of the menu: top-level texts and the ticked item inside the ticked submenu. */
    static juce::StringArray ticked (const juce::PopupMenu& menu)
    {
        // Walks one level and recurses only into ticked entries, so a tick hidden under an
        // unticked family is missing from the result. The list is flat and doesn't tell a nested
        // tick from one beside it.
        juce::StringArray out;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (! item.isTicked)
                continue;
            out.add (item.text);
            if (item.subMenu != nullptr)
                out.addArray (ticked (*item.subMenu));
        }
        return out;
    }

    /** Mode ids in reading order, submenus included. */
    static std::vector<int> modeIds (const juce::PopupMenu& menu)
    {
        std::vector<int> ids;
        // The second argument makes the iterator enter submenus by itself, which gives the ids in
        // reading order.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            const auto id = it.getItem().itemID;
            // Menu ids are mode + 1, because JUCE returns 0 for a menu closed without a pick. The
            // range check drops section headers and the FM and swap entries.
            if (id >= 1 && id <= numWarpModes)
                ids.push_back (id - 1);
        }
        return ids;
    }
};
} // namespace

TEST_F (WarpBoxTest, OrdersAreTheMenusReadingOrderAndCoverEachModeOnce)
{
    for (const bool spectral : { false, true })
    {
        setParameter ("osc1Type", spectral ? 4.0f : 0.0f);
        // The oscillator index counts from 0 and the warp stage from 1, so this box edits
        // osc1Warp1.
        WarpBox box (*processor, 0, 1);
        const auto order = WarpBox::stepOrder (spectral);
        EXPECT_EQ (order.size(), spectral ? 78u : 62u);
        // A set drops duplicates, so equal sizes mean that no mode is listed twice.
        EXPECT_EQ (std::set<int> (order.begin(), order.end()).size(), order.size());
        EXPECT_EQ (modeIds (box.buildMenu()), order);
    }
}

TEST_F (WarpBoxTest, StepsInMenuOrder)
{
    struct Case { float type; int from, delta, expected; };
    // Expected values follow the menu order and not the numbers: 8 steps to 22. The ends wrap, 63
    // up to 0 and 0 down to 63. A mode missing from the current order counts as its first entry,
    // so 3 on a spectral oscillator goes up to 65 and down to 63.
    const Case cases[] {
        { 0, 12, +1, 46 },  // legacy PD counts as the first PD mode
        { 0, 12, -1, 44 },
        { 0, 63, +1, 0 },
        { 0, 0, -1, 63 },
        { 0, 8, +1, 22 },
        { 4, 0, +1, 65 },
        { 4, 98, +1, 20 },
        { 4, 3, +1, 65 },   // a phase warp on a spectral oscillator steps from the first entry
        { 4, 3, -1, 63 },
        { 0, 70, +1, 1 },   // and a spectral warp on another kind
    };
    for (const auto& c : cases)
    {
        setParameter ("osc2Type", c.type);
        setParameter ("osc2Warp2Mode", (float) c.from);
        WarpBox box (*processor, 1, 2);
        WarpBox::step (box, c.delta);
        EXPECT_EQ (value ("osc2Warp2Mode"), c.expected) << c.type << " " << c.from << " " << c.delta;
    }
}

TEST_F (WarpBoxTest, MenuTicksTheFamilyOfTheCurrentMode)
{
    WarpBox box (*processor, 0, 1);
    // Set after the box was made: buildMenu() has to read the parameters at each call. Mode 12 has
    // no tick of its own and is shown as mode 45.
    setParameter ("osc1Warp1Mode", 12);
    const auto names = warpModeNames (0);
    EXPECT_EQ (ticked (box.buildMenu()), (juce::StringArray { "PD", names[45] }));

    setParameter ("osc1Warp1Mode", 40);
    setParameter ("osc1Warp1FM", 1);
    // The FM family carries two ticks, the mode and the FM type, which are held in separate
    // parameters.
    EXPECT_EQ (ticked (box.buildMenu()), (juce::StringArray { "FM", names[40], "Exp" }));

    setParameter ("osc1Warp1Mode", 2);
    EXPECT_EQ (ticked (box.buildMenu()), (juce::StringArray { "Alt Warp", names[2] }));

    setParameter ("osc1Type", 4);
    setParameter ("osc1Warp1Mode", 90);
    EXPECT_EQ (ticked (box.buildMenu()), (juce::StringArray { "Spectral", "Mask", names[90] }));
}

TEST_F (WarpBoxTest, MenuResultsSetModeFmOrSwap)
{
    WarpBox box (*processor, 2, 1);
    // The two stages get different modes, amounts and FM types, so that a swap which forgets one
    // of them is noticed.
    setParameter ("osc3Warp1Mode", 40);
    setParameter ("osc3Warp1Amt", 0.25f);
    setParameter ("osc3Warp2Mode", 5);
    setParameter ("osc3Warp2Amt", 0.75f);
    setParameter ("osc3Warp2FM", 1);

    box.applyMenuResult (WarpBox::fmItemId + 2);   // "Linear"
    EXPECT_EQ (value ("osc3Warp1FM"), 2);
    EXPECT_EQ (value ("osc3Warp1Mode"), 40);

    // 0 is a dismissed menu and 1500 belongs to no entry; both must leave the mode alone.
    box.applyMenuResult (0);
    box.applyMenuResult (1500);
    EXPECT_EQ (value ("osc3Warp1Mode"), 40);

    // The swap exchanges three parameters per stage: modes 40 and 5, amounts 0.25 and 0.75, and FM
    // types 2 and 1.
    box.applyMenuResult (WarpBox::swapItemId);
    EXPECT_EQ (value ("osc3Warp1Mode"), 5);
    EXPECT_EQ (value ("osc3Warp2Mode"), 40);
    EXPECT_FLOAT_EQ (getParameterValue (processor->apvts, "osc3Warp1Amt"), 0.75f);
    EXPECT_FLOAT_EQ (getParameterValue (processor->apvts, "osc3Warp2Amt"), 0.25f);
    EXPECT_EQ (value ("osc3Warp1FM"), 1);
    EXPECT_EQ (value ("osc3Warp2FM"), 2);

    // Id 32 stands for mode 31, one less than the id.
    box.applyMenuResult (31 + 1);
    EXPECT_EQ (value ("osc3Warp1Mode"), 31);
}

} // namespace warpBoxTest
