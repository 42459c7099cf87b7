// The display-mode menu of the response view and the band menu of the band editor as real
// pop-ups on an X display: opened by a right-click, driven with the keyboard. Run by the x11
// test entry on a virtual display with a window manager; skipped without a display.

#include "plugin/content/CurveState.h"
#include "ui/pages/filter/DrawSvfEditor.h"
#include "ui/pages/filter/FilterPanel.h"
#include "ui/pages/filter/FilterResponse.h"
#include "ui/panels/PanelTestSupport.h"

#include "plugin/TavrinAudioProcessor.h"
#include "support/GuiTestSupport.h"

#include <cstdlib>

namespace filterMenusX11Test
{

namespace
{
    using GuiTest::pickFromMenu;

    /** Right-clicks at p and returns the menu window, or null (see GuiTest::openModal). */
    juce::Component* openMenu (juce::Component& c, juce::Point<float> p)
    {
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
        return GuiTest::openModal ([&]
        {
            c.mouseDown (panelMouse (c, p, p, mods));
            c.mouseUp (panelMouse (c, p, p, mods));
        });
    }
}

TEST (FilterMenusX11, DisplayModeMenuSetsThePhaseMode)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor processor;
    FilterResponse view (processor);
    view.setBounds (60, 60, 300, 150);
    const GuiTest::OnDesktop onScreen (view);

    auto* menu = openMenu (view, { 150, 75 });
    ASSERT_NE (menu, nullptr) << "no menu opened";
    EXPECT_TRUE (menu->isShowing());
    pickFromMenu (*menu, 3);

    EXPECT_EQ ((int) processor.apvts.state.getProperty ("fltView1"), 2);
    EXPECT_EQ (view.viewMode(), 2);
    juce::PopupMenu::dismissAllActiveMenus();
    view.removeFromDesktop();
}

TEST (FilterMenusX11, BandMenuSwitchesTheBandsShape)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor processor;
    DrawSvfEditor editor (processor, 1, FilterPanel::filterColour[1]);
    editor.setBounds (60, 60, 720, 380);
    const GuiTest::OnDesktop onScreen (editor);

    auto* menu = openMenu (editor, editor.handleCentre (2));
    ASSERT_NE (menu, nullptr) << "no menu opened";
    EXPECT_EQ (editor.activeBand, 2);
    pickFromMenu (*menu, 7);   // the seventh shape, "Notch"

    EXPECT_EQ (editor.band (2).shape, DrawSvfNode::notch);
    EXPECT_EQ (processor.curveState().getDrawSvfNodes (1)[2].shape, DrawSvfNode::notch);
    EXPECT_TRUE (processor.apvts.state.getProperty ("drawSvf2").toString().isNotEmpty());
    juce::PopupMenu::dismissAllActiveMenus();
    editor.removeFromDesktop();
}

} // namespace filterMenusX11Test
