/*
 * Turns single-cycle source frames into band-limited levels with FFTs and reads them back with
 * interpolation. The main constructor copies the frames it finds unchanged in the cache and sends
 * the others through a pooled builder, which scales each to peak 1. It refreshes the cache before
 * it puts relative loudness back, so cached data never carries that scaling. The other constructor
 * adopts finished lists, and the lookups afterwards only read, clamping their indexes.
 */
#include "engine/tables/Wavetable.h"

#include "engine/tables/WavetableBuildCache.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>

namespace
{
constexpr int frameSize = Wavetable::frameSize;
constexpr int floatsPerFrame = Wavetable::floatsPerFrame;
// Peaks at or below this count as silence, which avoids a division by zero and the blowing up of
// rounding noise.
constexpr float silentPeak = 0.000001f;

// Each level adds one guard sample: 2049 + 1025 + 9 * 513 = 7691.
static_assert (Wavetable::levelOffset (Wavetable::numLevels) == floatsPerFrame);
static_assert (Wavetable::levelOffset (3) == 3587 && Wavetable::levelOffset (10) == 7178);
static_assert (Wavetable::levelHarmonics (0) == 1023 && Wavetable::levelHarmonics (3) == 128
               && Wavetable::levelHarmonics (10) == 1);

// Smallest order with 2^order >= n, so exact for powers of two: 2048 gives 11, 512 gives 9.
int log2Of (int n) noexcept
{
    int order = 0;
    while ((1 << order) < n)
        ++order;
    return order;
}

bool sameSamples (const std::vector<float>& a, const std::vector<float>& b) noexcept
{
    if (a.size() != b.size())
        return false;

    // Element-wise, so that a NaN anywhere counts as a change and forces a rebuild.
    for (size_t i = 0; i < a.size(); ++i)
        if (! (a[i] == b[i]))
            return false;

    return true;
}

/** Transforms and scratch space for building frames; one per table build, so independent
    builds on different threads share nothing. */
class FrameBuilder
{
public:
    FrameBuilder()
        : forward (log2Of (frameSize)),
          spectrum ((size_t) frameSize * 2),
          scratch ((size_t) frameSize * 2)
    {
        for (int k = 0; k < Wavetable::numLevels; ++k)
        {
            // Levels 2 to 10 all have 512 samples and share one inverse transform, so only orders
            // 9, 10 and 11 are filled.
            const auto order = log2Of (Wavetable::levelSize (k));
            if (inverse[(size_t) order] == nullptr)
                inverse[(size_t) order] = std::make_unique<juce::dsp::FFT> (order);
        }
    }

    /** Fills one frame's level block and normalised samples; returns its level-0 peak. */
    float build (const std::vector<float>& source, float* levelsOut, float* frameOut)
    {
        // The buffer still holds the previous frame's spectrum, and a short source must read as
        // zero past its end.
        std::fill (spectrum.begin(), spectrum.end(), 0.0f);
        const auto used = std::min ((int) source.size(), frameSize);
        std::copy (source.begin(), source.begin() + used, spectrum.begin());

        double sum = 0.0;
        for (int n = 0; n < used; ++n)
            sum += (double) source[(size_t) n];
        // Divides by the full frame size because missing samples count as zeros: 1024 samples of 1
        // give a mean of 0.5.
        const auto mean = (float) (sum / frameSize);

        forward.performRealOnlyForwardTransform (spectrum.data(), true);

        // No DC, and never the Nyquist bin: it has no phase and cannot be shifted cleanly.
        spectrum[0] = spectrum[1] = 0.0f;
        // Bins are interleaved real and imaginary pairs, so bin 1024 sits at floats 2048 and 2049.
        spectrum[frameSize] = spectrum[frameSize + 1] = 0.0f;

        for (int k = 0; k < Wavetable::numLevels; ++k)
            buildLevel (k, levelsOut + Wavetable::levelOffset (k));

        float peak = 0.0f;
        for (int j = 0; j < frameSize; ++j)
            peak = std::max (peak, std::abs (levelsOut[j]));

        // One gain, taken from level 0, serves all levels, so a change of level does not change
        // the loudness of the harmonics they share.
        const auto gain = peak > silentPeak ? 1.0f / peak : 1.0f;

        // These samples keep their Nyquist part, which level 0 lacks, so they can slightly exceed
        // 1.
        for (int n = 0; n < frameSize; ++n)
            frameOut[n] = ((n < used ? source[(size_t) n] : 0.0f) - mean) * gain;

        for (int k = 0; k < Wavetable::numLevels; ++k)
        {
            auto* level = levelsOut + Wavetable::levelOffset (k);
            const auto size = Wavetable::levelSize (k);
            juce::FloatVectorOperations::multiply (level, gain, size);
            // The guard is written after the scaling, which leaves it out, so that it equals the
            // scaled first sample.
            level[size] = level[0];
        }

        return peak;
    }

private:
    void buildLevel (int level, float* out)
    {
        const auto size = Wavetable::levelSize (level);
        const auto harmonics = Wavetable::levelHarmonics (level);

        // The inverse transform divides by its size; this keeps each harmonic's amplitude.
        const auto scale = (float) size / (float) frameSize;

        // Clears what a previous level left. Only the non-negative bins are filled below, as the
        // real-only inverse implies the rest.
        std::fill (scratch.begin(), scratch.begin() + 2 * size, 0.0f);
        for (int h = 1; h <= harmonics; ++h)
        {
            // A unit sine has magnitude 1024 in the forward spectrum. For a 512-sample level the
            // scale is 0.25, giving 256, half the size, which the inverse turns back into
            // amplitude 1.
            scratch[(size_t) (2 * h)] = spectrum[(size_t) (2 * h)] * scale;
            scratch[(size_t) (2 * h + 1)] = spectrum[(size_t) (2 * h + 1)] * scale;
        }

        inverse[(size_t) log2Of (size)]->performRealOnlyInverseTransform (scratch.data());
        std::copy (scratch.begin(), scratch.begin() + size, out);
    }

