#pragma once

#include "presets/PresetInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PresetManager;
class TavrinAudioProcessor;

/**
    The "Save Preset" dialog: files the current sound as a user preset below
    Presets/User/<category>/<name>.tavrin with the metadata typed into it, asking before it
    replaces an existing file.

    The window (an asynchronous modal alert window) is kept apart from what its answer does,
    so the field rules and the saving run without a display. Message thread only.
*/
namespace PresetSaveDialog
{
    /** The dialog's five fields as texts, as shown or as typed. */
    struct Fields
    {
        juce::String name, author, category, tags, description;
    };

    /** What saving will do: the file and the metadata written. */
    struct Request
    {
        juce::File target;
        PresetInfo info;
    };

    /** Title of the window and of the replace question. */
    inline constexpr const char* title = "Save Preset";

    /** The fields a dialog opens with for the current sound: no name for "Init", "Synth"
        for an empty category. */
    Fields initialFields (const PresetInfo& current);

    /** The author field's label. */
    juce::String authorLabel (bool locked);

    /** The request the fields make: texts trimmed (the category as shown), an empty name
        "Untitled", a locked author kept with its lock, the notes carried over; the target is
        the user preset file of the name in the category's sub-folder. */
    Request makeRequest (const Fields& fields, const PresetInfo& current);

    /** The replace question for a name: "<name>" already exists. Replace it? */
    juce::String replaceQuestion (const juce::String& name);

    /** [message] True when the request needs the replace question (its target exists). */
    bool needsReplace (const Request& request);

    /** [message] Writes the request through the manager; false when writing failed. */
    bool save (PresetManager& manager, const Request& request);

    /** [message] Builds the window for the current sound, not yet shown, centred on the
        window that holds associated (which may be null); its text fields show the start of
        their texts. Needs a display. */
    std::unique_ptr<juce::AlertWindow> createWindow (const PresetInfo& current, juce::Component* associated);

    /** [message] Reads the five fields of a window made by createWindow. */
    Fields readFields (juce::AlertWindow& window);

    /** [message] Acts on the window's answer: 1 saves at once or, for an existing target,
        asks the replace question first; anything else does nothing. When an owner is given,
        a replace answered after it has gone (its editor closed) saves nothing. */
    void handleResult (TavrinAudioProcessor& processor, int result, const Fields& fields, const PresetInfo& current,
                       juce::Component* owner = nullptr);

    /** [message] Shows the dialog for the processor's current sound and returns at once; the
        window deletes itself when answered. */
    void show (TavrinAudioProcessor& processor, juce::Component* associated);
}
