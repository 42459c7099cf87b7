#pragma once

#include "engine/voice/VoiceLfos.h"

/** The clocks, seeds and trails of a VoiceLfos, for tests that start an LFO at a chosen
    point of its cycle or fill what the read-outs take, without running steps to get there. */
struct VoiceLfosAccess
{
    static auto& phases (VoiceLfos& l) { return l.phases; }
    static auto& unwrapped (VoiceLfos& l) { return l.unwrappedPhases; }
    static auto& seeds (VoiceLfos& l) { return l.seeds; }
    static auto& displayPhases (VoiceLfos& l) { return l.displayPhases; }
    static auto& trails (VoiceLfos& l) { return l.trails; }
    static auto& trailCounts (VoiceLfos& l) { return l.trailCounts; }
    static auto& chaosSeeds (VoiceLfos& l) { return l.chaosSeeds; }
};
