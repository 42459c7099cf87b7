#pragma once

#include <juce_core/juce_core.h>

/*  Moving files to the desktop's trash. On Linux this follows the freedesktop.org trash
    layout: the file goes to Trash/files under $XDG_DATA_HOME (~/.local/share), or to
    .Trash-<uid> at the top of its own file system when it lies on another one, and a
    ".trashinfo" record beside it in Trash/info gives its old path and the deletion time, so
    the desktop's trash can restore it. The folders are created when missing. Elsewhere
    JUCE's own trash call is used.
*/
namespace Trash
{
    /** [message] Moves a file or folder to the trash. True when it is there (or did not
        exist); false, with the file left in place, when it could not be moved. */
    bool moveToTrash (const juce::File& file);

    /** [any] What the desktop calls the place moveToTrash puts files, as a message names
        it: "Recycle Bin" on Windows, "Trash" elsewhere. */
    juce::String displayName();

    /** [any] The home trash folder: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash. */
    juce::File homeTrash();

    /** [any] A path as a ".trashinfo" Path value: UTF-8 bytes other than letters, digits,
        "-", ".", "_", "~" and "/" written as %XX. */
    juce::String encodePath (const juce::String& path);
}
