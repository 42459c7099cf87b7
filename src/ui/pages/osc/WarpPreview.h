#pragma once

#include "engine/tables/WarpContext.h"
#include "engine/tables/WarpParams.h"
#include "engine/tables/WarpState.h"

class Wavetable;

/**
    The two warp slots of an oscillator as a display draws them: the same phase and wave
    warps the voices apply, in the voices' order, evaluated one sample at a time so that a
    picture of the wave matches its sound. A warp that reads another oscillator is drawn
    against a sine at the same phase.

    Made fresh for each paint from the slots' modes, their (modulated) amounts, the classic
    engine switch and the oscillator's remap table; the running states of the amplitude
    warps are reset before each curve with resetStates(). Message thread only; no
    allocation.
*/
class WarpPreview
{
public:
    WarpPreview() = default;

    /** @param mode1, mode2    warp modes 0..98 of the two slots (0 = off)
        @param amount1, amount2 the slots' amounts 0..1
        @param classic         the classic engine's formula variants
        @param remapTable      the oscillator's 257-value remap curve, or nullptr */
    WarpPreview (int mode1, int mode2, float amount1, float amount2, bool classic, const float* remapTable) noexcept;

    /** Puts both slots' running states back to their note-start values. */
    void resetStates() noexcept;

    /** One warped sample of the table at position 0..1 across its frames and phase 0..1,
        clamped to -1.3 .. 1.3. Advances the amplitude warps' states. */
    float sample (const Wavetable& table, float position01, double phase01) noexcept;

    int mode1 = 0, mode2 = 0;
    WarpParams params1, params2;
    WarpState state1, state2;
    const float* remapTable = nullptr;
};

/** One unwarped sample of a table at position 0..1 across its frames and phase 0..1: the raw
    frames read linearly (no wrap past the frame's last sample) and the two frames around the
    position mixed linearly; a table without raw frames is read from its finest level. [any] */
float wavetableFrameSample (const Wavetable& table, float position01, double phase01) noexcept;
