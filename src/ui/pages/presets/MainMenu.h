#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    The preset bar's "MENU": preset file actions (init, revert, save, import, export,
    clipboard), rendering and resampling an oscillator, library upkeep, the MIDI controller
    map, tuning files, MPE and note-expression routing.

    Built anew from the current state on every click, so ticks, counts and enabled states are
    current. Message thread only.
*/
namespace MainMenu
{
    enum ItemId
    {
        initId = 1, revertId, saveId, saveAsId,
        importFileId, importPackId, exportFileId, copyId, pasteId,
        openFolderId, rescanId,
        loadMidiMapId, saveMidiMapId, clearMidiMapId, loadTuningId, resetTuningId,
        mpeId, noteExpFirstId, noteExpLastId = noteExpFirstId + 2,
        renderWarpFirstId = 100, resampleFirstId = 110, bendRangeBaseId = 120
    };

    /** [message] The menu for the processor's current state. */
    juce::PopupMenu build (TavrinAudioProcessor& processor);

    /** [message] Acts on a chosen id; 0 or less does nothing. attachedTo is the editor's
        component the menu belongs to, or null; the dialogs and choosers it opens act only
        while that component lives, so an answer after the editor closed does nothing. */
    void handleResult (TavrinAudioProcessor& processor, int id, juce::Component* attachedTo);

    /** [message] Builds the menu and shows it below attachedTo; the result handler holds a
        weak reference to it and does nothing once it has gone. */
    void show (TavrinAudioProcessor& processor, juce::Component& attachedTo);

    /** The MIDI map file a chosen name is written to: its extension made ".xml". */
    juce::File midiMapTarget (const juce::File& chosen);
}
