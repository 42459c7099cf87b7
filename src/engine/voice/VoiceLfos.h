#pragma once

#include "engine/CachePrefetch.h"
#include "engine/ParamRef.h"
#include "engine/VoicePath.h"
#include "engine/mod/ChaosAttractor.h"
#include "engine/mod/SyncedRateCache.h"
#include "engine/mod/UnaryMemo.h"
#include "engine/voice/VoiceMatrix.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct EngineState;
struct VoiceParamRefs;

namespace juce { class Random; }

/** The 15 LFOs of one voice: their clocks, outputs, attractors and trails, one step per
    sub-block, and the search that ends a sub-block where an unsmoothed stepped LFO changes
    value. Owned by the voice (or by a test, with parameters and an engine state of its own);
    used on the audio thread only, and never allocates.

    A step writes each LFO's main, X and Y outputs into the voice's sources (0..14, 46..60,
    61..75); an LFO nothing reads has its main source and its display phase cleared, and only
    counts the time its clock has to move on, which it catches up on, at the rate of that
    moment, once something reads it again.

    Kept across steps:
    - each clock's phase, unwrapped phase and idle time, its sample-and-hold seed, the
      smoothed outputs and the attractors, with the engine's version each was taken over at;
    - each synced rate and each smoothing decay, by their inputs (compared as bits, so a
      kept one is what the computation gives);
    - with no LFO read, the serial of the call whose first step cleared the sources and the
      time the call's later steps summed (endCall adds it to every idle clock): inside one
      call of the voice's render, which LFOs are read holds still.

    A note start (startNote) restarts every clock and draws the seeds; a legato retrigger
    (restartTriggered) restarts those not in Free mode. The voice's read-outs take the
    trails (trailCount, trail, forgetTrail).
*/
class VoiceLfos
{
public:
    static constexpr int numLfos = 15;
    static constexpr int trailLength = 128;

    using Trail = std::array<std::array<float, 2>, trailLength>;
    using Seeds = std::array<uint32_t, numLfos>;

    /** What a step and the cut read of the voice. */
    struct Inputs
    {
        const VoiceParamRefs& params;
        const EngineState& engine;
        const VoiceMatrix& matrix;  ///< the sums the parameters are read through
        double sampleRate;
        float rateScale;            ///< the voice's LFO rate scale (a ratio when the engine snaps it)
        double timeSinceStart;      ///< seconds since the note started, at the sub-block's start
        uint32_t setupSerial;       ///< the voice's set-up serial: odd inside its render call

        /** A parameter read through the matrix's sums, as the voice reads it. */
        [[gnu::always_inline]] float modulated (const ParamRef& ref) const noexcept { return matrix.read (ref, engine); }
    };

    VoiceLfos() noexcept;

    //==============================================================================
    // Note life-cycle [audio]

    /** Restarts every clock at phase 0 with the given sample-and-hold seeds, clears the
        trails and takes each attractor's seed: over from the engine for the Free and the
        sequencer-following ones, afresh (a new stamp, the attractor started again at its
        first use) for the others. The next step takes its targets at once. */
    void startNote (const VoiceParamRefs& params, const EngineState& engine, const Seeds& seeds) noexcept;

    /** A retriggered legato note: the clocks not in Free mode restart at 0, each with a new
        seed drawn from `random`. */
    void restartTriggered (const VoiceParamRefs& params, juce::Random& random) noexcept;

    //==============================================================================
    // Processing [audio]

    /** Steps the 15 LFOs over dt seconds of the sub-block at startSample and writes their
        sources (main, X and Y): stepUnread when no LFO is read, else stepRead. */
    void step (const Inputs& in, VoiceMatrix::Sources& sources, double dt, int startSample) noexcept;

    /** The step when no LFO is read (most patches), taken with none of the step's set-up:
        every LFO's source and display phase are cleared and its clock counts dt. Inside the
        voice's render call (an odd setupSerial), where which LFOs are read holds still,
        the call's first step clears them and the others only sum their time, which endCall
        adds to every clock. Returns false, changing nothing, when some LFO is read. */
    [[gnu::always_inline]] bool stepUnread (const std::array<bool, numLfos>& inUse, VoiceMatrix::Sources& sources,
                                            double dt, uint32_t setupSerial) noexcept
    {
        if (! noneRead (inUse))
            return false;

        const auto inCall = (setupSerial & 1u) != 0;
        if (inCall && idleClearedSerial == setupSerial)
        {
            idleCallSeconds += dt;
            return true;
        }

        for (size_t j = 0; j < idleSeconds.size(); ++j)
        {
            sources[j] = 0.0f;
            displayPhases[j] = -1.0f;
        }
        // The plain path, a new serial at every sub-block, moves every clock by every
        // sub-block's time.
        if (inCall && ! VoicePath::plain)
        {
            idleClearedSerial = setupSerial;
            idleCallSeconds += dt;
        }
        else
        {
            for (auto& t : idleSeconds)
                t += dt;
        }
        return true;
    }

    /** The step with at least one LFO read. */
    void stepRead (const Inputs& in, VoiceMatrix::Sources& sources, double dt, int startSample) noexcept;

    /** Marks the note's first step as taken: from the next step on, smoothed outputs ease
        toward their targets. */
    void markStepped() noexcept { stepped = true; }

