#pragma once

/*  The waveshaper curves of the shaper warp modes (Soft Clip, Sine Fold and modes 28..38),
    their antiderivatives for anti-aliased shaping, their input drive, and the tables that
    bring a shaped full-scale sine back to the level of a plain one with no DC offset.
*/

/** The input drive of a shaper mode at an amount 0..1. [any] */
float shaperDrive (int mode, float amount, bool classic) noexcept;

/** The shaper curve f(v) of a mode for a driven input v; `shape` is the Zero-Square
    exponent. The identity for modes that are not shapers. [any] */
double shapeSample (int mode, double v, double shape) noexcept;

/** The 258 floats of a shaper mode's slot: gains at amounts k/128 (0..128), then DC biases
    (129..257). Null for modes that are not shapers. Builds every table on the first call
    of the process, so `WarpShaper::prepareTables` must run before audio does. [any] */
const float* shaperTable (int mode, bool classic);

namespace WarpShaper
{
inline constexpr int numSlots = 13;        ///< one per shaper mode
inline constexpr int pointsPerTable = 129; ///< amounts k / 128, k = 0..128
inline constexpr int floatsPerSlot = 2 * pointsPerTable; ///< gains, then biases

/** The table slot of a shaper mode: 28..38 give 0..10, 15 gives 11, 17 gives 12; -1 for
    any other mode. [any] */
int slotOf (int mode) noexcept;

/** An antiderivative F(v) of `shapeSample` for the same mode and shape. [any] */
double shapeIntegral (int mode, double v, double shape) noexcept;

/** Measures every table into two banks of numSlots * floatsPerSlot floats, plain and
    classic, as `shaperTable` holds them. [any] Allocates its scratch (about 120 kB). */
void buildTables (float* plain, float* classic);

/** Builds the shaper tables now if no one has yet, so that the audio thread never pays for
    it (nor waits for another thread building them). Call from prepareToPlay. [message]
    Allocates on the first call of the process. */
void prepareTables();
} // namespace WarpShaper
