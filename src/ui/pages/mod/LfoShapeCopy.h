#pragma once

#include "engine/mod/LfoPath.h"
#include "engine/mod/ShapePoint.h"

#include <vector>

class TavrinAudioProcessor;

/*  The LFO views' copies of the processor's LFO shapes and paths. A state restore, which a
    host may run on a thread of its own, rewrites them under the processor's stateLock; the
    copies are taken under that lock, so a view never reads a shape while it is replaced.
    Message thread; each call allocates.
*/
namespace LfoShapeCopy
{
    /** LFO lfo's (clamped to 0..14) shape points. */
    std::vector<Mod::ShapePoint> shape (TavrinAudioProcessor& processor, int lfo);
    /** LFO lfo's (clamped to 0..14) path. */
    LfoPath path (TavrinAudioProcessor& processor, int lfo);
}
