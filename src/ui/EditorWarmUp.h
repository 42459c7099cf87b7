#pragma once

/**
    Prepares, once per process, what the first editor of the process would otherwise build
    while the user waits for its window: the list of system fonts, the embedded logo, the
    shared textures, the window system's desktop (its display list and desktop settings, read
    from helper processes) and the outlines of the characters the labels use.

    The font list, the logo and the textures are built on a worker thread; it then posts the
    desktop and the glyphs, which belong to the GUI library's message thread, as two short
    messages. In a plug-in on Linux that thread is the wrapper's own until the host attaches an
    editor to its loop, so the pieces are built beside the host's loading. The host waits for
    them only where it takes the message manager's lock, and then for one message at most.

    An editor made before all of it ran drops what is still to come and builds the rest as it
    goes; one made while the worker runs waits for it (the font list it builds is not safe to
    use from two threads).
*/
namespace EditorWarmUp
{
/** [any but audio] Starts the preparation the first time it is called in a process with a message
    manager and an X display (without them no editor can show); does nothing afterwards, until
    the GUI library shuts down and comes back (as after a host's scan). */
void prepareSoon();

/** [message] An editor is about to be made: waits for the worker if it runs and drops the
    messages still to come. */
void editorMade();

/** [message] Waits for the worker if it runs; a processor going away calls it, so that the
    worker never outlives the GUI library's shutdown. */
void waitForWorker();

/** [message] Waits for the worker and forgets what was started, so that the next
    prepareSoon starts again; the GUI library's shutdown calls it (the desktop and the font
    list go with it). */
void forget();

/** [any] True once every piece was built in this process. */
bool isPrepared() noexcept;
} // namespace EditorWarmUp
