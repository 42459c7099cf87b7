#pragma once

#include "content/wtedit/WTEditFft.h"

namespace WTEdit
{
    /** The number of frames a factory table is rendered to, in the editor as for playback. */
    constexpr int factoryFrameCount = 64;

    /** The 64 frames of factory table `catalogueIndex` (clamped to the catalogue; negative
        means the first), frame i computed by the table's generator at position i / 63.
        Nothing is stored: every call computes the frames. [any] Allocates. */
    Table factoryFrames (int catalogueIndex);
}
