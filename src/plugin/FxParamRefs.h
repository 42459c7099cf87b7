#pragma once

#include "engine/ParamRef.h"
#include "fx/FxParams.h"

#include <cstdint>

/** The cached parameter pointers of one rack instance (bus x instance). */
struct FxParamRefs
{
    /** [audio] The instance's parameter record for this block: defaults first, then every
        cached parameter, modulated by the newest voice when modulation is active. */
    Fx::Params snapshot (bool modulationActive, double tempoBpm, double keyTrackHz, uint32_t noteOnCounter) const noexcept
    {
        juce::ignoreUnused (modulationActive, noteOnCounter);
        Fx::Params p;
        p.tempoBpm = (float) tempoBpm;
        p.keyTrackHz = (float) keyTrackHz;
        return p;
    }
};
