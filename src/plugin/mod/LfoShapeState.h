#pragma once

#include "plugin/state/PatchPart.h"
#include "plugin/state/PatchState.h"
#include "engine/mod/LfoPath.h"
#include "engine/mod/LfoPathTable.h"
#include "engine/mod/ShapeTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

/** The drawn shapes and paths of the 15 LFOs: the point lists the editor edits, the tables
    the voices evaluate, and their place in the patch ("LFOSHAPES").

    Every writer replaces a shape or path and publishes its table under stateLock (a host's
    restore holds that lock while it rewrites them all), then bumps version(): a view reads
    the version without the lock every frame and copies a shape (under the lock) only when it
    moved. The tables are handed to the voices once, by pointer; each publishes into its
    spare bank, so the audio thread never waits for an edit.
*/
class LfoShapeState : public PatchPart
{
public:
    //==============================================================================
    // The part of the patch (PatchPart)
    void restorePart() override { readState(); }

    static constexpr int numLfos = 15;

    /** The processor's state and its lock. Every LFO starts with the "Saw Down" shape and
        the "Circle" path, both published. */
    LfoShapeState (juce::AudioProcessorValueTreeState& apvts, PatchState& sharedState);

    //==============================================================================
    /** [message] Sets LFO lfo's (0..14) shape: normalised, compiled for the voices and
        written into "LFOSHAPES". Other indexes are ignored. Allocates. */
    void setShape (int lfo, const std::vector<Mod::ShapePoint>& points);
    /** [message] Sets LFO lfo's (0..14) path; fewer than 3 points give the "Circle" preset.
        Rendered for the voices and written into "LFOSHAPES". Allocates. */
    void setPath (int lfo, const LfoPath& path);
    /** [message, under stateLock] Reads every shape and path from "LFOSHAPES" (the defaults
        where one is missing) and publishes them. */
    void readState();

    //==============================================================================
    /** [message] A copy of LFO lfo's (clamped to 0..14) shape, taken under stateLock. */
    std::vector<Mod::ShapePoint> shape (int lfo) const;
    /** [message] A copy of LFO lfo's (clamped to 0..14) path, taken under stateLock. */
    LfoPath path (int lfo) const;
    /** [message] Copies LFO lfo's (clamped to 0..14) shape and the version it belongs to
        when stateLock is free at once; false, leaving both, when it is busy (a restore). */
    bool tryCopyShape (int lfo, std::vector<Mod::ShapePoint>& shape, int& version) const;

    /** [any] Moves on every change of a shape or path, after the change is in place. */
    int version() const noexcept { return lfoShapeVersion.load(); }

    //==============================================================================
    /** [any] The compiled tables of the 15 shapes and paths, for the voices. */
    const ShapeTable* shapeTables() const noexcept { return lfoShapeTables.data(); }
    const LfoPathTable* pathTables() const noexcept { return lfoPathTables.data(); }
    /** [any] One LFO's (clamped to 0..14) compiled shape or path. */
    const ShapeTable& shapeTable (int lfo) const noexcept { return lfoShapeTables[index (lfo)]; }
    const LfoPathTable& pathTable (int lfo) const noexcept { return lfoPathTables[index (lfo)]; }

private:
    static size_t index (int lfo) noexcept { return (size_t) juce::jlimit (0, numLfos - 1, lfo); }

    juce::AudioProcessorValueTreeState& apvts;
    PatchState& patchState;

    std::array<std::vector<Mod::ShapePoint>, numLfos> lfoShapes;
    std::atomic<int> lfoShapeVersion { 0 };
    std::array<ShapeTable, numLfos> lfoShapeTables;
    std::array<LfoPath, numLfos> lfoPaths;
    std::array<LfoPathTable, numLfos> lfoPathTables;
};
