// Effect displays in a real window: the Filter display's view menu from a right-click, and
// the Convolve display's impulse chooser from a click, both opened for real. Run by the x11
// test entry; skipped without a display.

#include "plugin/racks/FxRackState.h"
#include "ui/pages/fx/FxDisplay.h"

#include "fx/FxRegistry.h"
#include "support/GuiTestSupport.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/pages/fx/FxTestSupport.h"

#include <cstdlib>

namespace fxDisplayX11Test
{

namespace
{
    using GuiTest::pump;
    using GuiTest::waitForModal;

    struct FxDisplayX11 : FxFixture
    {
    };
}

TEST_F (FxDisplayX11, ViewMenuAndImpulseChooserOnScreen)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinLookAndFeel lf;
    juce::Component window;
    window.setLookAndFeel (&lf);
    window.setBounds (80, 80, 500, 200);
    FxDisplay filter (processor(), 0, { 1, 0 }, FxDisplay::Filter, juce::Colour (Fx::registry()[1].colour));
    FxDisplay convolve (processor(), 0, { 16, 0 }, FxDisplay::Convolve, juce::Colour (Fx::registry()[16].colour));
    filter.setBounds (10, 10, 186, 64);
    convolve.setBounds (210, 10, 176, 64);
    window.addAndMakeVisible (filter);
    window.addAndMakeVisible (convolve);
    const GuiTest::OnDesktop onScreen (window);

    // Right-click: the menu opens with "Frequency Response" ticked; the third item, picked
    // from the keyboard, turns the phase view on.
    const juce::Point<float> at (40.0f, 30.0f);
    filter.mouseDown (GuiTest::mouse (filter, at, at, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::popupMenuClickModifier)));
    EXPECT_FALSE (filter.dragging);
    auto* menu = waitForModal();
    ASSERT_NE (menu, nullptr) << "no menu opened";
    GuiTest::pickFromMenu (*menu, 3);
    EXPECT_TRUE (filter.phaseView);
    EXPECT_TRUE (filter.liveSpectrum);
    EXPECT_EQ (filter.viewMode(), 2);

    // A click on the impulse display opens the chooser; dismissing it loads nothing.
    convolve.mouseDown (GuiTest::mouse (convolve, at, at));
    ASSERT_NE (convolve.irChooser, nullptr);
    if (auto* dialog = waitForModal())
    {
        dialog->exitModalState (0);
        pump (150);
    }
    EXPECT_EQ (processor().fxRackState().getConvolutionName (0, 0), juce::String());

    window.removeAllChildren();
    window.removeFromDesktop();
    window.setLookAndFeel (nullptr);
}

} // namespace fxDisplayX11Test
