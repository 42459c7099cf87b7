#pragma once

#include "engine/voice/VoiceFilters.h"

/** The read-outs of a VoiceFilters, for tests that feed the warps' filter sources or the
    meters' peaks directly, or read the peaks without taking them. */
struct VoiceFiltersAccess
{
    static auto& outputs (VoiceFilters& f) { return f.outputs; }
    static auto& peaks (VoiceFilters& f) { return f.peaks; }
};
