// The OSC MAP window in a real window on an X display: the typed-entry field takes focus,
// Return applies its text and Escape removes only the field. Skipped without a display.

#include "ui/pages/oscmap/OscMapWindow.h"

#include "plugin/TavrinAudioProcessor.h"
#include "support/GuiTestSupport.h"
#include "ui/widgets/EditorModSources.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace oscMapWindowX11Test
{

namespace
{
using GuiTest::pump;

void doubleClickBar (OscMapWindow& window, int row)
{
    // The window manager may still move, resize or refocus a fresh window, which closes the
    // field as a user's click elsewhere would: open it again when that happened.
    const auto p = window.barBounds (row).getCentre();
    for (int attempt = 0; attempt < 3 && window.valueEditor == nullptr; ++attempt)
    {
        window.mouseDoubleClick (GuiTest::mouse (window, p, p, juce::ModifierKeys::leftButtonModifier, 2));
        GuiTest::waitUntil ([&window] { return window.valueEditor != nullptr; });
        pump (50);
    }
}
} // namespace

TEST (OscMapWindowX11, TypedEntryTakesFocusReturnAppliesEscapeCancels)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor processor;
    OscMapWindow window (processor);
    window.setBounds (20, 20, 1000, 380);
    window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    window.open();
    // The typed entry opens only on a window that is on screen: wait for the window manager.
    GuiTest::waitUntilShowing (window, 100);
    GuiTest::waitUntil ([&window] { auto* peer = window.getPeer(); return peer != nullptr && peer->isFocused(); }, 200);

    doubleClickBar (window, 2);
    ASSERT_NE (window.valueEditor, nullptr);
    EXPECT_TRUE (window.valueEditor->hasKeyboardFocus (false));
    window.valueEditor->setText ("C2 - C4");
    window.valueEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (50);
    EXPECT_EQ (window.valueEditor, nullptr);
    EXPECT_EQ (juce::roundToInt (getParameterValue (processor.apvts, "kmapBLo")), 48);
    EXPECT_EQ (juce::roundToInt (getParameterValue (processor.apvts, "kmapBHi")), 72);

    doubleClickBar (window, 2);
    ASSERT_NE (window.valueEditor, nullptr);
    window.valueEditor->setText ("C3");
    window.valueEditor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pump (50);
    EXPECT_EQ (window.valueEditor, nullptr);
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (juce::roundToInt (getParameterValue (processor.apvts, "kmapBLo")), 48);

    window.grabKeyboardFocus();
    EXPECT_TRUE (window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (window.isVisible());
    window.removeFromDesktop();
}

} // namespace oscMapWindowX11Test
