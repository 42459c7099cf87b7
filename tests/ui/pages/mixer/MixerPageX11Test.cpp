// The MIXER page in a real window: a route box's pop-up list opens on screen and a choice
// made from the keyboard reaches the parameter. Run by the x11 test entry; skipped without
// a display.

#include "ui/pages/mixer/MixerPage.h"

#include "support/GuiTestSupport.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/pages/mixer/MixerTestSupport.h"

#include <cstdlib>

namespace
{
    using GuiTest::pump;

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
    page.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    page.setVisible (true);
    pump (150);

    auto& box = page.strip ("OSC B")->routeBox;
    box.showPopup();
    juce::Component* menu = nullptr;
    for (int i = 0; i < 100 && menu == nullptr; ++i)
    {
        menu = juce::Component::getCurrentlyModalComponent();
        pump (10);
    }
    ASSERT_NE (menu, nullptr) << "no pop-up list opened";
    EXPECT_TRUE (menu->isShowing());

    // The list opens on the current item ("GLOBAL FLT"); two steps down is "BUS 1".
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (100);
    EXPECT_EQ (box.getText(), "BUS 1");
    EXPECT_EQ (get ("osc2Route"), 2.0f);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    page.removeFromDesktop();
    page.setLookAndFeel (nullptr);
}
