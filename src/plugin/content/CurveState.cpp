/*
 * Turns drawn point lists into lookup tables for the audio thread and keeps them in step with the
 * patch state. An edit runs from points to state key to baked table; a restore runs the other way,
 * from key text to points to the same bake routine. A neutral curve is published as absent, so
 * readers get nullptr instead of a table that changes nothing. Edits and restores hold the patch's
 * state lock, while the drawn filters' bands add a spin flag that the audio thread merely tries.
 * The audio side copies those bands when a version number has moved and lends the engine pointers.
 */
#include "plugin/content/CurveState.h"

#include "engine/mod/ModShape.h"
#include "plugin/OscCurveServices.h"

// The drawn curves the voices read as tables: per oscillator a warp remap curve and a
// spectral filter, and one velocity and one note curve. Each setter keeps the normalised
// point list, writes its key and bakes the table; the audio thread takes the baked half
// once per block (takeAcknowledgedTables), and a bake waits for that before it rewrites a
// half. Then the drawn filters' bands and their hand-off.

namespace
{
    // A missing key means the neutral curve: the restore routines fall back to it when the text is
    // empty, so removing the key loses nothing.
    void storeCurve (PatchState& patch, const juce::Identifier& key, const std::vector<Mod::ShapePoint>& points, bool keep)
    {
        if (keep)
            patch.setProperty (key, Mod::shapeToString (points));
        else
            patch.removeProperty (key);
    }

    // An absent property arrives as an empty string and selects the fallback, so a patch without
    // the key also resets a curve left over from the previous patch.
    std::vector<Mod::ShapePoint> curveOrDefault (const juce::String& text, std::vector<Mod::ShapePoint> fallback)
    {
        return text.isNotEmpty() ? Mod::shapeFromString (text) : fallback;
    }
}

CurveState::CurveState (juce::AudioProcessorValueTreeState& state, PatchState& sharedState)
    : apvts (state), patchState (sharedState),
      drawSvfPublished (std::make_unique<DrawSvfBands>()),
      drawSvfActive (std::make_unique<DrawSvfBands>())
{
    // Both copies need valid bands from the start, because takeDrawnFilters lends pointers into
    // the active copy even when its first try of the flag fails.
    for (auto* bands : { drawSvfPublished.get(), drawSvfActive.get() })
        for (auto& nodes : *bands)
            resetDrawSvfNodes (nodes);

    for (int osc = 0; osc < 3; ++osc)
    {
        spectralCurves[(size_t) osc] = flatSpecCurve();
        bakeSpectralFilter (osc);
    }

    for (int osc = 0; osc < 3; ++osc)
    {
        remapCurves[(size_t) osc] = identityCurve();
        bakeRemapTable (osc);
    }

    // The bakes read the point lists, so both lists are assigned before either table is built.
    noteCurve = identityCurve();
    velocityCurve = noteCurve;
    bakeKeyCurve (true);
    bakeKeyCurve (false);
}

//==============================================================================
void CurveState::setRemapCurve (int oscillator, const std::vector<Mod::ShapePoint>& points)
{
    // The curve, its key and its table change under the state's lock as one: a host's
    // restore on its own thread rebuilds all three under it, and the table has one writer.
    const auto osc = juce::jlimit (0, 2, oscillator);
    const auto lock = patchState.hold();
    remapCurves[(size_t) osc] = Mod::normaliseShape (points);
    // Drawing the curve back to the identity removes the key instead of storing a curve without
    // effect.
    storeCurve (patchState, remapCurveKey (osc), remapCurves[(size_t) osc], ! isIdentityCurve (remapCurves[(size_t) osc]));
    bakeRemapTable (osc);
}

void CurveState::setSpectralCurve (int oscillator, const std::vector<Mod::ShapePoint>& points)
{
    const auto osc = juce::jlimit (0, 2, oscillator);
    const auto lock = patchState.hold();
    spectralCurves[(size_t) osc] = Mod::normaliseShape (points);
    // The older key has to go with every edit. A flat curve stores no key of its own, and
    // restoreSpectralCurves would then find the older one and bring back the filter the user has
    // just flattened.
    patchState.removeProperty (spectralFilterKey (osc));
    storeCurve (patchState, spectralCurveKey (osc), spectralCurves[(size_t) osc], ! isFlatSpecCurve (spectralCurves[(size_t) osc]));
    bakeSpectralFilter (osc);
}

void CurveState::setVelocityCurve (const std::vector<Mod::ShapePoint>& points)
{
    const auto lock = patchState.hold();
    velocityCurve = Mod::normaliseShape (points);
    storeCurve (patchState, "veloCurveShape", velocityCurve, true);
    bakeKeyCurve (true);
}

void CurveState::setNoteCurve (const std::vector<Mod::ShapePoint>& points)
{
    const auto lock = patchState.hold();
    noteCurve = Mod::normaliseShape (points);
    storeCurve (patchState, "noteCurveShape", noteCurve, true);
    bakeKeyCurve (false);
}

