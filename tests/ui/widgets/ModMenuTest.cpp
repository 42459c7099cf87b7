/*
 * Checks the context menu of a modulatable control, both what it lists and what its choices do.
 * ModMenu::build() returns the menu together with handleResult(), and the tests pass item ids to
 * that function instead of showing the menu. Ids are a base plus an offset for sources and slots,
 * or a fixed id for the other actions. Effects are read back from the modulation matrix, the
 * parameter or the MIDI map. The later tests hold a built menu while the matrix or the target
 * component changes beneath it.
 */
#include "plugin/mod/ModMatrixState.h"
#include "plugin/settings/MidiMapState.h"
#include "ui/widgets/ModMenu.h"
#include "ui/widgets/WidgetTestSupport.h"
#include "support/SettingsAccess.h"

namespace modMenuTest
{

namespace
{
    struct ModMenuTest : WidgetFixture
    {
        // The target is a member, so it outlives the menus built here and their results are
        // carried out. A destIndex of -1 stands for no destination.
        ModMenu::Built build (int destIndex, const juce::String& paramId = "fltCutoff", const juce::String& title = {})
        {
            return ModMenu::build (*processor, &target, destIndex, title, paramId, nullptr, nullptr);
        }

        juce::Component target;
    };

    // Returns a copy of the submenu. A missing item, or one without a submenu, gives an empty
    // menu.
    juce::PopupMenu subMenu (const juce::PopupMenu& menu, const juce::String& text)
    {
        const auto* item = findItem (menu, text);
        return item != nullptr && item->subMenu != nullptr ? *item->subMenu : juce::PopupMenu();
    }
}

TEST_F (ModMenuTest, OneSlotTicksItsSourceAndOffersBypassAndRemove)
{
    addSlot (0, "fltCutoff", 0.3f);
    const auto built = build (dest ("fltCutoff"));

    juce::StringArray expected ({ "Mod Source", "Bypass Modulator", "Remove Modulator", "Remove All Modulators", "-",
                                  "Reset Control", "MIDI Learn" });
    // No title was passed, so the destination's own name heads the menu, as an item that cannot be
    // chosen.
    expected.insert (0, processor->modMatrix().destinations()[(size_t) dest ("fltCutoff")].name);
    EXPECT_EQ (menuTexts (built.menu), expected);
    EXPECT_FALSE (findItem (built.menu, processor->modMatrix().destinations()[(size_t) dest ("fltCutoff")].name)->isEnabled);

    const auto lfos = subMenu (subMenu (built.menu, "Mod Source"), "LFOs");
    EXPECT_TRUE (findItem (lfos, "LFO 1")->isTicked);
    EXPECT_FALSE (findItem (lfos, "LFO 2")->isTicked);

    const auto* bypass = findItem (built.menu, "Bypass Modulator");
    EXPECT_TRUE (bypass->isEnabled);
    EXPECT_FALSE (bypass->isTicked);
    EXPECT_TRUE (findItem (built.menu, "Remove Modulator")->isEnabled);
    EXPECT_TRUE (findItem (built.menu, "Remove All Modulators")->isEnabled);

    // One built menu serves three results in a row. The bypass keeps the slot and its amount of
    // 0.3, so the connection can be switched back on unchanged.
    built.handleResult (ModMenu::bypassBase);
    ASSERT_EQ (processor->modMatrix().slots().size(), 1u);
    EXPECT_TRUE (processor->modMatrix().slots()[0].bypass);
    EXPECT_FLOAT_EQ (processor->modMatrix().slots()[0].amount, 0.3f);

    // Choosing the ticked source disconnects it; choosing another connects it at half depth.
    built.handleResult (ModMenu::sourceBase + 0);
    EXPECT_TRUE (processor->modMatrix().slots().empty());
    // The offset is the source number itself: sourceBase + 34 connects source 34.
    built.handleResult (ModMenu::sourceBase + 34);
    ASSERT_EQ (processor->modMatrix().slots().size(), 1u);
    EXPECT_EQ (processor->modMatrix().slots()[0].source, 34);
    EXPECT_FLOAT_EQ (processor->modMatrix().slots()[0].amount, 0.5f);
}

TEST_F (ModMenuTest, TwoSlotsGetSubMenusNamedWithTheirAmounts)
{
    addSlot (0, "fltCutoff", 0.3f);
    addSlot (16, "fltCutoff", -0.5f);
    addSlot (2, "fltReso", 0.4f);
    const auto built = build (dest ("fltCutoff"));

    // Only the two fltCutoff slots are listed, in matrix order. The amount is shown as a signed
    // percentage: -0.5 becomes -50%.
    const juce::StringArray expected ({ "LFO 1  (30%)", "Env 2  (-50%)" });
    EXPECT_EQ (menuTexts (subMenu (built.menu, "Bypass Modulator")), expected);
    EXPECT_EQ (menuTexts (subMenu (built.menu, "Remove Modulator")), expected);

    // Offset 1 is the second entry, Env 2 (source 16). The slots that stay keep their order.
    built.handleResult (ModMenu::removeBase + 1);
    ASSERT_EQ (processor->modMatrix().slots().size(), 2u);
    EXPECT_EQ (processor->modMatrix().slots()[0].source, 0);
    EXPECT_EQ (processor->modMatrix().slots()[1].source, 2);

    addSlot (16, "fltCutoff", -0.5f);
    // The matrix now holds sources 0, 2 and 16, with the fltReso slot between the two to remove.
    // Removing all must skip it, though indices shift as slots go.
    build (dest ("fltCutoff")).handleResult (ModMenu::removeAllId);
    ASSERT_EQ (processor->modMatrix().slots().size(), 1u);
    EXPECT_EQ (processor->modMatrix().slots()[0].source, 2);
}

TEST_F (ModMenuTest, WithoutModulationTheSlotItemsAreDisabled)
{
    const auto built = build (dest ("fltCutoff"));
    // The items stay in the menu and are only disabled, hence the separate checks for presence and
    // for state.
    for (const auto* text : { "Bypass Modulator", "Remove Modulator", "Remove All Modulators" })
    {
        const auto* item = findItem (built.menu, text);
        ASSERT_NE (item, nullptr) << text;
        EXPECT_FALSE (item->isEnabled) << text;
    }
}

TEST_F (ModMenuTest, WithoutDestinationOnlyTitleExtrasAndParameterItems)
{
    int extraResult = 0;
    // The first callback adds items after the title, and the second receives results that are not
    // the menu's own, here id 5.
    const auto built = ModMenu::build (
        *processor, &target, -1, "Hook", "fltCutoff", [] (juce::PopupMenu& m) { m.addItem (5, "Extra"); },
        [&extraResult] (int r) { extraResult = r; });

    EXPECT_EQ (menuTexts (built.menu), juce::StringArray ({ "Hook", "Extra", "-", "Reset Control", "MIDI Learn" }));

    built.handleResult (5);
    EXPECT_EQ (extraResult, 5);
    EXPECT_TRUE (processor->modMatrix().slots().empty());

    // With no destination, title, extra items or parameter there is nothing to list, not even a
    // separator.
    const auto bare = build (-1, {});
    EXPECT_EQ (bare.menu.getNumItems(), 0);
}

TEST_F (ModMenuTest, ResetAndMidiLearnAndClearingAController)
{
    // Moves the parameter off its default first, or the reset would have nothing to prove. Both
    // values compared below are normalised, 0 to 1.
    setParameter ("fltCutoff", 200.0f);
    auto* cutoff = processor->apvts.getParameter ("fltCutoff");
    build (dest ("fltCutoff")).handleResult (ModMenu::resetId);
    EXPECT_FLOAT_EQ (cutoff->getValue(), cutoff->getDefaultValue());

    build (dest ("fltCutoff")).handleResult (ModMenu::learnId);
    EXPECT_EQ (processor->getMidiMapState().getLearnTargetId(), "fltCutoff");

    const auto learning = build (dest ("fltCutoff"));
    EXPECT_NE (findItem (learning.menu, "Cancel MIDI Learn"), nullptr);
    EXPECT_EQ (findItem (learning.menu, "MIDI Learn"), nullptr);

    // MIDI Learn on another control moves the target there; Cancel clears it.
    build (dest ("fltReso"), "fltReso").handleResult (ModMenu::learnId);
    EXPECT_EQ (processor->getMidiMapState().getLearnTargetId(), "fltReso");
    // The same id starts and cancels learning: chosen for the parameter that is already the
    // target, it clears the target, and an empty id means none.
    build (dest ("fltReso"), "fltReso").handleResult (ModMenu::learnId);
    EXPECT_EQ (processor->getMidiMapState().getLearnTargetId(), "");

    // A controller's entry holds the parameter's position in getParameters(). Writing it directly
    // maps CC 7 without sending any MIDI. The position must be found, since -1 marks a controller
    // without a target.
    const auto index = processor->getMidiMapState().getParameters().indexOf (dynamic_cast<juce::RangedAudioParameter*> (cutoff));
    ASSERT_GE (index, 0);
    MidiMapStateAccess::entry (processor->getMidiMapState(), 7).store (index);
    const auto mapped = build (dest ("fltCutoff"));
    const auto* clear = findItem (mapped.menu, "Clear MIDI CC 7");
    ASSERT_NE (clear, nullptr);
    EXPECT_EQ (clear->itemID, ModMenu::clearCcId);

    mapped.handleResult (ModMenu::clearCcId);
    // The mapping must be gone in both directions, from controller to parameter and from parameter
    // to controller.
    EXPECT_EQ (processor->getMidiMapState().getControllerTarget (7), -1);
    EXPECT_EQ (processor->getMidiMapState().getMidiCcForParameter ("fltCutoff"), -1);
    EXPECT_TRUE (processor->apvts.state.hasProperty ("glbMidiMap"));
}

TEST_F (ModMenuTest, StaleSlotsAreLeftAlone)
{
    addSlot (0, "fltCutoff", 0.3f);
    const auto open = build (dest ("fltCutoff"));

    // A preset load replaces the list while the menu is open: index 0 now holds another
    // connection to the same parameter.
    processor->modMatrix().removeSlot (0);
    addSlot (5, "fltCutoff", 0.7f);

    // The new slot has the same index and destination as the old one and differs in source and
    // amount. A handler that went by index or destination alone would change it.
    open.handleResult (ModMenu::removeBase);
    open.handleResult (ModMenu::bypassBase);
    open.handleResult (ModMenu::removeAllId);
    ASSERT_EQ (processor->modMatrix().slots().size(), 1u);
    EXPECT_EQ (processor->modMatrix().slots()[0].source, 5);
    EXPECT_FALSE (processor->modMatrix().slots()[0].bypass);
}

TEST_F (ModMenuTest, ResultsAfterTheTargetWentAwayAreIgnored)
{
    auto gone = std::make_unique<juce::Component>();
    const auto built = ModMenu::build (*processor, gone.get(), dest ("fltCutoff"), {}, "fltCutoff", nullptr, nullptr);
    // The menu's result can arrive after its control was deleted, so the handler must notice that
    // the target is gone. Otherwise this choice would connect source 3.
    gone.reset();
    built.handleResult (ModMenu::sourceBase + 3);
    EXPECT_TRUE (processor->modMatrix().slots().empty());
}

} // namespace modMenuTest
