#pragma once

#include <array>
#include <vector>

#include "engine/LazyZeroMemory.h"
#include "engine/filter/DrawSvfNode.h"
#include "engine/filter/FilterSvf.h"
#include "engine/filter/FilterTypeCatalogue.h"

/** The stereo multi-mode filter with 119 types (see `FilterTypes` for the catalogue).

    Each voice owns two (filters 1 and 2), the filter effect owns two per instance and the
    response display drives one with an impulse. One instance is used by one thread only:
    [audio] for voices and effects, [message] for the display.

    Life-cycle: `prepare` (allocates the delay lines) before any processing, `reset` at note
    start, then per frame: `setParameters` at control rate (every few samples, always before
    the first sample), `processSample` for channel 0, `processSample` for channel 1, and
    `advance`. `tick` does the two channels and the advance in one call. Changing the type
    keeps all states, so types that share stages carry their state over.

    Nothing here allocates after `prepare`; every feedback path is bounded and decaying
    states are flushed to zero before they turn subnormal.
*/
class MultiFilter
{
public:
    MultiFilter();

    //==============================================================================
    /** Stores the sample rate, sizes every delay line for it (allocates, never on the audio
        thread) and clears all state. */
    void prepare (double sampleRateHz);

    /** Clears every delay line and state of both channels and restarts the write positions,
        oscillators and hold timer; keeps the settings and the drawn snapshots. */
    void reset() noexcept;

    /** [message] Commits the pages of the lines a type writes (see LazyZeroMemory::commit,
        which calls populate, and touches the pages where it fails), before the audio thread
        first writes them. Nothing for a type without lines, or whose lines are committed. */
    void commitLines (int typeIndex, LazyZeroMemory::Populate populate = LazyZeroMemory::populateWrite) noexcept;

    /** [audio] Asks the cache for what a note start's reset and a first sub-block write:
        the settings, the state-variable stages, the channel states and the positions. */
    void prefetchNoteStart() const noexcept;

    //==============================================================================
    /** Sets the controls and recomputes the coefficients of the type. Call at control rate.
        @param typeIndex     0..118; any other value passes the (driven) input through
        @param cutoffHz      clamped to 20 .. 0.45 x the sample rate
        @param resonance01   clamped to 0..1
        @param drive         0 = none, 1 = +24 dB into the saturator; not clamped
        @param var01         the type's fourth control, clamped to 0..1
    */
    void setParameters (int typeIndex, float cutoffHz, float resonance01, float drive, float var01) noexcept;

    /** Copies the 32 drawn bands (4 snapshots x 8, snapshot-major) used by "Draw SVF" and
        makes the next `setParameters` rebuild its biquads. A null pointer loads the flat
        defaults. */
    void setDrawSvfNodes (const DrawSvfNode* nodes) noexcept;

    //==============================================================================
    /** Filters one sample of channel 0 or 1 and remembers it as that channel's last output. */
    float processSample (int channel, float input) noexcept;

    /** The per-frame step after both channels: moves the write positions, the two ring
        oscillators and the sample-and-hold timer on by one sample. */
    void advance() noexcept;

    /** One stereo frame in place: channel 0, channel 1, then `advance`. */
    void tick (float& sample0, float& sample1) noexcept;

    //==============================================================================
    [[nodiscard]] double getSampleRate() const noexcept { return sampleRate; }
    [[nodiscard]] int getType() const noexcept { return type; }
    [[nodiscard]] float getCutoff() const noexcept { return cutoff; }
    [[nodiscard]] int getCombSize() const noexcept { return combSize; }
    [[nodiscard]] int getDiffuseSize() const noexcept { return diffuseSize; }
    [[nodiscard]] int getLongSize() const noexcept { return longSize; }
    [[nodiscard]] const DrawSvfNodes& getDrawSvfNodes() const noexcept { return drawSnapshots; }

private:
    //==============================================================================
    struct ChannelState
    {
        float ladder[4] {};
        float allpass[12] {};
        float lowState = 0.0f;
        float bassState = 0.0f;
        float rumbleState = 0.0f;
        float feedbackState = 0.0f;
        float heldSample = 0.0f;
        float dampState = 0.0f;
        float dcState = 0.0f;
        float lastOutput = 0.0f;
        float reverbDamp[4] {};
        float biquadZ1[8] {};
        float biquadZ2[8] {};
    };

    /** Start of each line of one channel inside the shared line memory. */
    struct ChannelLines
    {
        float* comb = nullptr;
        float* diffuseA[4] {};
        float* diffuseB[4] {};
        float* longComb[4] {};
        float* reverbAllpass[2] {};
    };

