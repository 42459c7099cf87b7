// The LFO point menu as a real pop-up on an X display: a right press on a point opens it,
// selects the point and starts no drag; a keyboard pick runs the item. Skipped without a
// display.

#include "LfoTestSupport.h"
#include "support/GuiTestSupport.h"

#include <cstdlib>

namespace lfoPointMenuX11Test
{

TEST (LfoPointMenuX11, RightPressOnAPointOpensItsMenu)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    LfoEditorRig f;
    f.load (lfoShape ({ { 0, 0 }, { 0.5f, 1 }, { 1, 0 } }));
    f.editor.setTopLeftPosition (60, 60);
    const GuiTest::OnDesktop onScreen (f.editor);

    const auto point = LfoEditorRig::at (0.5f, 1);
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    auto* menu = GuiTest::openModal ([&]
    {
        f.press (point, mods);
        EXPECT_EQ (f.editor.draggedPoint, -1);
        f.drag (point.translated (30.0f, 20.0f), mods);
        f.release (point.translated (30.0f, 20.0f), mods);
    });
    ASSERT_NE (menu, nullptr) << "no menu opened";
    EXPECT_EQ (f.editor.selection, std::vector<int> { 1 });
    EXPECT_EQ (f.stored(), Mod::shapeToString (lfoShape ({ { 0, 0 }, { 0.5f, 1 }, { 1, 0 } }))) << "no drag";

    // Down from the top: Flat, Ramp Up (the header is skipped).
    GuiTest::pickFromMenu (*menu, 2);
    EXPECT_EQ (f.editor.shiftFunction(), 1);

    juce::PopupMenu::dismissAllActiveMenus();
    f.editor.removeFromDesktop();
}

} // namespace lfoPointMenuX11Test
