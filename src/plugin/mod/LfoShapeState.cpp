/*
 * Holds each LFO's shape and path in two forms, an editable point list and a compiled table, and
 * mirrors the lists as text in the patch. A setter replaces the list, publishes the table made
 * from it, raises the version and then stores the text; readState goes the other way, from text to
 * list to table. The getters return copies taken under the patch lock, so a caller never holds a
 * reference into data that a restore may be rewriting.
 */
#include "plugin/mod/LfoShapeState.h"

#include "engine/EngineState.h"
#include "engine/mod/ModShape.h"

static_assert (EngineState::numLfos == LfoShapeState::numLfos, "one shape per LFO");

namespace
{
    constexpr int defaultShapePreset = 3;   // "Saw Down"
    constexpr int defaultPathPreset = 0;    // "Circle"
    constexpr int minPathPoints = 3;

    // Keys count from one while the code counts from zero: LFO 0 is stored as "lfo1" and "path1",
    // LFO 14 as "lfo15" and "path15".
    juce::Identifier shapeKey (int lfo) { return "lfo" + juce::String (lfo + 1); }
    juce::Identifier pathKey (int lfo)  { return "path" + juce::String (lfo + 1); }
}

LfoShapeState::LfoShapeState (juce::AudioProcessorValueTreeState& state, PatchState& sharedState)
    : apvts (state), patchState (sharedState)
{
    // Publishing here gives every table a defined content before any patch has been read.
    for (size_t lfo = 0; lfo < lfoShapes.size(); ++lfo)
    {
        lfoShapes[lfo] = Mod::shapePreset (defaultShapePreset);
        lfoShapeTables[lfo].publish (lfoShapes[lfo]);
        lfoPaths[lfo] = LfoPath::preset (defaultPathPreset);
        lfoPathTables[lfo].publish (lfoPaths[lfo]);
    }
}

//==============================================================================
// Every writer bumps lfoShapeVersion under stateLock, after the new data is in place.
// readState runs inside the processor's state application, which holds the lock.
void LfoShapeState::readState()
{
    // A patch without this child yields an invalid tree whose properties read as empty text, so
    // every LFO falls back to its default instead of keeping the previous patch's data.
    const auto shapes = apvts.state.getChildWithName ("LFOSHAPES");

    for (int lfo = 0; lfo < numLfos; ++lfo)
    {
        const auto pathText = shapes.getProperty (pathKey (lfo)).toString();
        auto& path = lfoPaths[(size_t) lfo];
        path = pathText.isNotEmpty() ? LfoPath::fromString (pathText) : LfoPath::preset (defaultPathPreset);
        lfoPathTables[(size_t) lfo].publish (path);

        const auto shapeText = shapes.getProperty (shapeKey (lfo)).toString();
        auto& shape = lfoShapes[(size_t) lfo];
        shape = shapeText.isNotEmpty() ? Mod::shapeFromString (shapeText) : Mod::shapePreset (defaultShapePreset);
        lfoShapeTables[(size_t) lfo].publish (shape);
    }

    // One step covers all the LFOs, so a view compares a single number and cannot tell from it
    // which LFO changed.
    ++lfoShapeVersion;
}

void LfoShapeState::setShape (int lfo, const std::vector<Mod::ShapePoint>& points)
{
    if (! juce::isPositiveAndBelow (lfo, numLfos))
        return;

    // Under the lock a restore on a host thread holds while it rewrites the shapes.
    const auto lock = patchState.hold();
    auto& shape = lfoShapes[(size_t) lfo];
    // The table and the stored text are both made from this normalised list, not from the caller's
    // points, so the three agree.
    shape = Mod::normaliseShape (points);
    lfoShapeTables[(size_t) lfo].publish (shape);
    ++lfoShapeVersion;

    patchState.edit ([&] (juce::ValueTree& state)
    {
        state.getOrCreateChildWithName ("LFOSHAPES", nullptr).setProperty (shapeKey (lfo), Mod::shapeToString (shape), nullptr);
    });
}

void LfoShapeState::setPath (int lfo, const LfoPath& newPath)
{
    if (! juce::isPositiveAndBelow (lfo, numLfos))
        return;

    const auto lock = patchState.hold();
    auto& path = lfoPaths[(size_t) lfo];
    if ((int) newPath.points.size() < minPathPoints)
    {
        path = LfoPath::preset (defaultPathPreset);
    }
    else
    {
        // Tidied so that what is stored equals what reading the text back gives.
        path = newPath;
        path.tidyExcluded();
    }

    lfoPathTables[(size_t) lfo].publish (path);
    ++lfoShapeVersion;

    patchState.edit ([&] (juce::ValueTree& state)
    {
        state.getOrCreateChildWithName ("LFOSHAPES", nullptr).setProperty (pathKey (lfo), path.toString(), nullptr);
    });
}

//==============================================================================
std::vector<Mod::ShapePoint> LfoShapeState::shape (int lfo) const
{
    const auto lock = patchState.hold();
    return lfoShapes[index (lfo)];
}

LfoPath LfoShapeState::path (int lfo) const
{
    const auto lock = patchState.hold();
    return lfoPaths[index (lfo)];
}

bool LfoShapeState::tryCopyShape (int lfo, std::vector<Mod::ShapePoint>& shape, int& version) const
{
    // A failed try leaves the caller's version number old, so its next comparison still shows a
    // difference and it can simply try again.
    const auto lock = patchState.tryHold();
    if (! lock.isLocked())
        return false;

    // Read under the lock with the shape, so the two belong together.
    version = lfoShapeVersion.load();
    shape = lfoShapes[index (lfo)];
    return true;
}
