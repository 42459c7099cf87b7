#pragma once

#include "engine/ParamRef.h"
#include "fx/FxParams.h"
#include "fx/FxType.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

class TavrinAudioProcessor;

/** The cached parameter pointers of one rack instance (bus 0..2 x instance 0..2), filled
    once by the processor at construction and read-only afterwards. Each unit's entries
    follow the order of the effect registry's unit parameters; the snapshot turns them into
    the block's Fx::Params without any lookup by id. */
struct FxParamRefs
{
    static constexpr int numTypes = Fx::numTypes;

    /** One band-splitter lane: its level (with the bus it belongs to) and its bypass. */
    struct Lane
    {
        ParamRef gain;
        int bus = 0;
        ParamValue bypass = nullptr;
    };

    bool instanceZero = false;

    /** Each type's "On" switch; null for the splitters on instances 1 and 2. */
    std::array<ParamValue, numTypes> on {};

    /** Each type's parameters in registry order (empty for splitters off instance 0). */
    std::array<std::vector<ParamRef>, numTypes> units;

    /** The splitters' lanes (FxType::splitterLowHigh, splitterLowMidHigh, splitterMidSide in
        that order), instance 0 only. */
    std::array<std::vector<Lane>, 3> lanes;

    /** [audio] The entry of a type's parameter by its registry index; an empty one when absent. */
    const ParamRef& get (int type, int index) const noexcept
    {
        static const ParamRef none;
        const auto& unit = units[(size_t) type];
        return juce::isPositiveAndBelow (index, (int) unit.size()) ? unit[(size_t) index] : none;
    }

    /** [audio] Fills the instance's parameter record for one block: defaults first, then
        every cached parameter, modulated by the newest voice when modulationActive is set
        (processor may be null for no modulation), tempo-synced at tempoBpm (below 20 counts
        as 20), with the key-track frequency and note-on count copied in. Returns out. */
    Fx::Params& snapshot (Fx::Params& out, const TavrinAudioProcessor* processor, bool modulationActive,
                          double tempoBpm, float keyTrackHz, int noteOnCount) const noexcept;
};
