#pragma once

#include "fx/FxParams.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include "engine/LazyZeroMemory.h"

#include <vector>

/** The Reverb unit of one bank: a mono pre-delay, an optional 32-stage dispersion chain
    ("Spring"), four all-pass diffusers, an eight-line feedback delay network with Hadamard
    mixing, per-line damping and slow line modulation, early reflections read from the
    pre-delay line, low-cut and high-cut output filters and a width control. Nine types
    pick a row of constants (reverbRoomPreset); "Nitrous" also picks one of five line-length
    shapes.

    prepare() sizes every line on the message thread; reset() and process() run on the
    audio thread and never allocate. The smoothed line lengths and the modulation phases
    survive reset(), so size and type changes always glide.
*/
class FxReverb
{
public:
    /** The constants of one reverb type. */
    struct RoomPreset
    {
        float sizeScale, decayScale, earlyLevel, diffusionScale, dampOffset;
        std::int32_t spring; ///< 1 for the dispersion chain
    };

    static constexpr int numTypes = 9;
    static constexpr int numLines = 8;
    static constexpr int numSpringStages = 32;

    /** [any] The row of a type; the index is clamped to 0..8. */
    static RoomPreset reverbRoomPreset (int type) noexcept;

    //==============================================================================
    /** [message] Sizes the network, pre-delay and diffuser lines for a sample rate and
        clears them. Allocates. */
    void prepare (double sampleRate);

    /** [audio] Zeroes every line, the damping, dispersion and output-filter states and
        the write indices; keeps the smoothed line lengths and modulation phases. */
    void reset() noexcept;

    //==============================================================================
    /** [audio] Renders the wet signal of a dry stereo block into two other buffers. */
    void process (const float* dryLeft, const float* dryRight, float* wetLeft, float* wetRight, int numSamples,
                  const Fx::ReverbParams& params) noexcept;

    /** [audio] Processes a stereo block in place: wet x min (2 Mix, 1) plus
        dry x min (2 (1 - Mix), 1), so Mix 0.5 gives both at full level and Mix 0 returns
        the input exactly. Any block length works. */
    void process (float* left, float* right, int numSamples, const Fx::ReverbParams& params) noexcept;

    //==============================================================================
    /** [any] The bytes held by all lines and the wet buffers. */
    size_t getMemoryBytes() const noexcept;

private:
    struct Diffuser
    {
        LazyZeroSpan<float> line;
        int writeIndex = 0;

        float process (float x, int delaySamples, float g) noexcept;
    };

    static constexpr int wetChunk = 256;

    void updateBlockSettings (const Fx::ReverbParams& params) noexcept;
    float readPreDelay (double delaySamples) const noexcept;
    float readLine (int k, double delaySamples) const noexcept;

    double sampleRate = 44100.0;
    // Every line sits in one block whose pages are committed only when written, and reset()
    // clears them only after a block has run: a reverb that is never used holds no memory.
    LazyZeroMemory lineMemory;
    bool linesWritten = false;
    std::array<LazyZeroSpan<float>, numLines> lines;
    LazyZeroSpan<float> preDelayLine;
    std::array<Diffuser, 4> diffusers;
    int lineSize = 1, preDelaySize = 1;
    int writeIndex = 0, preDelayWriteIndex = 0;
    std::array<double, numLines> smoothedLength {};
    std::array<double, numLines> modPhase { 0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 0.5, 1.5 };
    std::array<float, numLines> dampState {};
    std::array<std::array<float, 2>, numSpringStages> springState {};
    std::array<float, 4> outState {}; ///< low-cut left and right, high-cut left and right

    /** Settings of the current block, derived once per block. */
    struct BlockSettings
    {
        RoomPreset row {};
        std::array<double, numLines> length {};
        std::array<float, numLines> gain {};
        std::array<double, numLines> modStep {};
        std::array<double, 8> earlyDelay {};
        std::array<int, 4> diffuserDelay {};
        double preDelay = 0.0, modDepth = 0.0;
        float dampK = 1.0f, cLow = 0.0f, cHigh = 1.0f, gA = 0.0f, gB = 0.0f, width = 1.0f;
        bool freeze = false;
    } block;

    std::array<float, wetChunk> wetBufferL {}, wetBufferR {};
};
