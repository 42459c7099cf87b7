#pragma once

#include "content/AcknowledgedTable.h"

#include <array>

/** The two drawn transfer curves (A and B) of one Distortion unit's X-Shaper modes.

    Each curve is 257 values over the input 0..1 (value i stands for the input i / 256),
    kept in two halves: the message thread writes the spare half and then makes it current.
    The Distortion unit takes both curves once per block (take()) and reads only those for
    the whole block; a write waits until the audio thread has taken the half that is current
    now, so a second write within one block never rewrites the half that block reads. The
    audio thread never waits. Values are clamped to 0..1 when written. Starts with A as the
    straight line and B as a tanh curve.
*/
class FxShaperTables
{
public:
    static constexpr int size = 257;

    /** The curves one block reads. */
    struct Curves
    {
        const float* a = nullptr;
        const float* b = nullptr;
    };

    FxShaperTables();

    /** [message] Writes a curve (0 = A, 1 = B) from 257 values and makes it current. May wait
        for the audio thread to take the current half (at most one block while it runs). */
    void write (int curve, const float* values) noexcept;

    /** [any] The current 257 values of a curve (0 = A, 1 = B). Does not count as a take:
        for the editor and for tests. */
    const float* active (int curve) const noexcept;

    /** [audio] Both current curves, acknowledged as the ones this block reads. Call once
        per block and read only the result during the block. */
    Curves take() noexcept;

    /** [any] The X-Shaper transfer at x with the blend from curve A (0) to curve B (1) of
        the current curves: asymmetric for mode 13, symmetric for mode 12 (and any mode but 13). */
    float shape (int mode, float x, float blend) const noexcept;

    /** [any] The same transfer through curves taken for a block. */
    static float shape (const Curves& curves, int mode, float x, float blend) noexcept;

    /** [any] Curve A or B read at t (0..1) with linear interpolation. */
    static float lookup (const float* table, float t) noexcept;

private:
    std::array<AcknowledgedTable<float, (size_t) size>, 2> tables;
};