std::vector<Mod::ShapePoint> CurveState::spectralCurve (int oscillator) const
{
    return spectralCurves[(size_t) juce::jlimit (0, 2, oscillator)];
}

std::vector<Mod::ShapePoint> CurveState::remapCurve (int oscillator) const
{
    return remapCurves[(size_t) juce::jlimit (0, 2, oscillator)];
}

std::vector<Mod::ShapePoint> CurveState::keyCurve (bool velocity) const
{
    return velocity ? velocityCurve : noteCurve;
}

bool CurveState::spectralFilterActive (int oscillator) const noexcept
{
    // Answers from the published table, not the point list, so it takes no state lock and agrees
    // with what the voices are given.
    return spectralTables[(size_t) juce::jlimit (0, 2, oscillator)].isPresent();
}

const float* CurveState::getRemapTable (int oscillator) const noexcept
{
    return remapTables[(size_t) juce::jlimit (0, 2, oscillator)].current();
}

const float* CurveState::getSpectralTable (int oscillator) const noexcept
{
    return spectralTables[(size_t) juce::jlimit (0, 2, oscillator)].current();
}

const float* CurveState::getKeyCurveTable (bool velocity) const noexcept
{
    return (velocity ? velocityCurveTable : noteCurveTable).current();
}

//==============================================================================
void CurveState::restorePart()
{
    restoreSpectralCurves();
    restoreRemapCurves();
    restoreKeyCurves();
    restoreDrawnFilters();
}

void CurveState::restoreRemapCurves()
{
    const auto lock = patchState.hold();
    for (int osc = 0; osc < 3; ++osc)
    {
        // Parses the text and writes no key back, so this restore leaves the state as it was
        // applied.
        remapCurves[(size_t) osc] = curveOrDefault (apvts.state.getProperty (remapCurveKey (osc)).toString(), identityCurve());
        bakeRemapTable (osc);
    }
}

void CurveState::restoreSpectralCurves()
{
    const auto lock = patchState.hold();
    const auto& state = apvts.state;

    for (int osc = 0; osc < 3; ++osc)
    {
        const auto curveText = state.getProperty (spectralCurveKey (osc)).toString();
        const auto legacyText = state.getProperty (spectralFilterKey (osc)).toString();
        auto& curve = spectralCurves[(size_t) osc];

        // The current key wins; the older one is read only when the current one is empty, and with
        // neither the curve becomes flat.
        if (curveText.isNotEmpty())
        {
            curve = Mod::shapeFromString (curveText);
        }
        else if (legacyText.isNotEmpty())
        {
            // Older patches stored the linear gain as y; 0.5 is unity gain now.
            curve = Mod::shapeFromString (legacyText);
            // A stored linear gain of 1.0 becomes y = 0.5, so the filter keeps its sound under the
            // present scale.
            for (auto& p : curve)
                p.y *= 0.5f;

            // Moves the patch to the current key, so the next restore takes the first branch and
            // does not halve the values again. A curve that turns out flat leaves neither key
            // behind.
            patchState.removeProperty (spectralFilterKey (osc));
            if (! isFlatSpecCurve (curve))
                patchState.setProperty (spectralCurveKey (osc), Mod::shapeToString (curve));
        }
        else
        {
            curve = flatSpecCurve();
        }

        bakeSpectralFilter (osc);
    }
}

void CurveState::restoreKeyCurves()
{
    const auto lock = patchState.hold();
    velocityCurve = curveOrDefault (apvts.state.getProperty ("veloCurveShape").toString(), identityCurve());
    noteCurve = curveOrDefault (apvts.state.getProperty ("noteCurveShape").toString(), identityCurve());
    bakeKeyCurve (true);
    bakeKeyCurve (false);
}

//==============================================================================
void CurveState::bakeKeyCurve (bool velocity)
{
    // The setters and restore routines already hold this lock when they bake, so hold() must stay
    // re-entrant on one thread.
    const auto lock = patchState.hold();
    const auto& curve = velocity ? velocityCurve : noteCurve;
    auto& table = velocity ? velocityCurveTable : noteCurveTable;

    auto* out = table.spare();
    // 129 points span 128 equal steps with both ends included: i = 0 reads the curve at 0.0, i =
    // 64 at 0.5 and i = 128 at 1.0.
    for (int i = 0; i < 129; ++i)
        out[i] = juce::jlimit (0.0f, 1.0f, Mod::evaluateShape (curve, (float) i / 128.0f));

    // The table is filled even for an identity curve, but it is then published as absent and
    // readers get nullptr.
    table.publish (! isIdentityCurve (curve));
}

