// The envelope graph's options menu as a real pop-up on an X display: a right press opens it
// and starts no drag; a keyboard pick sets an option. Skipped without a display.

#include "ui/pages/mod/EnvEditor.h"

#include "ModTestSupport.h"
#include "support/GuiTestSupport.h"

#include <cstdlib>

namespace
{
    using GuiTest::pump;
}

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
    editor.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editor.setVisible (true);
    editor.toFront (true);
    pump (150);

    const auto g = editor.geometry();
    const juce::Point<float> attack (g.xH, g.yTop);
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    juce::Component* menu = nullptr;
    for (int attempt = 0; attempt < 3 && menu == nullptr; ++attempt)
    {
        editor.mouseDown (panelMouse (editor, attack, attack, mods));
        EXPECT_EQ (editor.dragPoint, -1);
        editor.mouseDrag (panelMouse (editor, attack.translated (30.0f, 0.0f), attack, mods));
        editor.mouseUp (panelMouse (editor, attack.translated (30.0f, 0.0f), attack, mods));
        for (int i = 0; i < 50 && menu == nullptr; ++i)
        {
            pump (10);
            menu = juce::Component::getCurrentlyModalComponent();
        }
    }
    ASSERT_NE (menu, nullptr) << "no menu opened";
    EXPECT_TRUE (gestures.begins.empty());

    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (150);
    EXPECT_TRUE (processor.hasEnvelopeOption (0, 0));

    juce::PopupMenu::dismissAllActiveMenus();
    editor.removeFromDesktop();
    processor.removeListener (&gestures);
}
