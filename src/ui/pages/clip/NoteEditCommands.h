#pragma once

#include "sequencer/clip/ClipAdv.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

struct NoteClipboard;

/**
    The seventeen note edit commands of the clip editors, as functions on a clip and the
    editing state around it (selection by editor tag, edit cursor, time range, the id
    counter). Nothing here touches a component or the processor: the page dispatches a
    command, then writes back, refreshes or fits as the outcome asks.

    Notes new to the clip get editor tag 0 (the page numbers them at the write-back), except
    pasted notes, which take fresh tags at once because they become the selection. Message
    thread only.
*/
namespace NoteEditCommands
{
    enum Command
    {
        cut = 1,
        copy,
        paste,
        duplicate,
        remove,
        chop,
        conformToScale,
        legato,
        mute,
        quantize,
        reverse,
        scaleTimeHalf,
        scaleTimeDouble,
        doubleClip,
        scaleClipHalf,
        scaleClipDouble,
        selectAll,
        numCommands = selectAll
    };

    /** What a command works on; the page points the references at its own state. */
    struct Target
    {
        ClipAdv::Clip& clip;
        std::vector<int>& selectedIds;
        double& cursorBeat;
        double& rangeStart;
        double& rangeEnd;
        int& nextNoteId;
        /** The grid step in beats (Chop and Quantize). */
        double gridStep = 0.25;
        /** Pattern editing: Conform to Scale does nothing. */
        bool patternMode = false;
        /** The scale parameters for Conform to Scale: type 0..10 (0 "Off") and key 0..11. */
        int scaleType = 0;
        int scaleKey = 0;

        /** A time range exists when 0 <= rangeStart < rangeEnd. */
        bool hasRange() const noexcept { return rangeStart >= 0.0 && rangeStart < rangeEnd; }
    };

    /** What the page does after a command. */
    struct Outcome
    {
        bool writeBack = false;
        bool refresh = false;
        bool fitView = false;
    };

    /** Runs command 1..17; any other number does nothing. */
    Outcome run (int command, Target& target, NoteClipboard& clipboard);

    /** List indices of the selected notes, ascending. */
    std::vector<int> selectedIndices (const ClipAdv::Clip& clip, const std::vector<int>& selectedIds);

    // The commands one by one; each returns whether the clip must be written back.
    bool copyNotes (Target&, NoteClipboard&, bool cutting);
    bool pasteNotes (Target&, const NoteClipboard&);
    bool duplicateNotes (Target&, NoteClipboard&);
    bool deleteSelected (Target&);
    void chopNotes (Target&);
    void conformNotes (Target&);
    void legatoNotes (Target&);
    void muteNotes (Target&);
    void quantizeNotes (Target&);
    void reverseNotes (Target&);
    void scaleSelectedTime (Target&, double factor);
    void doubleEntireClip (ClipAdv::Clip&);
    void scaleEntireClip (ClipAdv::Clip&, double factor);
    void selectAllNotes (Target&);

    /** Moves the clip so it begins at its offset marker: notes starting in [start, end) and
        automation points in it rotate by the offset within the loop; the offset becomes the
        start. False (nothing changed) when the offset already is the start. */
    bool wrapToOffset (ClipAdv::Clip&);

    /** The note menu's texts and shortcut texts of command 1..17 (empty outside). */
    juce::String menuText (int command);
    juce::String shortcutText (int command);

    /** The command a key runs in the piano roll, 0 for none: Ctrl letters (any case, other
        modifiers ignored), then Backspace / Delete, "0", "/" and "*" with or without Ctrl. */
    int commandForKey (const juce::KeyPress& key);
}
