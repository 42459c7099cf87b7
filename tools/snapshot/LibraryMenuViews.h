#pragma once

#include <juce_core/juce_core.h>

class PresetBrowser;

/*  The library menus and pack windows as views of the snapshot tool ("gear-menu",
    "folder-menu", "pack-details", "pack-export"), opened over the preset browser.
    The folder views use the first pack folder of the list, else the first folder.
    Message thread only.
*/
namespace LibraryMenuViews
{
    /** True for the names above. */
    bool isView (const juce::String& view);

    /** Opens the view over the browser once the browser is on screen and the process has
        the focus (a pop-up menu closes at once without it), or after about two seconds. */
    void open (const juce::String& view, PresetBrowser& browser);
}
