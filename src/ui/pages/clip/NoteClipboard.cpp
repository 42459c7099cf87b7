/*
 * Creates the one clipboard on first use, inside the accessor itself.
 */
#include "ui/pages/clip/NoteClipboard.h"

NoteClipboard& NoteClipboard::shared()
{
    static NoteClipboard clipboard;
    return clipboard;
}
