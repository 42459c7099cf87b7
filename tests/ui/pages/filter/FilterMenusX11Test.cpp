// The display-mode menu of the response view and the band menu of the band editor as real
// pop-ups on an X display: opened by a right-click, driven with the keyboard. Run by the x11
// test entry on a virtual display with a window manager; skipped without a display.

#include "ui/pages/filter/DrawSvfEditor.h"
#include "ui/pages/filter/FilterPanel.h"
#include "ui/pages/filter/FilterResponse.h"
#include "ui/panels/PanelTestSupport.h"

#include "plugin/TavrinAudioProcessor.h"
#include "support/GuiTestSupport.h"

#include <cstdlib>

namespace
{
    using GuiTest::pump;

    /** Shows c in a window of its own and returns once it is on screen. */
    void showInWindow (juce::Component& c)
    {
        c.setTopLeftPosition (60, 60);
        c.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        c.setVisible (true);
        c.toFront (true);
        pump (150);
    }

    /** Right-clicks at p (a few tries: a menu closes when the window manager moves the focus)
        and returns the menu window, or null. */
    juce::Component* openMenu (juce::Component& c, juce::Point<float> p)
    {
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            c.mouseDown (panelMouse (c, p, p, mods));
            c.mouseUp (panelMouse (c, p, p, mods));
            for (int i = 0; i < 50; ++i)
            {
                pump (10);
                if (auto* menu = juce::Component::getCurrentlyModalComponent())
                    return menu;
            }
        }
        return nullptr;
    }

    /** Moves down `steps` selectable items and picks the highlighted one. */
    void pick (juce::Component& menu, int steps)
    {
        for (int i = 0; i < steps; ++i)
            menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pump (150);
    }
}

TEST (FilterMenusX11, DisplayModeMenuSetsThePhaseMode)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor processor;
    FilterResponse view (processor);
    view.setSize (300, 150);
    showInWindow (view);

    auto* menu = openMenu (view, { 150, 75 });
    ASSERT_NE (menu, nullptr) << "no menu opened";
    EXPECT_TRUE (menu->isShowing());
    pick (*menu, 3);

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
    editor.setSize (720, 380);
    showInWindow (editor);

    auto* menu = openMenu (editor, editor.handleCentre (2));
    ASSERT_NE (menu, nullptr) << "no menu opened";
    EXPECT_EQ (editor.activeBand, 2);
    pick (*menu, 7);   // the seventh shape, "Notch"

    EXPECT_EQ (editor.band (2).shape, DrawSvfNode::notch);
    EXPECT_EQ (processor.getDrawSvfNodes (1)[2].shape, DrawSvfNode::notch);
    EXPECT_TRUE (processor.apvts.state.getProperty ("drawSvf2").toString().isNotEmpty());
    juce::PopupMenu::dismissAllActiveMenus();
    editor.removeFromDesktop();
}
