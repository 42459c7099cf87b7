#include "ui/widgets/TitleBarButtonKeeper.h"

#include "ui/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace titleBarButtonKeeperTest
{

namespace
{
constexpr int allButtons = juce::DocumentWindow::closeButton | juce::DocumentWindow::minimiseButton
                         | juce::DocumentWindow::maximiseButton;

bool allEnabled (juce::DocumentWindow& window)
{
    for (auto* button : { window.getCloseButton(), window.getMinimiseButton(), window.getMaximiseButton() })
        if (button == nullptr || ! button->isEnabled())
            return false;
    return true;
}
} // namespace

// A window that never becomes active (the focus guard sees to that) keeps its buttons
// enabled, including those it makes anew on a look-and-feel change.
TEST (TitleBarButtonKeeper, KeepsAnInactiveWindowsButtonsEnabledAndFollowsNewOnes)
{
    juce::DocumentWindow window ("w", juce::Colours::black, allButtons);
    ASSERT_FALSE (window.isActiveWindow());
    ASSERT_FALSE (allEnabled (window)) << "juce::DocumentWindow disables the buttons of an inactive window";

    {
        const TitleBarButtonKeeper kept (window);
        EXPECT_TRUE (allEnabled (window));

        window.setTitleBarButtonsRequired (allButtons, true); // new buttons
        EXPECT_TRUE (allEnabled (window));

        juce::LookAndFeel_V4 other;
        window.setLookAndFeel (&other); // new buttons again, then disabled by the window
        EXPECT_TRUE (allEnabled (window));
        window.setLookAndFeel (nullptr);
        EXPECT_TRUE (allEnabled (window));
    }

    window.setTitleBarButtonsRequired (allButtons, false);
    EXPECT_FALSE (allEnabled (window)) << "nothing is kept once the keeper goes";
}

// The Standalone puts the editor in a juce::DocumentWindow of the process: its close button
// took no click while the focus guard kept the window inactive.
TEST (TitleBarButtonKeeper, TheWindowHoldingTheEditorKeepsItsCloseButton)
{
    EditorFixture fixture ("TitleBarButtonsEditor");
    auto window = std::make_unique<juce::DocumentWindow> ("Tavrin", juce::Colours::black,
                                                          juce::DocumentWindow::closeButton | juce::DocumentWindow::minimiseButton);
    window->setContentNonOwned (&fixture.open(), true);
    ASSERT_NE (window->getCloseButton(), nullptr);
    EXPECT_TRUE (window->getCloseButton()->isEnabled());
    EXPECT_TRUE (window->getMinimiseButton()->isEnabled());

    // The window going first (its content still in it) leaves the editor safe to close.
    window.reset();
    fixture.close();
}

} // namespace titleBarButtonKeeperTest
