#pragma once

#include <array>
#include <atomic>

/** The two drawn transfer curves (A and B) of one Distortion unit's X-Shaper modes.

    Each curve is 257 values over the input 0..1 (value i stands for the input i / 256),
    kept in two buffers: the message thread writes the inactive one and then flips the
    active index, so the audio thread always reads a whole curve. A flip between the reads
    of A and B mixes an old and a new curve for one sample only. Values are clamped to 0..1
    when written. Starts with A as the straight line and B as a tanh curve.
*/
class FxShaperTables
{
public:
    static constexpr int size = 257;

    FxShaperTables() noexcept;

    /** [message] Writes a curve (0 = A, 1 = B) from 257 values and makes it active. */
    void write (int curve, const float* values) noexcept;

    /** [any] The active 257 values of a curve (0 = A, 1 = B). */
    const float* active (int curve) const noexcept;

    /** [any] The X-Shaper transfer at x with the blend from curve A (0) to curve B (1):
        asymmetric for mode 13, symmetric for mode 12 (and any mode but 13). */
    float shape (int mode, float x, float blend) const noexcept;

    /** [any] Curve A or B read at t (0..1) with linear interpolation. */
    static float lookup (const float* table, float t) noexcept;

private:
    std::array<std::array<std::array<float, size>, 2>, 2> buffers {};
    std::array<std::atomic<int>, 2> activeBuffer {};
};
