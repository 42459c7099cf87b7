#pragma once

#include "sequencer/clip/ClipAdv.h"

/**
    The clip clipboard of the slot menu: one clip and whether it holds one. One for the whole
    module, shared by the clip pages of every editor and every processor instance in the
    process; it starts empty and keeps its clip until the next copy. Message thread only:
    every editor runs on the one message thread, so no lock.
*/
struct ClipClipboard
{
    ClipAdv::Clip clip;
    bool full = false;

    /** [message] The process-wide clipboard. */
    static ClipClipboard& shared();
};
