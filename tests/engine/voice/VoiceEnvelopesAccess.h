#pragma once

#include "engine/voice/VoiceEnvelopes.h"

/** The envelopes' states and the log's runs of a VoiceEnvelopes, for tests that put an
    envelope in a chosen stage without running steps to get there, or look at what the log
    holds. */
struct VoiceEnvelopesAccess
{
    static auto& modEnvs (VoiceEnvelopes& e) { return e.modEnvs; }
    static auto& amp (VoiceEnvelopes& e) { return e.ampEnv; }
    static int skippedRuns (const VoiceEnvelopes& e) { return e.skippedRuns; }
    static uint32_t logged (const VoiceEnvelopes& e) { return e.envelopesLogged; }
    static constexpr int maxSkippedRuns = VoiceEnvelopes::maxSkippedRuns;
};