    struct Biquad
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    };

    //==============================================================================
    // Family algorithms, one source file each.
    float processLadderFamily (int c, float x) noexcept;
    float processStateVariableFamily (int c, float x) noexcept;
    float processShapedFamily (int c, float x) noexcept;
    float processCombFamily (int c, float x) noexcept;
    float processDiffusionFamily (int c, float x) noexcept;
    float processModulationFamily (int c, float x) noexcept;
    float processDrawnFamily (int c, float x) noexcept;

    // Control-rate set-up that belongs to a family.
    void updateVarTerms() noexcept;
    void updateResonanceTerms() noexcept;
    void setupStateVariables() noexcept;
    void setupFormants() noexcept;
    void setupDjMixer() noexcept;
    void setupDelayTimes() noexcept;
    void rebuildDrawnBiquads() noexcept;

    //==============================================================================
    // Building blocks shared by the families.
    float ladder (int c, float x, int poles, float inGain, float k) noexcept;
    float combStage (int c, float x, float sign, bool lowOn, bool highOn) noexcept;
    float flangeStage (int c, float x, float sign, bool lowOn, bool highOn) noexcept;
    float allpassChain (int c, float x, int stages, float sign, bool lowOn, bool highOn, float spread) noexcept;
    float morphOutputs (const int* modes, int count, const FilterSvf::Outputs& out) const noexcept;
    float morphMode (int mode, const FilterSvf::Outputs& out) const noexcept;

    /** Linear-interpolated read delaySamples behind pos in a power-of-two line. */
    static float readDelay (const float* line, int length, int pos, float delaySamples) noexcept
    {
        auto p = (float) pos - delaySamples;
        while (p < 0.0f)
            p += (float) length;
        const auto i = (int) p;
        const auto frac = p - (float) i;
        const auto mask = length - 1;
        const auto a = line[i & mask];
        return a + (line[(i + 1) & mask] - a) * frac;
    }

    /** A delay clamped to 1 .. length - 4 samples. */
    static float clampDelay (float delaySamples, int length) noexcept;

    [[nodiscard]] bool linesReady() const noexcept { return lineMemory.data() != nullptr; }

    //==============================================================================
    int combSize = 4096;
    int diffuseSize = 2048;
    int longSize = 8192;
    double sampleRate = 44100.0;

    int type = 5;
    float cutoff = 1000.0f;
    float resonance = 0.0f;
    float var = 0.0f;
    float drive = 0.0f;
    float driveGain = 1.0f;
    float onePoleCoef = 0.1f;
    float ladderGain = 0.1f;
    float allpassCoef = 0.0f;
    float varLowCoef = 0.5f;
    float varHighCoef = 0.01f;
    float bassCoef = 0.01f;
    float varGain = 1.0f;
    bool driveOn = false;
    bool holdTrigger = true;
    bool djLowSide = true;
    bool djBypass = false;

    // Derived at control rate so the per-sample paths stay free of pow, exp and tan.
    FilterFamily family = FilterFamily::stateVariable;
    bool typeInRange = true;
    bool driveStageOn = false;
    float driveOutScale = 1.2f;
    float resonancePow = 0.0f;   ///< resonance^0.85, the ladder feedback shape
    float rumbleCoef = 0.0f;     ///< the 25 Hz pole of "Acid Ladder"
    float cutoffDelay = 44.1f;   ///< comb period in samples, clamped to the comb line
    int phaserStages = 2;
    float holdSteps = 65536.0f;
    float expDamping = 2.006f;
    float reverbFeedback = 0.45f;
    float reverbDampCoef = 1.0f;
    float spreadFactor = 1.41421356f; ///< 2^(2.5 var + 0.5), the pair spread of the dual SVFs
    float svfDamping = 2.006f;        ///< SVF damping at the resonance
    float eqDamping = 2.006f;         ///< ... at 0.55 x resonance (shelves and band EQ)
    float morphDamping = 2.006f;      ///< ... at 0.6 x resonance (second stage of the 24 dB morphs)

    // Most modulation moves only the cutoff: the pow and exp terms of var and resonance
    // are recomputed only when those change.
    float cachedVar = -1.0f;
    float cachedResonance = -1.0f;

    float diffusorDelay[2][8] {};
    float reverbCombDelay[2][4] {};
    float reverbAllpassDelay[2] {};
    float combsDelay[4] {};
    float allpassesDelay[4] {};
    float comb2Delay[2] {};

    FilterSvf svfMain, svfSecond, svfExp, svfFormant1, svfFormant2, svfFormant3;
    std::array<ChannelState, 2> channels {};

    LazyZeroMemory lineMemory;   ///< pages committed only once a delay-based type writes them
    std::array<ChannelLines, 2> lines {};
    /** The lines a delay-based type may have written since the last reset (the bits
        below); a reset clears only those. */
    uint8_t linesWritten = 0;
    static constexpr uint8_t combLines = 1, diffuseALines = 2, diffuseBLines = 4, allpassLines = 8, longLines = 16,
                             allLines = 31;
    /** The lines a delay-based type writes. */
    static uint8_t linesOfType (int typeIndex) noexcept;
    int combPos = 0;
    int diffusePos = 0;
    int longPos = 0;
    /** Frames advanced since the last reset, up to the longest line: a line written since
        then holds what it was written only at its first linesRun + 1 positions. */
    int linesRun = 0;
    double ringPhase1 = 0.0;
    double ringPhase2 = 0.0;
    double holdCountdown = 0.0;

    DrawSvfNodes drawSnapshots {};
    float drawSettingsKey = -1.0f;
    std::array<Biquad, 8> drawBiquads {};
    std::array<bool, 8> drawActive {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiFilter)

    uint8_t linesCommitted = 0;  ///< [message] the lines commitLines has committed
};
