/*
 * Keeps the clipboard as a function-local static, built on first call.
 */
#include "ui/pages/clip/ClipClipboard.h"

ClipClipboard& ClipClipboard::shared()
{
    static ClipClipboard clipboard;
    return clipboard;
}
