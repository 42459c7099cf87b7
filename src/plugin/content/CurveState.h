#pragma once

#include "plugin/state/PatchPart.h"
#include "plugin/state/PatchState.h"
#include "content/AcknowledgedTable.h"
#include "engine/EngineState.h"
#include "engine/filter/DrawSvfNode.h"
#include "engine/mod/ModSlot.h"
#include "plugin/rt/SpinFlag.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** The drawn curves the voices read as tables, and the two drawn filters' bands.

    Per oscillator (index clamped to 0..2) a warp remap curve and a spectral filter, and one
    velocity and one note curve. Each setter keeps the normalised point list, writes its key
    and bakes the table; the audio thread takes the baked half once per block
    (takeAcknowledgedTables), and a bake waits for that before it rewrites a half.

    The drawn filters' 32 bands per filter are copied into a published store under its flag
    with a version; the audio thread copies the store when the version changed and one try
    of the flag succeeds (takeDrawnFilters). Every publication of the bands sends a change
    message to the listeners added here.

    Owned by the processor; state keys are written under the state lock passed in.
*/
class CurveState : public PatchPart
{
public:
    //==============================================================================
    // The part of the patch (PatchPart)
    void restorePart() override;

    /** apvts and sharedState are the processor's and outlive this; every edit of a drawn
        filter also moves the patch's changeVersion. Bakes the neutral curves. */
    CurveState (juce::AudioProcessorValueTreeState& apvts, PatchState& sharedState);

    //==============================================================================
    // Curves [message]

    /** Sets a curve (normalised first) and bakes it. The remap and spectral curves of an
        oscillator (clamped to 0..2) keep their key only while they are not the identity
        (not flat); the velocity and note curves always store theirs. Allocates. */
    void setRemapCurve (int oscillator, const std::vector<Mod::ShapePoint>& points);
    void setSpectralCurve (int oscillator, const std::vector<Mod::ShapePoint>& points);
    void setVelocityCurve (const std::vector<Mod::ShapePoint>& points);
    void setNoteCurve (const std::vector<Mod::ShapePoint>& points);

    /** [message] A copy of an oscillator's (clamped to 0..2) spectral filter curve: the flat
        curve while the patch holds none. Allocates. */
    std::vector<Mod::ShapePoint> spectralCurve (int oscillator) const;
    /** [message] A copy of an oscillator's (clamped to 0..2) warp remap curve: the identity
        while the patch holds none. Allocates. */
    std::vector<Mod::ShapePoint> remapCurve (int oscillator) const;
    /** [message] A copy of the velocity (true) or note (false) curve. Allocates. */
    std::vector<Mod::ShapePoint> keyCurve (bool velocity) const;

    /** [any] True when the last bake of an oscillator's (clamped to 0..2) spectral filter
        found the curve not flat, so the voices apply it. */
    bool spectralFilterActive (int oscillator) const noexcept;

    /** [any] The 257-value remap table in use for an oscillator (clamped to 0..2), or
        nullptr while its remap curve is the identity. */
    const float* getRemapTable (int oscillator) const noexcept;
    /** [any] The 256 gains of an oscillator's (clamped to 0..2) spectral filter, or nullptr
        while its curve is flat. */
    const float* getSpectralTable (int oscillator) const noexcept;
    /** [any] The 129 values of the velocity (true) or note (false) curve, or nullptr while
        the curve is the identity. */
    const float* getKeyCurveTable (bool velocity) const noexcept;

    /** [message] Bakes the velocity (true) or note (false) curve into its table. */
    void bakeKeyCurve (bool velocity);
    /** [message] Bakes an oscillator's warp remap curve into its 257-value table. */
    void bakeRemapTable (int oscillator);
    /** [message] Bakes an oscillator's spectral-filter curve into its 256-gain table. */
    void bakeSpectralFilter (int oscillator);

    /** [message] Rebuild routines of the state application, each baking its tables. */
    void restoreSpectralCurves();
    void restoreRemapCurves();
    void restoreKeyCurves();

    //==============================================================================
    // Drawn filters [message]

    /** Publishes the two drawn filters' bands from "drawSvf1" and "drawSvf2". */
    void restoreDrawnFilters();
    /** A copy of one drawn filter's 32 bands (filter clamped to 0..1), as last published;
        taken under the store's flag. */
    DrawSvfNodes getDrawSvfNodes (int filter);
    /** Publishes one drawn filter's 32 bands (filter clamped to 0..1): copies them into the
        store under its flag, bumps the version for the audio thread, writes "drawSvf1" or
        "drawSvf2", and announces the change of the patch. */
    void setDrawSvfNodes (int filter, const DrawSvfNodes& nodes);

    /** [any] Moves each time the drawn filters' bands are published (an edit or a restore,
        on any thread); the drawn-filter editors compare it in their frames. */
    std::uint32_t drawnFiltersVersion() const noexcept { return (std::uint32_t) drawSvfVersion.load (std::memory_order_relaxed); }

    //==============================================================================
    // The block [audio]

    /** Lends the engine the curve tables current now (the block's first step). */
    void takeCurrentTables (EngineState& engine) const noexcept;
    /** Takes the curve tables the voices read this block, each acknowledged to its writer so
        that a second bake waits until this block has finished with the half it replaces. */
    void takeAcknowledgedTables (EngineState& engine) noexcept;
    /** Copies the drawn filters' bands when their version changed and one try of the flag
        succeeds, then lends them to the engine. */
    void takeDrawnFilters (EngineState& engine) noexcept;

private:
    juce::AudioProcessorValueTreeState& apvts;
    PatchState& patchState;

    std::vector<Mod::ShapePoint> velocityCurve, noteCurve;
    AcknowledgedTable<float, 129> velocityCurveTable, noteCurveTable;
    std::array<std::vector<Mod::ShapePoint>, 3> spectralCurves, remapCurves;
    std::array<AcknowledgedTable<float, 257>, 3> remapTables;
    std::array<AcknowledgedTable<float, 256>, 3> spectralTables;

    /** Both drawn filters' bands: the copy the message thread publishes and the audio copy. */
    using DrawSvfBands = std::array<DrawSvfNodes, 2>;
    std::unique_ptr<DrawSvfBands> drawSvfPublished, drawSvfActive;
    SpinFlag drawSvfFlag;
    std::atomic<int> drawSvfVersion { 1 };
    int drawSvfAppliedVersion = 0;

    JUCE_DECLARE_NON_COPYABLE (CurveState)
};
