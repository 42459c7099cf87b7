#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class TavrinAudioProcessorEditor;

/*  The views of the snapshot command beyond a page in simple or advanced mode: what a user's
    clicks open over the editor (the browser, the clip and pattern pages, menus, dialogs and
    windows) and fixed states of the Lab and the cloner panel, set up through the editor's and
    its pages' own functions on an editor built in the tool's process. Message thread only.
*/
namespace SnapshotViews
{
    struct View
    {
        const char* name;
        int page;   ///< the page (0 .. 5) the view belongs to
    };

    /** Every view open() knows, in the order of the command's help text. */
    const std::vector<View>& all();

    /** True for a name in all(). */
    bool isView (const juce::String& name);

    /** True for a view that opens after the editor is on screen (a menu, a dialog, a window
        or the zoomed display): the capture waits longer for it. */
    bool opensLater (const juce::String& name);

    /** Opens the view in a freshly built editor, before it is put on screen; menus, dialogs
        and windows follow once it shows. Nothing for other names. */
    void open (const juce::String& name, TavrinAudioProcessorEditor& editor);
}
