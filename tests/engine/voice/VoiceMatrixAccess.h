#pragma once

#include "engine/voice/VoiceMatrix.h"

#include <array>

/** The sums and contributions of a VoiceMatrix, for tests of what reads them (the voices'
    read-outs) that set them without running slots. */
struct VoiceMatrixAccess
{
    static std::array<float, VoiceMatrix::maxDestinations>& sums (VoiceMatrix& m) { return m.destinationSums; }
    static std::array<float, VoiceMatrix::maxSlots>& contributions (VoiceMatrix& m) { return m.slotContributions; }
};
