/*
 * Runs a short-time Fourier analysis over at most the first limit samples and overwrites target
 * with a magnitude and a frequency per bin and frame. Hann-windowed frames a hop apart are
 * transformed in turn, and a bin's frequency, in units of bins rather than hertz, comes from how
 * far its phase moved since the preceding frame. Frames must therefore be processed in order.
 */
#include "engine/tables/SpectralAnalysis.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

void analyseSpectrum (SpectralAnalysis& target, const std::vector<float>& samples, int64_t limit)
{
    constexpr int window = SpectralAnalysis::windowSize;
    constexpr int hop = SpectralAnalysis::hopSize;
    constexpr int bins = SpectralAnalysis::binsPerFrame;
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    // A negative limit counts as 0, which still yields one frame of silence.
    const auto n = std::max<int64_t> (0, std::min<int64_t> ((int64_t) samples.size(), limit));

    // One frame for anything shorter than a window and a hop, zero-padded.
    const auto frames = n < (int64_t) (window + hop) ? (int64_t) 1 : (n - window) / hop + 1;
    target.frameCount = (int32_t) frames;
    target.magnitudes.assign ((size_t) frames * bins, 0.0f);
    target.frequencies.assign ((size_t) frames * bins, 0.0f);

    std::vector<float> hann ((size_t) window);
    for (int i = 0; i < window; ++i)
        hann[(size_t) i] = (float) (0.5 - 0.5 * std::cos (twoPi * (double) i / (double) window));

    juce::dsp::FFT fft (SpectralAnalysis::fftOrder);
    // JUCE's real-only transform works in place and needs twice the window length.
    std::vector<float> buffer ((size_t) window * 2);
    std::vector<float> previousPhase ((size_t) bins, 0.0f);

    // The phase advance a bin centred at k makes over one hop, per unit of k.
    const auto expectedAdvance = twoPi * (double) hop / (double) window;
    // The inverse of that advance, turning a phase deviation in radians into bins.
    const auto phaseToBins = (double) window / (twoPi * (double) hop);

    for (int64_t f = 0; f < frames; ++f)
    {
        const auto start = f * hop;
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        // Only the lone frame of a short input can run out of samples; the rest of the buffer
        // stays zero.
        const auto available = (int) std::clamp<int64_t> (n - start, 0, window);
        for (int i = 0; i < available; ++i)
            buffer[(size_t) i] = samples[(size_t) (start + i)] * hann[(size_t) i];

        fft.performRealOnlyForwardTransform (buffer.data(), true);

        auto* magnitudes = target.magnitudes.data() + (size_t) f * bins;
        auto* frequencies = target.frequencies.data() + (size_t) f * bins;

        for (int k = 0; k < bins; ++k)
        {
            const auto re = buffer[(size_t) (2 * k)];
            const auto im = buffer[(size_t) (2 * k + 1)];
            magnitudes[k] = (float) std::hypot ((double) re, (double) im);
            const auto phase = (float) std::atan2 ((double) im, (double) re);

            if (f == 0)
            {
                // With no earlier phase to compare, the first frame reports the bin centres.
                frequencies[k] = (float) k;
            }
            else
            {
                // The deviation from the bin's expected advance, wrapped into -pi..pi.
                auto d = (double) phase - (double) previousPhase[(size_t) k] - (double) k * expectedAdvance;
                // A d of 7.0 becomes about 0.72, the same angle.
                d -= twoPi * std::round (d / twoPi);
                frequencies[k] = (float) ((double) k + d * phaseToBins);
            }

            previousPhase[(size_t) k] = phase;
        }
    }
}