void CurveState::bakeRemapTable (int oscillator)
{
    const auto lock = patchState.hold();
    const auto osc = (size_t) juce::jlimit (0, 2, oscillator);
    auto& table = remapTables[osc];

    auto* out = table.spare();
    // The same layout with 256 steps: i = 128 reads the curve at 0.5 and i = 256 at exactly 1.0.
    for (int i = 0; i < 257; ++i)
        out[i] = juce::jlimit (0.0f, 1.0f, Mod::evaluateShape (remapCurves[osc], (float) i / 256.0f));

    table.publish (! isIdentityCurve (remapCurves[osc]));
}

void CurveState::bakeSpectralFilter (int oscillator)
{
    const auto lock = patchState.hold();
    const auto osc = (size_t) juce::jlimit (0, 2, oscillator);
    const auto& curve = spectralCurves[osc];
    auto& table = spectralTables[osc];

    auto* out = table.spare();
    // Here the divisor is 255, so the last of the 256 entries falls on 1.0. The curve's y is not a
    // gain yet; spectralGain converts it.
    for (int i = 0; i < 256; ++i)
        out[i] = spectralGain (Mod::evaluateShape (curve, (float) i / 255.0f));

    table.publish (! isFlatSpecCurve (curve));
}

//==============================================================================
void CurveState::restoreDrawnFilters()
{
    const auto lock = patchState.hold();
    {
        // The flag is taken inside the state lock, the same order as in setDrawSvfNodes; reversing
        // it in one place could deadlock two threads. The audio thread takes only the flag and
        // does not wait for it.
        const SpinFlag::ScopedEnter enter (drawSvfFlag);

        for (int b = 0; b < 2; ++b)
        {
            const auto text = apvts.state.getProperty (b == 0 ? "drawSvf1" : "drawSvf2").toString();
            auto& nodes = (*drawSvfPublished)[(size_t) b];
            if (text.isNotEmpty())
                nodes = drawSvfFromString (text);
            else
                resetDrawSvfNodes (nodes);
        }
    }

    // Raised after the bands are in place, so a reader that sees the new number finds the new
    // bands. One step covers both filters.
    ++drawSvfVersion;
}

DrawSvfNodes CurveState::getDrawSvfNodes (int filter)
{
    const SpinFlag::ScopedEnter enter (drawSvfFlag);
    // The return value is copied before the guard is destroyed, so the bands cannot change halfway
    // through the copy.
    return (*drawSvfPublished)[(size_t) juce::jlimit (0, 1, filter)];
}

void CurveState::setDrawSvfNodes (int filter, const DrawSvfNodes& nodes)
{
    const auto index = juce::jlimit (0, 1, filter);
    const auto lock = patchState.hold();
    {
        const SpinFlag::ScopedEnter enter (drawSvfFlag);
        (*drawSvfPublished)[(size_t) index] = nodes;
    }
    // The version moves before the key is written, so the audio thread can pick up the bands
    // without waiting for the text to be encoded.
    ++drawSvfVersion;
    patchState.setProperty (index == 0 ? "drawSvf1" : "drawSvf2", drawSvfToString (nodes));
    patchState.announceChange();
}

//==============================================================================
void CurveState::takeCurrentTables (EngineState& engine) const noexcept
{
    // Reads the tables without acknowledging them, so a waiting bake is not released by this call.
    engine.velocityCurve = velocityCurveTable.current();
    engine.noteCurve = noteCurveTable.current();

    for (size_t i = 0; i < 3; ++i)
    {
        engine.spectralFilters[i] = spectralTables[i].current();
        engine.remapTables[i] = remapTables[i].current();
    }
}

void CurveState::takeAcknowledgedTables (EngineState& engine) noexcept
{
    engine.velocityCurve = velocityCurveTable.take();
    engine.noteCurve = noteCurveTable.take();
    for (size_t i = 0; i < 3; ++i)
    {
        engine.spectralFilters[i] = spectralTables[i].take();
        engine.remapTables[i] = remapTables[i].take();
    }
}

void CurveState::takeDrawnFilters (EngineState& engine) noexcept
{
    // The version is read before the copy. If it reads 5 and a publisher then stores new bands and
    // moves it to 6, the copy may hold the newer bands under number 5; the next call sees 6 and
    // copies once more, so no edit is lost.
    const auto drawVersion = drawSvfVersion.load (std::memory_order_acquire);
    if (drawVersion != drawSvfAppliedVersion && drawSvfFlag.tryEnter())
    {
        *drawSvfActive = *drawSvfPublished;
        // Recorded only after a successful copy. When the flag is busy the old number stays, the
        // earlier bands play on and the next call tries again.
        drawSvfAppliedVersion = drawVersion;
        drawSvfFlag.exit();
    }
    // These pointers lead into the active copy, which after construction is written only in this
    // method, so a publisher cannot alter the bands while the engine reads them.
    engine.drawSvfNodes = { (*drawSvfActive)[0].data(), (*drawSvfActive)[1].data() };
    engine.drawSvfVersion = drawSvfAppliedVersion;
}
