// Real windows on an X display: run by the x11 test entry on a virtual display with a window
// manager; skipped without a display.

#include "support/GuiTestSupport.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/look/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavrinLookAndFeelX11Test
{

namespace
{
    using GuiTest::pump;
}

TEST (LookAndFeelX11, RealMenuAndComboBoxInEveryTheme)
{
    // The check comes before any window is made, since opening one needs the display.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    std::vector<juce::Image> menus, combos;
    juce::Colour themeZeroMenu;

    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        TavrinLookAndFeel lf;
        juce::Component window;
        juce::ComboBox combo;
        // The combo box has no look and feel of its own and takes the one of its parent.
        window.setLookAndFeel (&lf);
        window.setSize (300, 120);
        combo.addItemList ({ "Saw", "Square", "Noise" }, 1);
        combo.setSelectedId (1, juce::dontSendNotification);
        combo.setBounds (20, 20, 160, 26);
        window.addAndMakeVisible (combo);
        window.setTopLeftPosition (40, 40);
        GuiTest::showOnDesktop (window, 150);

        // Taken before the popup opens, so the picture shows the closed box.
        combos.push_back (combo.createComponentSnapshot (combo.getLocalBounds()));

        auto* menu = GuiTest::openModal ([&combo] { combo.showPopup(); });

        // The lines below use the pointer, so a missing menu must end the test.
        ASSERT_NE (menu, nullptr) << "theme " << t << ": no menu opened";
        EXPECT_TRUE (menu->isOnDesktop());
        EXPECT_TRUE (menu->isShowing());

        const auto image = menu->createComponentSnapshot (menu->getLocalBounds());
        menus.push_back (image);
        // Half way down and 8 px in from the right edge, the point should show plain menu
        // background, clear of the item texts.
        if (t == 0)
            themeZeroMenu = image.getPixelAt (image.getWidth() - 8, image.getHeight() / 2);

        juce::PopupMenu::dismissAllActiveMenus();
        // Dismissal finishes through the message loop, so it gets time to run before combo and lf
        // are destroyed at the end of the pass.
        pump (100);
        window.removeFromDesktop();
        window.setLookAndFeel (nullptr);
    }

    EXPECT_EQ (themeZeroMenu, ThemePalette::forTheme (0).panel);

    for (int a = 0; a < numThemes; ++a)
        for (int b = a + 1; b < numThemes; ++b)
        {
            // The boxes share one size, whereas menus may differ in size between themes and are
            // compared only where both have pixels.
            EXPECT_TRUE (differIn (combos[(size_t) a], combos[(size_t) b], combos[0].getBounds())) << a << " vs " << b;
            EXPECT_TRUE (differIn (menus[(size_t) a], menus[(size_t) b],
                                   menus[(size_t) a].getBounds().getIntersection (menus[(size_t) b].getBounds())))
                << a << " vs " << b;
        }
}

} // namespace tavrinLookAndFeelX11Test
