// The matrix list in a real window: a row's source combo box opens its pop-up menu.
// Run by the x11 test entry; skipped without a display.

#include "plugin/mod/ModMatrixState.h"
#include "ui/pages/mod/MatrixList.h"

#include "support/GuiTestSupport.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/pages/mod/MatrixTestSupport.h"

#include <cstdlib>

namespace matrixListX11Test
{

namespace
{
    using GuiTest::pump;
}

using MatrixListX11 = MatrixFixture;

TEST_F (MatrixListX11, SourceBoxOpensItsMenu)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    ASSERT_TRUE (processor().modMatrix().addSlot (0, dest ("osc1Pos"), 0.3f));
    TavrinLookAndFeel lf;
    MatrixList list (processor());
    list.setLookAndFeel (&lf);
    list.setBounds (60, 60, 900, 240);
    const GuiTest::OnDesktop onScreen (list);
    ASSERT_EQ (list.rows.size(), 1);

    list.rows[0]->sourceBox.showPopup();
    auto* menu = GuiTest::waitForModal();
    ASSERT_NE (menu, nullptr) << "no menu opened";
    EXPECT_TRUE (menu->isShowing());
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pump (50);
    list.removeFromDesktop();
    list.setLookAndFeel (nullptr);
}

} // namespace matrixListX11Test
