// Reading a band-limited wavetable the way the oscillator does: per output sample and
// unison voice, a cubic read of two neighbouring frames cross-faded by the table position.
// Reported per 128-sample block of 16 unison voices at 48 kHz, plus the mip-level choice.

#include <benchmark/benchmark.h>

#include "engine/tables/Wavetable.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace wavetableBench
{

namespace
{
constexpr int blockSize = 128;
constexpr int unisonVoices = 16;
constexpr double sampleRateHz = 48000.0;

// Built on the first call and kept until the process ends. Callers fetch it before their timed
// loop, so the construction is not measured.
const Wavetable& benchTable()
{
    static const auto table = []
    {
        std::vector<std::vector<float>> frames (64, std::vector<float> (2048));
        for (int f = 0; f < 64; ++f)
            for (int i = 0; i < 2048; ++i)
            {
                const auto p = i / 2048.0;
                // Frame 0 is a pure sine; later frames add more of a falling ramp, up to its full
                // height in frame 63. The ramp's jump at the cycle's end supplies the upper
                // harmonics.
                frames[(size_t) f][(size_t) i] = (float) (std::sin (juce::MathConstants<double>::twoPi * p)
                                                          + (f / 63.0) * (1.0 - 2.0 * p));
            }
        return std::make_unique<Wavetable> ("bench", frames, false);
    }();
    return *table;
}

/** One block of 16 detuned unison voices read at mip levels chosen per voice. */
void wavetableUnisonRead (benchmark::State& state)
{
    const auto& table = benchTable();
    const auto frequencyHz = (double) state.range (0);
    std::array<double, unisonVoices> phase {}, increment {};
    std::array<int, unisonVoices> level {};

    for (int k = 0; k < unisonVoices; ++k)
    {
        // Increments are in cycles per sample. The offsets run from -7.5 to 7.5 steps of 0.002
        // octave, about 18 cents either way: at 110 Hz the voices lie between roughly 108.9 and
        // 111.2 Hz.
        increment[(size_t) k] = frequencyHz * std::pow (2.0, (k - 7.5) * 0.002) / sampleRateHz;
        level[(size_t) k] = Wavetable::selectMipLevel (increment[(size_t) k]);
        phase[(size_t) k] = k / (double) unisonVoices;
    }

    const auto position = 0.37f;
    // With 64 frames, 0.37 x 63 = 23.31: frames 23 and 24 are read and mixed 0.31 of the way. The
    // position must stay below 1, since frame f + 1 has to exist.
    const auto a = position * (float) (table.getFrameCount() - 1);
    const auto f = (int) a;
    const auto mix = a - (float) f;
    float sink = 0.0f;

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            float sum = 0.0f;
            for (int k = 0; k < unisonVoices; ++k)
            {
                const auto size = Wavetable::levelSize (level[(size_t) k]);
                const auto x = size * phase[(size_t) k];
                // The whole part picks the point and the rest is the interpolation fraction: 614.4
                // gives index 614 and t = 0.4. The min keeps the index inside the level should the
                // product reach its size.
                const auto index = std::min ((int) x, size - 1);
                const auto t = (float) (x - index);
                const auto v0 = Wavetable::cubicInterpolate (table.getLevel (f, level[(size_t) k]), index, size - 1, t);
                const auto v1 = Wavetable::cubicInterpolate (table.getLevel (f + 1, level[(size_t) k]), index, size - 1, t);
                sum += v0 + (v1 - v0) * mix;

                phase[(size_t) k] += increment[(size_t) k];
                // One subtraction is enough because the increments stay far below 1, about 0.148
                // at most for 7040 Hz. The phases carry on from one iteration to the next.
                if (phase[(size_t) k] >= 1.0)
                    phase[(size_t) k] -= 1.0;
            }
            sink += sum;
        }
        benchmark::DoNotOptimize (sink);
    }

    // A block lasts about 2.67 ms of audio. The counter flag multiplies by the iterations and
    // divides by the time, so a block rendered in 2.67 microseconds shows as 1000.
    const auto blockSeconds = blockSize / sampleRateHz;
    // Audio seconds rendered per CPU second: how many times faster than real time.
    state.counters["realtimeFactor"] = benchmark::Counter (blockSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["voiceReadsPerSec"] = benchmark::Counter ((double) blockSize * unisonVoices,
                                                             benchmark::Counter::kIsIterationInvariantRate);
}

/** The display read, `Wavetable::sample`, at a moving position. */
void wavetableSampleCall (benchmark::State& state)
{
    const auto& table = benchTable();
    double phase = 0.0;
    float position = 0.0f, sink = 0.0f;

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            sink += table.sample (position, 3, phase);
            phase += 0.0123;
            phase -= std::floor (phase);
            // The position climbs through the whole table in about 1000 reads, roughly eight
            // blocks, then starts again at 0.
            position = position >= 1.0f ? 0.0f : position + 0.001f;
        }
        benchmark::DoNotOptimize (sink);
    }
}

void wavetableSelectMipLevel (benchmark::State& state)
{
    double increment = 0.00001;
    int sink = 0;

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            sink += Wavetable::selectMipLevel (increment);
            // Grows the increment by 7 percent a call, so the argument differs each time; about
            // 160 calls sweep from 0.00001 past 0.5 before it restarts.
            increment = increment > 0.5 ? 0.00001 : increment * 1.07;
        }
        benchmark::DoNotOptimize (sink);
    }
}
} // namespace

BENCHMARK (wavetableUnisonRead)->Arg (110)->Arg (1760)->Arg (7040);
BENCHMARK (wavetableSampleCall);
BENCHMARK (wavetableSelectMipLevel);

} // namespace wavetableBench
