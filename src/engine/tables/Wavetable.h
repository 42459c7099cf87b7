#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

struct WavetableBuildCache;

/** A wavetable: single-cycle frames of 2048 samples, each stored at 11 band-limited
    levels so that an oscillator can play it at any pitch without aliasing.

    Level k holds `levelSize (k)` samples and harmonics 1 .. `levelHarmonics (k)`,
    followed by one guard sample equal to its first, so a reader may fetch index i + 1
    without wrapping. All levels of one frame are contiguous (`floatsPerFrame` floats).

    A table is built once, off the audio thread, and never changes afterwards; the audio
    thread only reads it. Factory tables and user tables are both of this type.
*/
class Wavetable
{
public:
    static constexpr int frameSize = 2048;
    static constexpr int numLevels = 11;
    static constexpr int floatsPerFrame = 7691;

    /** Samples of level k (0..10): 2048, 1024, then 512. */
    static constexpr int levelSize (int level) noexcept
    {
        return (frameSize >> level) > 512 ? (frameSize >> level) : 512;
    }

    /** Highest harmonic kept in level k (0..10): 1023, 511, 255, 128, 64 .. 1. */
    static constexpr int levelHarmonics (int level) noexcept
    {
        const auto halved = 1024 >> level;
        const auto sizeLimit = levelSize (level) / 2 - 1;
        const auto h = halved < sizeLimit ? halved : sizeLimit;
        return h > 1 ? h : 1;
    }

    /** First float of level k (0..10) within a frame's block of `floatsPerFrame`. */
    static constexpr int levelOffset (int level) noexcept
    {
        int offset = 0;
        for (int k = 0; k < level; ++k)
            offset += levelSize (k) + 1;
        return offset;
    }

    //==============================================================================
    /** Builds the whole table. [any, not audio] Allocates.
        @param name          the display name
        @param sourceFrames  the frames, each normally 2048 samples (shorter ones read as 0
                             past their end, longer ones are cut); an empty list gives one
                             silent frame
        @param keepLevels    keep the frames' loudness relative to the loudest one instead
                             of normalising every frame to peak 1
        @param cache         optional; frames whose source is unchanged since the cache was
                             filled are copied from it, and the cache is refreshed
    */
    Wavetable (juce::String name,
               const std::vector<std::vector<float>>& sourceFrames,
               bool keepLevels,
               WavetableBuildCache* cache = nullptr);

    /** A table whose levels and frames an earlier build made, as `getLevels` and
        `getFrames` gave them: `floatsPerFrame` and `frameSize` values a frame, for the same
        number of frames. Lists of other lengths give one silent frame. [any, not audio] */
    Wavetable (juce::String name, std::vector<float>&& builtLevels, std::vector<float>&& builtFrames);

    //==============================================================================
    const juce::String& getName() const noexcept { return name; }
    int getFrameCount() const noexcept { return frameCount; }

    /** The first sample of level `level` (0..10) of frame `frame`; both are clamped. [any] */
    const float* getLevel (int frame, int level) const noexcept;

    /** The 2048 normalised source samples of a frame (clamped), for displays and editors. [any] */
    const float* getFrame (int frame) const noexcept;

    /** All level data, `floatsPerFrame` per frame. */
    const std::vector<float>& getLevels() const noexcept { return levels; }

    /** All frame samples, `frameSize` per frame. */
    const std::vector<float>& getFrames() const noexcept { return frames; }

    //==============================================================================
    /** The level to read for a phase increment in cycles per sample: the first level
        whose highest harmonic stays below half the sample rate, else 10. [any] */
    static int selectMipLevel (double incrementCycles) noexcept;

    /** Catmull-Rom interpolation around table[index & mask] .. table[(index + 1) & mask]
        at fraction 0..1. `mask` is the level size minus one. Defined here so that the
        voices' per-sample reads inline it. [any] */
    static float cubicInterpolate (const float* table, int index, int mask, float frac) noexcept
    {
        const auto y0 = table[(index - 1) & mask];
        const auto y1 = table[index & mask];
        const auto y2 = table[(index + 1) & mask];
        const auto y3 = table[(index + 2) & mask];

        const auto c1 = 0.5f * (y2 - y0);
        const auto c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
        const auto c3 = 1.5f * (y1 - y2) + 0.5f * (y3 - y0);
        return ((c3 * frac + c2) * frac + c1) * frac + y1;
    }

    /** Reads the table at position 0..1 across the frames (clamped), level 0..10 and phase
        0..1 within the cycle, cross-fading the two frames around the position. [any] */
    float sample (float position01, int level, double phase01) const noexcept;

private:
    juce::String name;
    int frameCount = 1;
    std::vector<float> levels;
    std::vector<float> frames;

    JUCE_LEAK_DETECTOR (Wavetable)
};
