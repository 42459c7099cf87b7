// The piano roll's menus opened for real on the clip page of the editor's window: each one
// appears as a pop-up, and dismissing it changes nothing. Run by the x11 test entry;
// skipped without a display.

#include "plugin/clips/ClipBank.h"
#include "sequencer/clip/FactoryClips.h"
#include "support/GuiTestSupport.h"
#include "ui/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pianoRollMenusX11Test
{

namespace
{
    using GuiTest::pump;
}

TEST (PianoRollMenusX11, EveryMenuOpensAndADismissChangesNothing)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    EditorFixture f ("x11rollmenus");
    f.processor.clipBank().setClip (0, FactoryClips::all().front().build(), true);
    auto& editor = f.open();
    editor.setTopLeftPosition (40, 40);
    const GuiTest::OnDesktop onScreen (editor, 0);
    editor.showClipPage (true);
    pump (150);
    // A pop-up menu closes at once while no window of the process has the focus, which the
    // window manager gives the new editor window a moment after it shows.
    GuiTest::waitUntil ([] { return juce::Process::isForegroundProcess(); }, 200);

    auto& page = editor.clipPage;
    auto& roll = page.pianoRoll;
    ASSERT_TRUE (roll.isShowing());
    const auto notes = page.editClip.notes.size();
    const auto grid = page.view.gridIndex;

    const std::function<void()> opens[] = {
        [&] { roll.showNoteMenu(); },
        [&] { roll.showEmptyMenu(); },
        [&] { roll.showGridMenu(); },
        [&] { roll.showMarkerMenu(); },
        [&] { roll.showNodeMenu (page.editClip.notes.front().editorTag, -1); },
        [&] { page.showLaneAdd (&roll); },
    };
    for (size_t i = 0; i < std::size (opens); ++i)
    {
        opens[i]();
        pump (100);
        auto shown = juce::PopupMenu::dismissAllActiveMenus();
        if (! shown) // closed before it showed, for want of the focus on a busy machine: once more
        {
            pump (300);
            opens[i]();
            pump (300);
            shown = juce::PopupMenu::dismissAllActiveMenus();
        }
        EXPECT_TRUE (shown) << "menu " << i << " was showing";
        pump (100);
    }
    EXPECT_EQ (page.editClip.notes.size(), notes);
    EXPECT_EQ (page.view.gridIndex, grid);
    EXPECT_EQ (page.editClip.lanes, std::vector<int> { 0 });

    editor.showClipPage (false);
    editor.removeFromDesktop();
}

} // namespace pianoRollMenusX11Test
