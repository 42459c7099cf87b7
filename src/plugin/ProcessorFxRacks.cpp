/*
 * Edits work on a copy of one bus's rack, which is stored and then published as layout text, as a
 * chain plan with a raised version, and as a change message to listeners. Adding a unit sets its
 * parameters before the rack is stored, and units that drop out are switched off before
 * publishing. Restoring starts from the layout text or, if there is none, from the older order
 * list. Shaper curves take their own path: normalised or parsed, stored as points, then baked into
 * tables.
 */
#include "plugin/TavrinAudioProcessor.h"

#include "fx/FxParamId.h"
#include "fx/FxRackLayout.h"
#include "fx/FxRegistry.h"
#include "fx/FxShaperCurves.h"

#include "engine/mod/ModShape.h"

// The three effect racks as the editor sees them. Every edit goes through setFxRack or
// readFxRacks, which keep the editor-side rack, its text in the patch state and the plan
// the audio thread runs in step.

namespace
{
    int clampBus (int bus) noexcept
    {
        return juce::jlimit (0, Fx::numRacks - 1, bus);
    }

    juce::Identifier busKey (const char* base, int bus)
    {
        const auto b = clampBus (bus);
        // Bus 0 keeps the bare name and the others add their number: "fxLayout" for bus 0,
        // "fxLayout1" for bus 1. Saved states depend on these keys.
        return b == 0 ? juce::Identifier (base) : juce::Identifier (base + juce::String (b));
    }
}

//==============================================================================
juce::Identifier TavrinAudioProcessor::fxLayoutId (int bus)
{
    return busKey ("fxLayout", bus);
}

juce::Identifier TavrinAudioProcessor::fxOrderId (int bus)
{
    return busKey ("fxOrder", bus);
}

const Fx::Rack& TavrinAudioProcessor::getFxRack (int bus) const noexcept
{
    return fxRacks[(size_t) clampBus (bus)];
}

//==============================================================================
Fx::Slot TavrinAudioProcessor::addFxUnit (int bus, int type, int unitIndex, int lane)
{
    const auto b = clampBus (bus);
    // A copy, so the early returns below leave the live rack untouched.
    auto rack = fxRacks[(size_t) b];

    if (type < 0 || type >= Fx::numTypes)
        return {};

    const Fx::Slot slot { type, Fx::freeInstance (rack, type) };
    if (slot.instance < 0)
        return {};

    // A unit goes into a lane only if the target is a splitter, the lane exists and the new unit
    // is not itself a splitter, so splitters never nest here. Otherwise it is appended to the
    // rack.
    const auto intoLane = juce::isPositiveAndBelow (unitIndex, (int) rack.size())
                          && Fx::isSplitter (rack[(size_t) unitIndex].slot.type)
                          && ! Fx::isSplitter (type)
                          && juce::isPositiveAndBelow (lane, Fx::laneCount (rack[(size_t) unitIndex].slot.type));

    if (intoLane)
    {
        auto& entries = rack[(size_t) unitIndex].lanes[(size_t) lane];
        if ((int) entries.size() >= Fx::maxLaneEntries)
            return {};
        entries.push_back (slot);
    }
    else
    {
        if ((int) rack.size() >= Fx::maxRackUnits)
            return {};
        rack.push_back ({ slot, {} });
    }

    // The parameters are set first, so the unit already has its defaults when the new plan is
    // published.
    resetFxUnitParameters (b, slot);
    setFxRack (b, rack);
    return slot;
}

void TavrinAudioProcessor::removeFxUnit (int bus, Fx::Slot slot)
{
    const auto b = clampBus (bus);
    auto rack = fxRacks[(size_t) b];
    Fx::removeUnit (rack, slot);
    setFxRack (b, rack);
}

void TavrinAudioProcessor::setFxRack (int bus, const Fx::Rack& units)
{
    const auto b = clampBus (bus);
    const auto old = fxRacks[(size_t) b];
    // The trip through text makes the live rack equal to what a reload of the saved layout would
    // give.
    fxRacks[(size_t) b] = Fx::rackFromString (Fx::rackToString (units));

    for (const auto& slot : Fx::flattenRack (old))
    {
        if (Fx::rackContains (fxRacks[(size_t) b], slot) || ! Fx::hasInstance (slot.type, slot.instance))
            continue;

        // Without this, a removed unit's switch would stay on in the saved parameters.
        if (auto* onSwitch = apvts.getParameter (Fx::paramId (slot.type, "On", b, slot.instance)))
            onSwitch->setValueNotifyingHost (0.0f);
    }

    publishFxRack (b, true);
}

