// The on-screen keyboard in the editor's real window on an X display: a key pressed through the
// window's peer plays its note and lights the key, and the release ends both.
// Run by the x11 test entry; skipped without a display.

#include "support/GuiTestSupport.h"
#include "ui/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>

namespace tavrinKeyboardX11Test
{

namespace
{
    using GuiTest::sendMouse;
}

TEST (TavrinKeyboardX11, KeyPressedInTheRealWindowPlaysAndLightsIt)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    EditorFixture f ("x11keyboard");
    auto& editor = f.open();
    editor.setTopLeftPosition (40, 40);
    const GuiTest::OnDesktop onScreen (editor, 200);

    auto& keyboard = editor.keyboard;
    const auto key = keyboard.getRectangleForKey (64);
    const auto at = editor.getLocalPoint (&keyboard, juce::Point<float> (key.getCentreX(), key.getBottom() - 6.0f)).roundToInt();

    sendMouse (editor, at, {});
    sendMouse (editor, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (f.processor.getKeyboardState().isNoteOn (1, 64));
    const auto sample = [&]
    {
        const auto image = keyboard.createComponentSnapshot (keyboard.getLocalBounds(), true, 1.0f);
        return image.getPixelAt ((int) key.getCentreX(), (int) (key.getHeight() * 0.85f));
    };
    const auto held = sample();
    EXPECT_GT (held.getGreen(), held.getRed() + 40) << "the held key is drawn in the held colour";

    sendMouse (editor, at, {});
    EXPECT_FALSE (f.processor.getKeyboardState().isNoteOn (1, 64));
    const auto released = sample();
    EXPECT_LT (std::abs (released.getGreen() - released.getRed()), 30) << "back to the idle key";
    editor.removeFromDesktop();
}

} // namespace tavrinKeyboardX11Test
