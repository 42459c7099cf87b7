// The MIXER page in a real window: a route box's pop-up list opens on screen and a choice
// made from the keyboard reaches the parameter. Run by the x11 test entry; skipped without
// a display.

#include "ui/pages/mixer/MixerPage.h"

#include "support/GuiTestSupport.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/pages/mixer/MixerTestSupport.h"

#include <cstdlib>

namespace mixerPageX11Test
{

namespace
{
    struct MixerPageX11 : MixerFixture {};
}

TEST_F (MixerPageX11, RoutePopupChoosesFromTheKeyboard)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    set ("osc2Route", 0.0f);
    TavrinLookAndFeel lf;
    MixerPage page (processor());
    page.setLookAndFeel (&lf);
    page.setBounds (40, 40, 1600, 492);
    const GuiTest::OnDesktop onScreen (page);

    auto& box = page.strip ("OSC B")->routeBox;
    box.showPopup();
    auto* menu = GuiTest::waitForModal();
    ASSERT_NE (menu, nullptr) << "no pop-up list opened";
    EXPECT_TRUE (menu->isShowing());

    // The list opens on the current item ("GLOBAL FLT"); two steps down is "BUS 1".
    GuiTest::pickFromMenu (*menu, 2, 100);
    EXPECT_EQ (box.getText(), "BUS 1");
    EXPECT_EQ (get ("osc2Route"), 2.0f);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    page.removeFromDesktop();
    page.setLookAndFeel (nullptr);
}

} // namespace mixerPageX11Test
