#pragma once

/** Which way the voices compute their sub-blocks.

    The voices keep set-ups across sub-blocks, log the steps of modulators nothing reads,
    remember the last results of their dearer functions, skip note-start work whose state
    nothing has touched, and take single passes where a sub-block allows them. With `plain`
    set, every one of those decisions goes the long way: each sub-block is computed from the
    parameters alone, every envelope steps, every reset runs and every memo computes afresh.
    The fast path must sound as the plain one does; the differential test renders both.

    [message] Set only while no voice renders (tests set it between renders); read where
    each shortcut is decided, never per sample. */
namespace VoicePath
{
    inline bool plain = false;

    /** Sets `plain` for the scope's life and puts back what was there. [message] */
    struct ScopedPlain
    {
        explicit ScopedPlain (bool on = true) noexcept : before (plain) { plain = on; }
        ~ScopedPlain() { plain = before; }
        ScopedPlain (const ScopedPlain&) = delete;
        ScopedPlain& operator= (const ScopedPlain&) = delete;

        bool before;
    };
}
