#pragma once

/** The state of a Lorenz or Rossler attractor that a chaos LFO follows.

    Plain data, so the block processing can copy its clock attractors into the engine
    state and voices can copy them in turn. Modes follow the LFO type numbers: 2 is Lorenz,
    any other value Rossler. The amount (the LFO's chaos control, 0..1) sets rho of the
    Lorenz system (25..50) or c of the Rossler system (4..14). Time is measured in LFO
    cycles. All methods allocate nothing. [audio]
*/
struct ChaosAttractor
{
    static constexpr int lorenzMode = 2;
    static constexpr int rosslerMode = 3;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int mode = -1;   ///< the mode the state was set up for, -1 = not set up

    //==============================================================================
    /** Places the state near a fixed point of the mode's system and stores the mode.
        @param amount     0..1 (clamped)
        @param direction  1 starts on the positive side, anything else on the negative */
    void reset (int newMode, double amount, int direction) noexcept;

    /** Integrates dtCycles LFO cycles with midpoint steps (at most 2000). A state set up
        for another mode is reset first; a state that diverges or stops being finite is
        reset afterwards. A non-finite dtCycles does nothing. */
    void advance (int newMode, float amount, double dtCycles) noexcept;

    /** The state on one axis (0 x, 1 y, 2 z; others clamped) scaled to 0..1. */
    float output (int outputMode, float amount, int axis) const noexcept;

    //==============================================================================
    /** Midpoint sub-steps advance() runs for dtCycles in a mode: 1..2000. */
    static int subStepCount (int mode, double dtCycles) noexcept;
};
