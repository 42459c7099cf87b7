#pragma once

#include "engine/CachePrefetch.h"
#include "engine/tables/WarpState.h"
#include "engine/voice/Decimator.h"

#include <array>

/** The per-note state of one of a voice's three oscillators. Reset at every note start;
    everything is preallocated so that note starts and rendering never allocate. */
struct VoiceOscillator
{
    static constexpr int maxUnison = 16;

    /** A linear ramp toward a target over a fixed number of samples. */
    struct Smoother
    {
        float current = 0.0f, target = 0.0f, step = 0.0f;
        int remaining = 0;
        int rampLength = 0;

        /** [audio] Jumps to a value with no ramp. */
        void jumpTo (float v) noexcept { current = target = v; step = 0.0f; remaining = 0; }
    };

    /** The linear envelope a multisample zone may carry instead of the amplitude envelope. */
    struct ZoneEnvelope
    {
        int stage = 0;          ///< 0 idle, 1 attack, 2 hold, 3 decay, 4 sustain, 5 release
        double time = 0.0;
        float level = 0.0f, releaseLevel = 0.0f, startLevel = 0.0f;
        double delayTimer = 0.0;
        bool started = false;
    };

    std::array<double, maxUnison> phase {};
    std::array<double, maxUnison> playhead {};
    std::array<int, maxUnison> unisonState {};
    std::array<bool, maxUnison> unisonFlag {};

    Smoother position, warp1Amount, warp2Amount;

    int zoneIndex = -1;
    const void* zoneSource = nullptr; ///< the multisample data the zone was chosen from
    int sliceIndex = -1;
    bool outsideSlices = false;
    double sliceStart = 0.0, sliceEnd = 1.0;

    ZoneEnvelope zoneEnv;
    bool zoneEnvOn = false;

    float lastOutput = 0.0f;

    /** Set by a note start on an idle voice: the wavetable render clears the decimator
        rings and fills them ahead of its first sample, so the note starts without the
        filters' start-up transient. */
    bool reset = false;

    /** Whether the sample player's per-voice directions and finished flags above may differ
        from a note start's (all forward, none finished): set by every render of the sample
        player, so a note start of an oscillator that played no sample since skips the fill. */
    bool unisonStateStale = true;

    /** Set by every render of the grain engine and of the output warps: a note start
        resets the grains, and a note on an idle voice clears the warps' delay lines, of only
        an oscillator that ran them since. */
    bool grainsTouched = false, outputWarpsTouched = false;

    /** False while the warp and FM state below is as resetWarps() leaves it: set by every
        render of the oscillator that may change it, so a note start skips the reset of one
        that did not play or played with both warps off. */
    bool warpsTouched = false;

    /** The integrators of the unison bass filter: two high-pass stages per side channel and
        the centre voice's low-pass. A note on an idle voice clears them: they sit with the
        flags above, on the lines every note start touches. */
    struct BassFilterState
    {
        std::array<std::array<float, 2>, 2> highLeft {}, highRight {};
        std::array<float, 2> lowCentre {};
    };
    BassFilterState bass;

    //==============================================================================
    // Wavetable render

    std::array<std::array<double, maxUnison>, 2> fmPhase {};       ///< FM phase per warp slot and unison voice, cycles 0..1
    std::array<std::array<WarpState, maxUnison>, 2> warpState {};  ///< wave-warp state per warp slot and unison voice

    DecimatorRing<128> ring2;   ///< the last stage, 2:1 down to the output rate
    DecimatorRing<32> ring4;    ///< 4:2
    DecimatorRing<32> ring8;    ///< 8:4
    /** A single voice's decimator histories, kept ahead of ring2, ring4 and ring8. */
    DecimatorCentreHistory<Decimator::longLength> centre2;
    DecimatorCentreHistory<Decimator::shortLength> centre4, centre8;
    /** The left, right and mono gains of the single voice whose centre made the histories:
        a ring rebuilt from its history gets the channels that voice pushed, even when the
        stack has changed since (another voice count, pan or width). */
    std::array<float, 3> centreGains {};

    /** A note start on a factory table (which outlives every note) primes only the
        decimator stages its factor runs, and keeps what it read for the others
        (`deferredReads`): the first render at a factor that runs more primes those from it,
        with the values the note start would have given them. */
    int primedStages = 3;       ///< the stages primed since the note start, from the first (0 to 3)
    int deferredFactor = 1;     ///< that note start's factor, unison voices, plain render and bass filter
    int deferredVoices = 1;
    bool deferredPlain = false, deferredBass = false;

    float previousSource1 = 0.0f, previousSource2 = 0.0f, previousFm = 0.0f; ///< last output sample's warp sources and FM input


    /** What a note start read for one unison voice's taps of the stages it left for later:
        the table read (level data of the two frames and their fade), the phase and
        increment, and the voice's gains into the sums. */
    struct DeferredRead
    {
        const float* lower = nullptr;
        const float* upper = nullptr;
        float fade = 0.0f;
        int size = 0;
        double phase = 0.0, increment = 0.0;
        float gainLeft = 0.0f, gainRight = 0.0f, gainMono = 0.0f;
    };
    std::array<DeferredRead, maxUnison> deferredReads {};

    /** [audio] The histories as a full prime of the rings starts them: the rings' write
        positions at 0, the centre histories behind the rings and the bass filter cleared.
        The rings' frames stay as they were: the prime then pushes every frame their filters
        read. A centre history that is not ahead is never read (the render takes it from its
        ring first), so its frames stay too. */
    void restartHistories() noexcept
    {
        ring2.restart();
        ring4.restart();
        ring8.restart();
        centre2.ahead = false;
        centre4.ahead = false;
        centre8.ahead = false;
        bass = {};
    }

    /** [audio] Asks the cache for what a note start reads and writes: the phases, flags and
        bass filter at the top. */
    void prefetchNoteStart() const noexcept
    {
        CachePrefetch::span (&phase, &fmPhase);
    }

    /** [audio] Asks the cache for what the first render of a wavetable oscillator at
        oversampling `factor` with `voices` unison voices writes beyond the note start: the
        prime of its rings (the write positions, the frames it pushes into each copy of the
        short rings that factor runs, and the centre histories), and below 8 times the reads
        it keeps for the stages it leaves for later. */
    void prefetchFirstRender (int factor, int voices) const noexcept
    {
        constexpr auto primedFrames = Decimator::shortLength * sizeof (DecimatorFrame);
        for (const auto* ring : { &ring4, &ring8 })
        {
            if (factor < (ring == &ring4 ? 4 : 8))
                break;
            CachePrefetch::bytes (ring->frames.data(), primedFrames);
            CachePrefetch::bytes (ring->frames.data() + ring->size, primedFrames);
        }
        CachePrefetch::object (ring2.write);
        CachePrefetch::object (ring4.write);
        CachePrefetch::object (ring8.write);
        CachePrefetch::span (&centre2, &previousFm + 1);
        if (factor < 8)
            CachePrefetch::bytes (deferredReads.data(), (size_t) voices * sizeof (DeferredRead));
    }

    /** [audio] The per-note state of the warps and the FM. */
    void resetWarps() noexcept
    {
        static constexpr WarpState fresh {};
        for (auto& slot : fmPhase)
            slot.fill (0.0);
        for (auto& slot : warpState)
            slot.fill (fresh);
        previousSource1 = previousSource2 = previousFm = 0.0f;
        warpsTouched = false;
    }
};
