#pragma once

#include "engine/CachePrefetch.h"
#include "engine/ParamRef.h"
#include "engine/mod/ModSlot.h"
#include "engine/mod/ModSources.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct EngineState;

/** The modulation matrix of one voice: runs the engine's slots over the voice's sources once
    per modulation step and holds the destination sums that the voice's parameters are read
    through. Owned by the voice (or by a test, with an engine state of its own); used on the
    audio thread only, and never allocates.

    A step adds each slot's contribution (the source curved, made bipolar, scaled by the
    depth, by the auxiliary source and by the output level) into its destination's sum. The
    slots on the macros' destinations run first, macro by macro, and each macro's sum moves
    that macro's source, so that the slots after them see modulated macros.

    Kept across steps, until the next step:
    - the sums, the mask of the destinations written and each slot's contribution, as the
      last step made them;
    - the list of the destinations the last step wrote: the only sums that can be non-zero,
      so that the next step (or a note start) clears those instead of all of them;
    - what those sums held before the last step, which tells whether it changed any
      (sameSumsAsStepBefore).

    Nothing else writes the sums. A note start clears what the last step wrote (clear); the
    plain path clears every sum instead (clearEverySum); a step the voice skips while nothing
    is written (stepIdle) leaves nothing as the record of the step before.
*/
class VoiceMatrix
{
public:
    static constexpr int numSources = numModSources;
    static constexpr int maxDestinations = 2048;
    static constexpr int maxSlots = Mod::maxSlots;
    /** The most destinations a step lists as written; more are written and masked, not listed. */
    static constexpr int maxTouched = 40;

    using Sources = std::array<float, numSources>;

    /** The source index of macro m (0..7). */
    static constexpr int macroSource (int m) noexcept { return m < 4 ? 36 + m : 38 + m; }

    /** What a step tells the voice about the slots. */
    struct StepResult
    {
        bool anySlotWrites = false;    ///< some slot writes a sum (or a macro phase wrote one)
        bool anySlotOnAMacro = false;  ///< some slot aims at a macro's destination, or the path is plain: macro sources may have moved
    };

    //==============================================================================
    // Processing [audio]

    /** Clears what the last step wrote, then runs the slots of `engine` over `sources`,
        writing the sums, the mask and the contributions; the macro phase adds its sums into
        the macros' sources. With `plain`, every sum and every contribution is cleared and
        the macro phase always runs, as the plain voice path does. */
    StepResult run (const EngineState& engine, Sources& sources, bool plain) noexcept;

    /** True when the last step wrote the same destinations in the same order, with sums equal
        as bits to those they held before it. */
    [[nodiscard]] bool sameSumsAsStepBefore() const noexcept;

    /** Stands for a step the voice skips while the last step wrote nothing: the step before
        wrote nothing either. */
    void stepIdle() noexcept { keptTouchedCount = 0; }

    /** Zeroes the sums, the mask bits and the contributions the last step wrote, as a note
        start does: the next step finds nothing written. */
    void clear() noexcept
    {
        for (int i = 0; i < touchedCount; ++i)
        {
            const auto d = (size_t) touchedDestinations[(size_t) i];
            destinationSums[d] = 0.0f;
            modulatedMask[d / 64] = 0;
        }
        slotContributions.fill (0.0f);
        touchedCount = 0;
    }

    /** Zeroes every sum and the whole mask, whatever the last step wrote. */
    void clearEverySum() noexcept
    {
        destinationSums.fill (0.0f);
        modulatedMask.fill (0);
    }

    //==============================================================================
    // Reading [audio]

    /** True when the last step wrote no destination: every sum is 0. */
    [[nodiscard]] bool modulatesNothing() const noexcept { return touchedCount == 0; }

    /** True when destination d (any index) carries a non-zero sum. Most do not: that is
        known at once when the step wrote nothing, else after a look at the mask. */
    [[nodiscard, gnu::always_inline]] bool modulates (unsigned d) const noexcept
    {
        return touchedCount != 0 && d < (unsigned) maxDestinations && ((modulatedMask[d / 64] >> (d % 64)) & 1u) != 0
               && destinationSums[d] != 0.0f;
    }

    /** A parameter read through these sums: its raw value, moved by its destination's sum
        when that is not zero. Most parameters carry none and read their raw value at once. */
    [[nodiscard, gnu::always_inline]] float read (const ParamRef& ref, const EngineState& engine) const noexcept
    {
        const auto x = ref.raw();
        const auto d = (unsigned) ref.modIndex;
        if (! modulates (d))
            return x;
        return applySum (x, (int) d, engine);
    }

    /** x moved by destination d's non-zero sum, by the engine's law for that destination
        (x itself when the engine has none for d). */
    [[nodiscard]] float applySum (float x, int d, const EngineState& engine) const noexcept;

    /** The sum of destination d (0..maxDestinations - 1), in the normalised space of its range. */
    [[nodiscard]] float sum (int d) const noexcept { return destinationSums[(size_t) d]; }

    /** Every destination's sum. */
    [[nodiscard]] const std::array<float, maxDestinations>& sums() const noexcept { return destinationSums; }

    /** What each slot added to its destination's sum in the last step (0 for a slot that did
        not write). */
    [[nodiscard]] const std::array<float, maxSlots>& contributions() const noexcept { return slotContributions; }

    /** Asks the cache for what a note start writes of the matrix: the mask's first line and
        the contributions and the list of written destinations. Changes nothing. */
    void prefetchNoteStart() const noexcept
    {
        CachePrefetch::bytes (&modulatedMask, 1);
        CachePrefetch::span (&slotContributions, this + 1);
    }

private:
    // The mask and the sums come first, where the voice's read of a parameter finds them;
    // what a note start writes comes last, after the record of the step before.
    std::array<uint64_t, maxDestinations / 64> modulatedMask {};  ///< a bit per destination the last step wrote
    std::array<float, maxDestinations> destinationSums {};
    std::array<float, maxTouched> keptSums {};  ///< the listed sums before the last step
    std::array<int, maxTouched> keptTouched {};
    int keptTouchedCount = 0;
    std::array<float, maxSlots> slotContributions {};
    std::array<int, maxTouched> touchedDestinations {};  ///< the sums the last step wrote
    int touchedCount = 0;

    friend struct VoiceMatrixAccess;  ///< tests that show the voice's read-outs set sums directly
};
