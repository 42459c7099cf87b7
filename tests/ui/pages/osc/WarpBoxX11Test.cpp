// The warp box's real pop-up menu in an editor on screen: it opens under the box, lists the
// warp families as sections for the oscillator's kind, ticks the current one, and a pick in
// a section sets the warp mode. Run by the x11 test entry; skipped without a display.

#include "ui/pages/osc/WarpBox.h"

#include "engine/tables/WarpModeNames.h"
#include "support/GuiTestSupport.h"
#include "ui/EditorTestSupport.h"
#include "ui/widgets/EditorModSources.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace warpBoxX11Test
{

using GuiTest::menuItem;
using GuiTest::pump;

namespace
{
/** The texts of a shown menu window's items, separators left out, top to bottom. */
juce::StringArray itemTexts (juce::Component& menu)
{
    juce::StringArray texts;
    for (auto* child : menu.getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && ! handler->isIgnored())
            texts.add (handler->getTitle());
    return texts;
}

/** A shown desktop window other than `except` with an item titled `text`: an open submenu. */
juce::Component* windowWithItem (const juce::String& text, juce::Component* except)
{
    return GuiTest::waitFor ([&]
                             {
                                 return GuiTest::findOnDesktop ([&] (juce::Component& c)
                                                                { return &c != except && c.isShowing() && menuItem (c, text) != nullptr; });
                             });
}

struct Window : GuiTest::FixtureOnScreen<EditorFixture>
{
    explicit Window (const juce::String& name) : FixtureOnScreen ("warp-box-x11-" + name) { show(); }

    void set (const juce::String& id, float plain)
    {
        auto* p = fixture.processor.apvts.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    int value (const juce::String& id) { return juce::roundToInt (getParameterValue (fixture.processor.apvts, id)); }

    WarpBox& box() { return fixture.editor->oscPage.panels()[0]->warpBox1; }

    /** Opens the box's menu as a click does (see GuiTest::openModal). */
    juce::Component* openMenu()
    {
        return GuiTest::openModal ([this] { box().showPopup(); });
    }
};
} // namespace

TEST (WarpBoxX11, RealMenuListsTheSectionsAndAPickSetsTheMode)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    Window w ("normal");
    w.set ("osc1Type", 0.0f);
    w.set ("osc1Warp1Mode", 12.0f);   // the legacy single PD mode: shown as the PD family's first
    pump (50);
    ASSERT_TRUE (w.box().isShowing());

    auto* menu = w.openMenu();
    ASSERT_NE (menu, nullptr) << "no menu opened";
    const auto names = warpModeNames (0);
    EXPECT_EQ (itemTexts (*menu).joinIntoString ("|"),
               names[0] + "|" + names[1] + "|Alt Warp|Filter|Distortion|FM|PD|AM|RM|Swap Warps");
    EXPECT_GE (menu->getWidth(), w.box().getWidth()) << "at least as wide as the box";
    EXPECT_GE (menu->getScreenY(), w.box().getScreenBounds().getBottom() - 1) << "opens under the box";

    auto* pd = menuItem (*menu, "PD");
    ASSERT_NE (pd, nullptr);
    EXPECT_TRUE (pd->getCurrentState().isChecked()) << "the current mode's family is ticked";
    EXPECT_FALSE (menuItem (*menu, "FM")->getCurrentState().isChecked());

    EXPECT_TRUE (pd->getActions().invoke (juce::AccessibilityActionType::showMenu));
    auto* section = windowWithItem (names[46], menu);
    ASSERT_NE (section, nullptr) << "the PD section did not open";
    EXPECT_EQ (itemTexts (*section).size(), 7) << "modes 45 .. 51";
    EXPECT_TRUE (menuItem (*section, names[45])->getCurrentState().isChecked());

    EXPECT_TRUE (menuItem (*section, names[46])->getActions().invoke (juce::AccessibilityActionType::press));
    pump (150);
    EXPECT_EQ (w.value ("osc1Warp1Mode"), 46);
    EXPECT_EQ (w.value ("osc1Warp2Mode"), 0) << "only the box's own stage";
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "the pick closes the menu";
}

TEST (WarpBoxX11, SpectralOscillatorGetsTheSpectralSectionAndSwapWorks)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    Window w ("spectral");
    w.set ("osc1Type", 4.0f);
    w.set ("osc1Warp1Mode", 70.0f);
    w.set ("osc1Warp2Mode", 20.0f);
    pump (50);
    ASSERT_TRUE (w.box().isShowing());

    auto* menu = w.openMenu();
    ASSERT_NE (menu, nullptr) << "no menu opened";
    const auto names = warpModeNames (0);
    EXPECT_EQ (itemTexts (*menu).joinIntoString ("|"),
               names[0] + "|Spectral|Filter|Distortion|FM|PD|AM|RM|Swap Warps");
    EXPECT_TRUE (menuItem (*menu, "Spectral")->getCurrentState().isChecked());

    EXPECT_TRUE (menuItem (*menu, "Swap Warps")->getActions().invoke (juce::AccessibilityActionType::press));
    pump (150);
    EXPECT_EQ (w.value ("osc1Warp1Mode"), 20);
    EXPECT_EQ (w.value ("osc1Warp2Mode"), 70);
}

} // namespace warpBoxX11Test
