// An effect module in a real window: its menu opened from the presets glyph, and the
// X-Shaper window opened on both curves. Run by the x11 test entry; skipped without a display.

#include "ui/pages/fx/FxModule.h"

#include "support/GuiTestSupport.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/pages/filter/RemapWindow.h"
#include "ui/pages/fx/FxRackView.h"
#include "ui/pages/fx/FxTestSupport.h"

#include <cstdlib>

namespace fxModuleX11Test
{

namespace
{
    using GuiTest::pump;
    using GuiTest::waitForModal;

    struct FxModuleX11 : FxFixture
    {
    };
}

TEST_F (FxModuleX11, MenuAndShaperWindowOnScreen)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    setRack (1, "Dist:2");
    TavrinLookAndFeel lf;
    FxRackView view (processor());
    view.setRack (1);
    view.setLookAndFeel (&lf);
    view.setBounds (60, 60, 900, 400);
    view.rebuild();
    const GuiTest::OnDesktop onScreen (view);
    auto* module = view.findModule ({ 0, 2 });
    ASSERT_NE (module, nullptr);

    // The second item, "Edit X-Shaper curve A...", from the keyboard.
    module->presetsButton.triggerClick();
    auto* menu = waitForModal();
    ASSERT_NE (menu, nullptr) << "no menu opened";
    GuiTest::pickFromMenu (*menu, 2);

    ASSERT_NE (module->shaperWindow, nullptr);
    auto* window = module->shaperWindow.get();
    EXPECT_TRUE (window->isShowing());
    EXPECT_EQ (window->getName(), "Distortion 3 - X-Shaper A (drive 0)");
    EXPECT_EQ (&window->getLookAndFeel(), &lf) << "the module's look";

    // The other curve reuses the window and writes its own key.
    module->openShaper (1);
    pump (50);
    EXPECT_EQ (module->shaperWindow.get(), window);
    EXPECT_EQ (window->getName(), "Distortion 3 - X-Shaper B (drive 100%)");
    processor().apvts.state.removeProperty ("fxShaper12B", nullptr);
    window->editor->applyPreset (3);
    EXPECT_TRUE (processor().apvts.state.hasProperty ("fxShaper12B"));

    view.modules.clear();
    view.removeFromDesktop();
}

} // namespace fxModuleX11Test
