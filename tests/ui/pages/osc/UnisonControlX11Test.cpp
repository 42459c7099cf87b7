// The unison options box in a real window on an X display: the gear opens one call-out box,
// the gear's handler closes an open box and opens none, destroying the control dismisses an
// open box, and removing the plug-in with the box open takes the box's content down with the
// editor, before the processor's parameters go (AddressSanitizer sees a late one).
// Run by the x11 test entry; skipped without a display.

#include "factory/FactoryPresetUpkeep.h"
#include "ui/pages/osc/UnisonControl.h"
#include "ui/pages/osc/UnisonOptions.h"

#include "plugin/TavrinAudioProcessor.h"
#include "support/GuiTestSupport.h"
#include "ui/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace unisonControlX11Test
{

namespace
{
using GuiTest::pump;

struct Window : GuiTest::TestWindow
{
    explicit Window (TavrinAudioProcessor& p) : control (std::make_unique<UnisonControl> (p, 0, juce::Colour (0xff36e3d0)))
    {
        control->setBounds (20, 20, 120, 24);
        addAndMakeVisible (*control);
        setSize (420, 260);
        show ({ 60, 60 });
    }

    int boxes() const
    {
        int n = 0;
        for (auto* child : getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child); box != nullptr && box->isVisible())
                ++n;
        return n;
    }

    void clickGear()
    {
        const auto at = getLocalPoint (&control->gear, control->gear.getLocalBounds().getCentre()).toFloat();
        // the box reads the real pointer to tell a click on its gear from one elsewhere
        juce::Desktop::setMousePosition (localPointToGlobal (at).roundToInt());
        pump (30);
        for (auto mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
            send (at.roundToInt(), mods);
        pump (300);     // the box ignores clicks in its first 200 ms
    }

    std::unique_ptr<UnisonControl> control;
};
} // namespace

TEST (UnisonControlX11, SecondGearClickClosesTheBoxAndDestroyingTheControlDismissesIt)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    TavrinAudioProcessor processor;
    Window window (processor);
    pump (100);

    window.clickGear();
    ASSERT_EQ (window.boxes(), 1);
    ASSERT_NE (window.control->optionsBox.getComponent(), nullptr);
    EXPECT_NE (GuiTest::findChild<UnisonOptions> (*window.control->optionsBox), nullptr);

    // the gear's own click handler while the box is open (a click delivered through the peer
    // is caught by the modal box before it reaches the gear)
    window.control->gear.triggerClick();
    pump (300);
    EXPECT_EQ (window.boxes(), 0);
    EXPECT_EQ (window.control->optionsBox.getComponent(), nullptr);

    window.clickGear();     // the next click opens a fresh box
    ASSERT_EQ (window.boxes(), 1);

    window.control.reset();
    pump (200);
    EXPECT_EQ (window.boxes(), 0);
}

TEST (UnisonControlX11, RemovingThePluginWithTheOptionsOpenTakesTheirContentDownWithTheEditor)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    ScopedEditorFolders folders ("unison-remove");
    ScopedTheme theme (3);
    auto processor = std::make_unique<TavrinAudioProcessor>();
    FactoryPresetUpkeep::of (PresetManager::of (*processor)).setFactoryWriter ({});
    auto editor = std::make_unique<TavrinAudioProcessorEditor> (*processor);
    editor->setTopLeftPosition (40, 40);
    GuiTest::showOnDesktop (*editor, 200);

    auto& control = editor->oscPage.panels()[0]->unisonControl;
    control.showOptions();
    pump (100);
    ASSERT_NE (control.optionsBox.getComponent(), nullptr);
    auto* options = GuiTest::findChild<UnisonOptions> (*control.optionsBox);
    ASSERT_NE (options, nullptr);
    const juce::Component::SafePointer<juce::Component> content (options);

    // A host deletes the editor, then the processor, with no message loop between.
    editor.reset();
    EXPECT_EQ (content.getComponent(), nullptr) << "the options went with the editor";
    processor.reset();
    pump (300);     // where a box deleted later would detach its attachments from freed parameters
}

} // namespace unisonControlX11Test
