#pragma once

#include <array>

#include <juce_core/juce_core.h>

/** One band of a drawn filter: an equaliser band the user places in the band editor.

    A drawn filter holds four snapshots of eight bands (32 in all, snapshot-major: bands 0-7
    are snapshot 0); its Var control morphs through the snapshots. Plain value type.
*/
struct DrawSvfNode
{
    /** Band shapes, by stored number. */
    enum Shape
    {
        bell = 0,
        lowShelf = 1,
        highShelf = 2,
        lowPass = 3,
        highPass = 4,
        bandPass = 5,
        notch = 6
    };

    bool on = true;
    int shape = bell;        ///< 0..6, see Shape
    float position = 0.5f;   ///< 0..1 on a log 20 Hz .. 20 kHz axis (at a cutoff of 1 kHz)
    float gainDb = 0.0f;     ///< -18..18 dB, used by the bell and shelf shapes
    float width = 0.35f;     ///< 0..1, 0 is the narrowest band

    static constexpr int bandsPerSnapshot = 8;
    static constexpr int snapshotCount = 4;
    static constexpr int nodeCount = bandsPerSnapshot * snapshotCount;
};

/** The 32 bands of one drawn filter, snapshot-major. */
using DrawSvfNodes = std::array<DrawSvfNode, DrawSvfNode::nodeCount>;

/** Sets every snapshot to the flat default: band k on, bell, 0 dB, width 0.35, position
    (k + 0.5) / 8. [any] */
void resetDrawSvfNodes (DrawSvfNodes& nodes) noexcept;

/** Fills one snapshot (eight bands starting at firstBand) with the single default band:
    on, bell, position 0.5, 0 dB, width 0.35. [any] */
void initDrawSvfSnapshot (DrawSvfNode* firstBand) noexcept;

/** The stored text of the 32 bands: "on,shape,position,gain,width" per band with 0, 0, 4,
    2 and 3 decimals, bands joined by ";". [message] Allocates. */
juce::String drawSvfToString (const DrawSvfNodes& nodes);

/** Reads the stored text. Starts from the defaults; reads at most 32 ";"-separated groups,
    skips groups with fewer than five fields and clamps every value to its range, so any
    text gives a valid band set. [message] Allocates. */
DrawSvfNodes drawSvfFromString (const juce::String& text);
