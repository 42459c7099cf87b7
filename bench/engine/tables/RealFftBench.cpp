// The real transforms every spectral part of the plug-in runs through juce::dsp::FFT (the
// wavetables' levels, the convolution, the spectral oscillators, the analysers): one forward
// and one inverse real transform in place (512, 2,048 and 8,192 points), as the table build
// calls them. JUCE takes the shared FFT library when the build asks for it and the library
// loads, else its own fallback; the counter bin10 (one bin of a fixed input's transform)
// tells the two apart by their rounding.

#include <benchmark/benchmark.h>

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace realFftBench
{

namespace
{
/** Bin 10's real part of a fixed input's forward transform. */
double sampleOfTransform (const juce::dsp::FFT& fft, int size)
{
    std::vector<float> data ((size_t) size * 2, 0.0f);
    for (int n = 0; n < size; ++n)
        data[(size_t) n] = (float) ((n * 7919) % 97) / 97.0f - 0.5f;
    fft.performRealOnlyForwardTransform (data.data(), true);
    return (double) data[10];
}

void realFft (benchmark::State& state)
{
    const auto order = (int) state.range (0);
    const auto size = 1 << order;
    const juce::dsp::FFT fft (order);

    std::vector<float> source ((size_t) size * 2, 0.0f);
    for (int n = 0; n < size; ++n)
        source[(size_t) n] = (float) ((n * 7919) % 97) / 97.0f - 0.5f;
    auto data = source;

    for (auto _ : state)
    {
        std::copy (source.begin(), source.begin() + size, data.begin());
        fft.performRealOnlyForwardTransform (data.data(), true);
        fft.performRealOnlyInverseTransform (data.data());
        benchmark::DoNotOptimize (data.data());
    }

    state.counters["bin10"] = sampleOfTransform (fft, size);
    state.counters["pairs_per_s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}
/** Making one transform of an order: FFTW plans it then (four plans a transform). */
void realFftMake (benchmark::State& state)
{
    const auto order = (int) state.range (0);

    for (auto _ : state)
    {
        const juce::dsp::FFT fft (order);
        benchmark::DoNotOptimize (&fft);
    }
}
} // namespace

BENCHMARK (realFft)->Name ("BM_RealFft")->Arg (9)->Arg (11)->Arg (13);
BENCHMARK (realFftMake)->Name ("BM_RealFftMake")->Arg (9)->Arg (11)->Unit (benchmark::kMicrosecond);

} // namespace realFftBench
