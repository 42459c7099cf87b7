#pragma once

#include "sequencer/clip/ClipAdv.h"

#include <vector>

/**
    The note clipboard: one for the whole module, shared by both clip pages of every editor
    and every processor instance in the process, alive until the module unloads.

    Notes are stored with their start relative to the copied block's start and no editor
    tag. Message thread only: every editor runs on the one message thread, so no lock.
*/
struct NoteClipboard
{
    std::vector<ClipAdv::Note> notes;
    /** Copied from a time range: a paste first clears its destination window. */
    bool isTimeRange = false;
    /** Length of the copied block in beats. */
    double length = 0.0;

    void clear() noexcept
    {
        notes.clear();
        isTimeRange = false;
        length = 0.0;
    }

    /** Nothing to paste: no notes and not a time range. */
    bool isEmpty() const noexcept { return notes.empty() && ! isTimeRange; }

    /** [message] The process-wide clipboard. */
    static NoteClipboard& shared();
};
