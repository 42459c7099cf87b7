#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/*  Showing files and folders in the desktop's file browser. Every request goes through a
    launcher, which receives the command as separate arguments (never through a shell, so a
    file name cannot change the command); by default the system's, which starts it detached.
    On Linux the command is "xdg-open <folder>".
*/
namespace FileBrowser
{
    /** Starts a command (program, then arguments); true when it was started. */
    using Launcher = std::function<bool (const juce::StringArray& command)>;

    /** [any] The system launcher: starts the command detached and reaps it. */
    bool launchDetached (const juce::StringArray& command);

    /** [message] Opens a folder in the file browser through launch. False when it is not a
        folder or the command could not be started. */
    bool openFolder (const juce::File& folder, const Launcher& launch = launchDetached);

    /** [message] Shows a file's folder (a folder itself when given one) through launch. False
        when that folder does not exist or the command could not be started. */
    bool reveal (const juce::File& file, const Launcher& launch = launchDetached);
}
