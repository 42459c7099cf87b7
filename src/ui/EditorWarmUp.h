#pragma once

/**
    Prepares, once per process, what the first editor of the process would otherwise build
    while the user waits for its window: the window system's desktop (its display list and
    desktop settings, read from helper processes), the list of system fonts, the embedded logo
    and the shared textures. Each is built once per process and kept.

    The work is posted to the GUI library's message thread, not done in the caller. In a
    plug-in on Linux that thread is the wrapper's own until the host attaches an editor to its
    loop, so the pieces are built beside the host's loading, not in it. An editor made while
    the work runs waits for it: the plug-in wrapper takes the message manager's lock before it
    makes an editor, and that lock waits for the message in progress; one made before the work
    started drops it.
*/
namespace EditorWarmUp
{
/** [any] Posts the preparation the first time it is called in a process with a message
    manager and an X display (without them no editor can show); does nothing afterwards, until
    the GUI library shuts down and comes back (as after a host's scan). */
void prepareSoon();

/** [message] Builds the pieces now unless they are built or an editor was made; what
    prepareSoon posts. */
void prepare();

/** [message] An editor was made: a preparation still waiting is dropped. The editor builds
    what it needs as it goes, on the thread the host paints it on; preparing the same pieces
    on the plug-in's own message thread, which the host stops only when it attaches the
    editor, could then run beside it. */
void editorMade() noexcept;

/** [any] True once prepare has built the pieces in this process. */
bool isPrepared() noexcept;
} // namespace EditorWarmUp
