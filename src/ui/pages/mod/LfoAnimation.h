#pragma once

class LfoEditor;

/*  The LFO editor's frame callback: reloads the shape when the processor's copy changed and
    no drag holds the working copy, follows the LFO's mode, feeds the path trail, the chaos
    preview and trail and the sample-and-hold history from the engine's read-outs of the
    newest voice, moves the playhead of the drawn shape, and repaints the whole editor only
    when something drawn changed (otherwise at most two 25 px strips round the playhead).
    Message thread only.
*/
namespace LfoAnimation
{
    /** Engine ring samples taken per frame and LFO at most. */
    constexpr int ringLength = 256;

    /** One frame of the editor, using its frameDelta. */
    void tick (LfoEditor& editor);
}
