// The envelope graph's options menu as a real pop-up on an X display: a right press opens it
// and starts no drag; a keyboard pick sets an option. Skipped without a display.

#include "plugin/settings/EngineSettings.h"
#include "ui/pages/mod/EnvEditor.h"

#include "ModTestSupport.h"
#include "support/GuiTestSupport.h"

#include <cstdlib>

namespace envEditorMenuX11Test
{

TEST (EnvEditorMenuX11, RightPressOpensTheMenuWithoutADrag)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor processor;
    ModGestureCounter gestures;
    processor.addListener (&gestures);
    EnvEditor editor (processor);
    editor.setSize (428, 124);
    editor.setTopLeftPosition (60, 60);
    const GuiTest::OnDesktop onScreen (editor);

    const auto g = editor.geometry();
    const juce::Point<float> attack (g.xH, g.yTop);
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    auto* menu = GuiTest::openModal ([&]
    {
        editor.mouseDown (panelMouse (editor, attack, attack, mods));
        EXPECT_EQ (editor.dragPoint, -1);
        editor.mouseDrag (panelMouse (editor, attack.translated (30.0f, 0.0f), attack, mods));
        editor.mouseUp (panelMouse (editor, attack.translated (30.0f, 0.0f), attack, mods));
    });
    ASSERT_NE (menu, nullptr) << "no menu opened";
    EXPECT_TRUE (gestures.begins.empty());

    GuiTest::pickFromMenu (*menu, 2);
    EXPECT_TRUE (processor.getEngineSettings().hasEnvelopeOption (0, 0));

    juce::PopupMenu::dismissAllActiveMenus();
    editor.removeFromDesktop();
    processor.removeListener (&gestures);
}

} // namespace envEditorMenuX11Test