void TavrinAudioProcessor::resetFxUnitParameters (int bus, Fx::Slot slot)
{
    if (! Fx::hasInstance (slot.type, slot.instance))
        return;

    // The type's catalogue rows are exactly the unit's parameters: "On", every module
    // parameter, the splitter lanes and the legacy rows older states still carry.
    for (const auto& row : Fx::registry()[(size_t) slot.type].unitParams)
    {
        auto* parameter = apvts.getParameter (Fx::paramId (slot.type, row.suffix, clampBus (bus), slot.instance));
        if (parameter == nullptr)
            continue;

        // Both values are on the normalised 0 to 1 scale that setValueNotifyingHost expects.
        parameter->setValueNotifyingHost (row.suffix == "On" ? 1.0f : parameter->getDefaultValue());
    }
}

void TavrinAudioProcessor::publishFxRack (int bus, bool writeText)
{
    const auto b = (size_t) clampBus (bus);

    if (writeText)
    {
        const juce::ScopedLock lock (stateLock);
        apvts.state.setProperty (fxLayoutId ((int) b), Fx::rackToString (fxRacks[b]), nullptr);
    }

    // Built before the flag is taken, so the spin lock covers just the copy and the version step.
    const auto plan = FxChainPlan::fromRack (fxRacks[b]);
    {
        const SpinFlag::ScopedEnter hold (rackFlag);
        publishedRackPlans[b] = plan;
        publishedRackVersions[b].fetch_add (1, std::memory_order_release);
    }

    fxRackBroadcaster.sendChangeMessage();
}

void TavrinAudioProcessor::readFxRacks()
{
    for (int bus = 0; bus < Fx::numRacks; ++bus)
    {
        const auto layoutKey = fxLayoutId (bus);

        if (apvts.state.hasProperty (layoutKey))
        {
            fxRacks[(size_t) bus] = Fx::rackFromString (apvts.state.getProperty (layoutKey).toString());
            // The text was just read from the state, so it is not written back.
            publishFxRack (bus, false);
            continue;
        }

        // An older state: its order list and its switched-on units make the rack, and from
        // now on the state carries the layout text.
        Fx::Rack rack;
        // Older states know one unit per type, hence instance 0 throughout.
        for (const auto type : Fx::legacyOrder (apvts.state.getProperty (fxOrderId (bus)).toString()))
            if (ParamRead::on (apvts.getRawParameterValue (Fx::paramId (type, "On", bus, 0))))
                rack.push_back ({ { type, 0 }, {} });

        fxRacks[(size_t) bus] = std::move (rack);
        publishFxRack (bus, true);
    }
}

//==============================================================================
// The X-Shaper curves of the nine Distortion units: point lists kept here, their text in
// the state under Fx::shaperCurveKey, baked into each unit's tables by bakeShaperTable.

std::vector<Mod::ShapePoint> TavrinAudioProcessor::getShaperCurve (int bus, int instance, int curve) const
{
    // Flat index by bus, then instance: with three instances, bus 2 and instance 1 give 2 * 3 + 1
    // = 7. bakeShaperTable must use the same layout.
    const auto unit = (size_t) (clampBus (bus) * Fx::numInstances + juce::jlimit (0, Fx::numInstances - 1, instance));
    return shaperCurves[unit][(size_t) juce::jlimit (0, 1, curve)];
}

void TavrinAudioProcessor::setShaperCurve (int bus, int instance, int curve, const std::vector<Mod::ShapePoint>& points)
{
    const auto b = clampBus (bus);
    const auto i = juce::jlimit (0, Fx::numInstances - 1, instance);
    const auto c = juce::jlimit (0, 1, curve);

    auto& stored = shaperCurves[(size_t) (b * Fx::numInstances + i)][(size_t) c];
    stored = Mod::normaliseShape (points);

    {
        const juce::ScopedLock lock (stateLock);
        apvts.state.setProperty (Fx::shaperCurveKey (b, i, c), Mod::shapeToString (stored), nullptr);
    }

    // Comes last because baking reads the stored points.
    bakeShaperTable (b, i, c);
}

void TavrinAudioProcessor::restoreShaperCurves()
{
    for (int bus = 0; bus < Fx::numRacks; ++bus)
    {
        for (int instance = 0; instance < Fx::numInstances; ++instance)
        {
            for (int curve = 0; curve < 2; ++curve)
            {
                const auto text = apvts.state.getProperty (Fx::shaperCurveKey (bus, instance, curve)).toString();
                // Missing text gives the default curve, so each table is baked even for a state
                // without curves.
                shaperCurves[(size_t) (bus * Fx::numInstances + instance)][(size_t) curve]
                    = text.isNotEmpty() ? Mod::shapeFromString (text) : Fx::defaultShaperCurve (curve);
                bakeShaperTable (bus, instance, curve);
            }
        }
    }
}
