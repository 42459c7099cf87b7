#pragma once

#include "engine/voice/VoiceModulation.h"

/** The glide, scales, clock and voice-control offsets of a VoiceModulation, for tests that
    put a voice's set-up at a chosen pitch or scale without running steps to get there. */
struct VoiceModulationAccess
{
    static float& glidePitch (VoiceModulation& m) { return m.glide.pitch; }
    static float& lfoRateScale (VoiceModulation& m) { return m.rateScale; }
    static double& timeSinceStart (VoiceModulation& m) { return m.secondsSinceStart; }
    static float& glideStart (VoiceModulation& m) { return m.glide.start; }
    static double& glideDuration (VoiceModulation& m) { return m.glide.duration; }
    static VoiceModulation::CtlOffsets& ctl (VoiceModulation& m) { return m.ctl; }
};
