#pragma once

#include "engine/voice/VoiceFilters.h"

/** The last outputs of a VoiceFilters, for tests that feed the warps' filter sources
    directly. */
struct VoiceFiltersAccess
{
    static auto& outputs (VoiceFilters& f) { return f.outputs; }
};
