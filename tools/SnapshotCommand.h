#pragma once

#include <juce_core/juce_core.h>

/**
    `tavrin_host snapshot`: builds the instrument and its editor in this process, shows the
    editor on the X display and writes what the screen shows of it to
    DIR/<page>-<view>-t<theme>-<percent>.png (with "-<fixture>" after the view when a fixture
    set the patch up).

    The page, view mode and scale go in through the state (uiPage, uiMode, uiScale); any other
    view is opened over the new editor through its own functions (SnapshotViews). Each theme
    runs in a fresh process whose HOME is a scratch copy of the fixture home, with a settings
    file naming that theme, so the user's own settings are never read or changed.
*/
namespace SnapshotCommand
{
    /** The usage text of the command. */
    extern const char* const usageText;

    /** Runs the command with the arguments that follow "snapshot"; returns the exit code. */
    int run (const juce::StringArray& args);
}