    /** The length of the next sub-block of at most n samples at startSample, shortened so
        that an unsmoothed stepped LFO changes value at its start. */
    int steppedCut (const Inputs& in, int n, int startSample) const noexcept;

    /** Whether a sub-block of n samples may be cut at all: longer than one sample, with the
        shape tables published and some LFO read. Else steppedCut gives n. */
    [[nodiscard]] static bool mayCut (int n, bool hasShapeTables, const std::array<bool, numLfos>& inUse) noexcept
    {
        return n > 1 && hasShapeTables && ! noneRead (inUse);
    }

    /** steppedCut of a sub-block that mayCut. */
    int cutAtStepped (const Inputs& in, int n, int startSample) const noexcept;

    /** Adds the time the unread LFOs' clocks gathered in this render call to each of them:
        called when the call ends. */
    void endCall() noexcept
    {
        if (idleCallSeconds == 0.0)
            return;
        for (auto& t : idleSeconds)
            t += idleCallSeconds;
        idleCallSeconds = 0.0;
    }

    //==============================================================================
    // Reading [audio]

    /** LFO j's phase in cycles: wrapped to 0..1 but in Envelope mode. */
    [[nodiscard]] double phase (size_t j) const noexcept { return phases[j]; }
    /** LFO j's cycles counted since the note started, while it was read. */
    [[nodiscard]] double unwrapped (size_t j) const noexcept { return unwrappedPhases[j]; }
    /** The phase 0..1 the editor shows for LFO j, -1 when nothing reads it. */
    [[nodiscard]] float displayPhase (size_t j) const noexcept { return displayPhases[j]; }
    [[nodiscard]] uint32_t seed (size_t j) const noexcept { return seeds[j]; }
    [[nodiscard]] float mainOutput (size_t j) const noexcept { return mainOutputs[j]; }
    [[nodiscard]] float xOutput (size_t j) const noexcept { return xOutputs[j]; }
    [[nodiscard]] float yOutput (size_t j) const noexcept { return yOutputs[j]; }
    /** The stamp of LFO j's attractor: equal stamps follow the same trajectory. */
    [[nodiscard]] int chaosSeed (size_t j) const noexcept { return chaosSeeds[j]; }
    /** The engine's attractor version LFO j last took over, -1 for none. */
    [[nodiscard]] int64_t chaosVersion (size_t j) const noexcept { return chaosVersions[j]; }
    [[nodiscard]] const ChaosAttractor& attractor (size_t j) const noexcept { return attractors[j]; }

    /** LFO j's trail points (x, y), written at count & (trailLength - 1), and how many were
        written since the read-outs last took them. */
    [[nodiscard]] const Trail& trail (size_t j) const noexcept { return trails[j]; }
    [[nodiscard]] int trailCount (size_t j) const noexcept { return trailCounts[j]; }
    /** The read-outs took LFO j's trail points (or passed over them). */
    void forgetTrail (size_t j) noexcept { trailCounts[j] = 0; }
    void forgetTrails() noexcept { trailCounts.fill (0); }

    /** Asks the cache for what a note start writes, and for the unread clocks' call time,
        which the note's first step reads. Changes nothing. */
    void prefetchNoteStart() const noexcept
    {
        CachePrefetch::span (this, &trails);
        CachePrefetch::span (&trailCounts, &syncedRates);
        CachePrefetch::span (&idleCallSeconds, &smoothMemos);
    }

private:
    /** No LFO is read: the fifteen switches tested as two overlapping words, without a
        byte-by-byte comparison. */
    static bool noneRead (const std::array<bool, numLfos>& inUse) noexcept
    {
        static_assert (sizeof (inUse) == 15);
        uint64_t low, high;
        std::memcpy (&low, inUse.data(), sizeof (low));
        std::memcpy (&high, inUse.data() + 7, sizeof (high));
        return (low | high) == 0;
    }

    friend struct VoiceLfosStep;  ///< the step's parts, in the .cpp file

    std::array<double, numLfos> phases {}, unwrappedPhases {};
    std::array<double, numLfos> idleSeconds {};  ///< time an unread LFO's clock still has to move
    Seeds seeds {};
    std::array<float, numLfos> displayPhases {};
    std::array<float, numLfos> mainOutputs {}, xOutputs {}, yOutputs {};
    std::array<int, numLfos> chaosSeeds {};
    /** Bit j: LFO j's attractor starts afresh at its next use (as mode -1 makes it); the
        note start sets the bit instead of writing into the attractors, 15 cache lines
        apart, and the step applies it. */
    uint16_t chaosFresh = 0;
    std::array<int64_t, numLfos> chaosVersions {};
    std::array<ChaosAttractor, numLfos> attractors {};
    std::array<Trail, numLfos> trails {};
    std::array<int, numLfos> trailCounts {};
    bool stepped = false;  ///< the note's first step was taken
    mutable std::array<SyncedRateCache, numLfos> syncedRates {};  ///< per LFO, by its inputs

    double idleCallSeconds = 0.0;    ///< this call's time not yet on the idle clocks
    uint32_t idleClearedSerial = 0;  ///< setupSerial the idle LFOs' sources were cleared at
    std::array<BasicUnaryMemo<double>, numLfos> smoothMemos;  ///< each LFO's smoothing decay over a sub-block

    friend struct VoiceLfosAccess;  ///< tests that set clocks, seeds and trails directly
};