    juce::dsp::FFT forward;
    // Indexed by transform order, hence 12 slots for a highest order of 11; unused orders stay
    // null.
    std::array<std::unique_ptr<juce::dsp::FFT>, 12> inverse;
    std::vector<float> spectrum;
    std::vector<float> scratch;
};

/** The frame builders of the process, kept between table builds: making a transform costs
    more than building a table's frames with it when FFTW plans it (about 1 ms a transform,
    four transforms a builder), so each build borrows a builder and gives it back. The pool
    holds as many as ever built at once. */
class FrameBuilderPool
{
public:
    /** A builder lent for one table build; given back when it goes. */
    class Lease
    {
    public:
        explicit Lease (FrameBuilderPool& owner) : pool (owner), builder (owner.take()) {}
        ~Lease() { pool.give (std::move (builder)); }
        FrameBuilder& operator*() const noexcept { return *builder; }
        FrameBuilder* operator->() const noexcept { return builder.get(); }

    private:
        FrameBuilderPool& pool;
        std::unique_ptr<FrameBuilder> builder;

        JUCE_DECLARE_NON_COPYABLE (Lease)
    };

    static FrameBuilderPool& get()
    {
        static FrameBuilderPool pool;
        return pool;
    }

private:
    // JUCE's FFTW engine keeps the lock its plans share in a static made with the first
    // transform. Made here, within the pool's own making, that static is destroyed after the
    // pool at exit, so the builders' transforms still find their lock when they go.
    FrameBuilderPool() { idle.push_back (std::make_unique<FrameBuilder>()); }

    // Hands over an idle builder, or makes one when none is left.
    std::unique_ptr<FrameBuilder> take()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            if (! idle.empty())
            {
                auto builder = std::move (idle.back());
                idle.pop_back();
                return builder;
            }
        }
        // Made outside the lock, so that planning transforms does not hold up other builds.
        return std::make_unique<FrameBuilder>();
    }

    void give (std::unique_ptr<FrameBuilder> builder)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        idle.push_back (std::move (builder));
    }

    // Guards `idle` only; a lent builder belongs to its lease and needs no lock.
    std::mutex mutex;
    std::vector<std::unique_ptr<FrameBuilder>> idle;
};
} // namespace

// The constructor's copies from the cache rely on these lengths to stay in bounds. An empty cache
// passes too, but offers no frames to copy.
bool WavetableBuildCache::isValid() const noexcept
{
    const auto n = sourceFrames.size();
    return levels.size() == n * (size_t) floatsPerFrame
        && frames.size() == n * (size_t) frameSize
        && peaks.size() == n;
}

