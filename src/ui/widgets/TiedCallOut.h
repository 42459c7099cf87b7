#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    A call-out box whose content lives no longer than the component it belongs to.
    juce::CallOutBox::launchAsynchronously deletes box and content a message or two after the
    box is dismissed, by which time a plug-in's editor and processor may both have gone: a
    content holding parameter attachments would then detach from freed parameters. Here the
    box holds a plain frame that holds the content; when `owner` is deleted the content is
    deleted with it, at once, and the box (now empty, holding nothing of its owner) is
    dismissed and goes as usual. Closing the box any other way deletes the content with the
    box, as JUCE does. Message thread only.
*/
namespace TiedCallOut
{
    /** [message] Opens a modal call-out box on `content` pointing at `area` (in `parent`'s
        coordinates, or the screen's when parent is null), as launchAsynchronously does,
        with the content's lifetime tied to owner's. Returns the box. */
    juce::CallOutBox& launch (std::unique_ptr<juce::Component> content, juce::Rectangle<int> area,
                              juce::Component* parent, juce::Component& owner);

}