// `frameCount` must stay declared before `levels` and `frames`, whose sizes are computed from it.
Wavetable::Wavetable (juce::String tableName,
                      const std::vector<std::vector<float>>& sourceFrames,
                      bool keepLevels,
                      WavetableBuildCache* cache)
    : name (std::move (tableName)),
      frameCount (std::max (1, (int) sourceFrames.size())),
      levels ((size_t) frameCount * floatsPerFrame, 0.0f),
      frames ((size_t) frameCount * frameSize, 0.0f)
{
    const auto sourceCount = (int) sourceFrames.size();
    const auto useCache = cache != nullptr && cache->isValid();
    const auto cachedCount = useCache ? (int) cache->sourceFrames.size() : 0;
    std::vector<float> peaks ((size_t) frameCount, 0.0f);
    // Borrowed at the first frame that needs building, so a build served wholly from the cache
    // never touches the pool.
    std::optional<FrameBuilderPool::Lease> builder;
    const std::vector<float> silence;

    for (int i = 0; i < frameCount; ++i)
    {
        const auto& source = sourceCount > 0 ? sourceFrames[(size_t) std::min (i, sourceCount - 1)]
                                             : silence;
        auto* levelsOut = levels.data() + (size_t) i * floatsPerFrame;
        auto* frameOut = frames.data() + (size_t) i * frameSize;

        // Frames are matched by index, so inserting one at the front makes the later ones rebuild
        // unless they equal what stood at their new place.
        if (i < cachedCount && sameSamples (cache->sourceFrames[(size_t) i], source))
        {
            std::memcpy (levelsOut, cache->levels.data() + (size_t) i * floatsPerFrame,
                         sizeof (float) * floatsPerFrame);
            std::memcpy (frameOut, cache->frames.data() + (size_t) i * frameSize,
                         sizeof (float) * frameSize);
            peaks[(size_t) i] = cache->peaks[(size_t) i];
            continue;
        }

        if (! builder.has_value())
            builder.emplace (FrameBuilderPool::get());

        peaks[(size_t) i] = (*builder)->build (source, levelsOut, frameOut);
    }

    // An empty source list is not cached: its one silent frame would have no source entry, making
    // the cache inconsistent. This must precede the loudness scaling, or reused frames would be
    // scaled twice.
    if (cache != nullptr && sourceCount == frameCount)
    {
        cache->sourceFrames = sourceFrames;
        cache->levels = levels;
        cache->frames = frames;
        cache->peaks = peaks;
    }

    if (keepLevels)
    {
        const auto loudest = *std::max_element (peaks.begin(), peaks.end());

        for (int i = 0; i < frameCount; ++i)
        {
            // With a loudest peak of 0.8, a frame that peaked at 0.2 is scaled to 0.25. The
            // multiply spans the whole block, so guard samples stay equal to their first samples.
            const auto gain = loudest > silentPeak ? peaks[(size_t) i] / loudest : 1.0f;
            juce::FloatVectorOperations::multiply (levels.data() + (size_t) i * floatsPerFrame,
                                                   gain, floatsPerFrame);
            juce::FloatVectorOperations::multiply (frames.data() + (size_t) i * frameSize,
                                                   gain, frameSize);
        }
    }
}

Wavetable::Wavetable (juce::String tableName, std::vector<float>&& builtLevels, std::vector<float>&& builtFrames)
    : name (std::move (tableName))
{
    // The division rounds down, and multiplying back exposes a remainder: 3000 samples give count
    // 1, but 2048 differs from 3000, so the lists are refused.
    const auto count = builtFrames.size() / (size_t) frameSize;
    if (count > 0 && builtFrames.size() == count * (size_t) frameSize
        && builtLevels.size() == count * (size_t) floatsPerFrame && count <= (size_t) std::numeric_limits<int>::max())
    {
        frameCount = (int) count;
        levels = std::move (builtLevels);
        frames = std::move (builtFrames);
        return;
    }

    // `frameCount` keeps its default of 1, matching the single silent frame.
    levels.assign ((size_t) floatsPerFrame, 0.0f);
    frames.assign ((size_t) frameSize, 0.0f);
}

const float* Wavetable::getLevel (int frame, int level) const noexcept
{
    const auto f = juce::jlimit (0, frameCount - 1, frame);
    const auto k = juce::jlimit (0, numLevels - 1, level);
    return levels.data() + (size_t) f * floatsPerFrame + (size_t) levelOffset (k);
}

const float* Wavetable::getFrame (int frame) const noexcept
{
    return frames.data() + (size_t) juce::jlimit (0, frameCount - 1, frame) * frameSize;
}

int Wavetable::selectMipLevel (double incrementCycles) noexcept
{
    // The sign only means direction. At 440 Hz and 48 kHz the increment is about 0.00917: 64
    // harmonics reach 0.587, 32 reach 0.293, so level 5 is chosen.
    const auto increment = std::abs (incrementCycles);

    for (int k = 0; k < numLevels; ++k)
        if ((double) levelHarmonics (k) * increment < 0.5)
            return k;

    return numLevels - 1;
}

float Wavetable::sample (float position01, int level, double phase01) const noexcept
{
    const auto k = juce::jlimit (0, numLevels - 1, level);
    const auto size = levelSize (k);
    // Written so that a NaN fails the comparison and becomes 0 instead of reaching the integer
    // cast; the position below does the same.
    const auto phase = phase01 >= 0.0 ? std::min (phase01, 1.0) : 0.0;
    const auto x = (double) size * phase;
    // Phase 1 in a 512-sample level gives x = 512, held to index 511 with fraction 1, which
    // interpolates to the wrapped first sample.
    const auto i = juce::jlimit (0, size - 1, (int) x);
    const auto t = (float) (x - i);

    const auto position = position01 >= 0.0f ? std::min (position01, 1.0f) : 0.0f;
    // With 5 frames, position 0.6 gives a = 2.4: frames 2 and 3, mixed 0.4 towards the second.
    const auto a = (float) (frameCount - 1) * position;
    const auto f = std::min ((int) a, frameCount - 1);
    const auto g = std::min (f + 1, frameCount - 1);

    const auto vf = cubicInterpolate (getLevel (f, k), i, size - 1, t);

    // On the last frame, or in a one-frame table, there is nothing to fade to, so the second read
    // is skipped.
    if (g == f)
        return vf;

    const auto vg = cubicInterpolate (getLevel (g, k), i, size - 1, t);
    return vf + (vg - vf) * (a - (float) f);
}
