/*
 * Reduces rendered audio to a few numbers that tests can compare. figuresOf() and rmsOf() work on
 * samples, while strongestHz() and centroidHz() take the magnitudes that spectrum() returns and
 * turn bin indices into Hz with binHz(). The functions keep no state, and empty or silent input
 * gives 0 instead of a division by zero.
 */
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

/** Measurements of rendered factory audio at 44100 Hz: reference figures (length, peak, RMS)
    and spectra. */
namespace FactoryAudioMeasures
{
    constexpr double rateHz = 44100.0;

    struct Figures
    {
        int length;
        double peak;
        double rms;
    };

    inline Figures figuresOf (const std::vector<float>& x)
    {
        double peak = 0.0, sum = 0.0;
        for (auto s : x)
        {
            peak = std::max (peak, (double) std::abs (s));
            sum += (double) s * s;
        }
        return { (int) x.size(), peak, x.empty() ? 0.0 : std::sqrt (sum / (double) x.size()) };
    }

    /** True when the figures are to be printed for review instead of checked. */
    inline bool printFigures() { return std::getenv ("TAVRIN_PRINT_FACTORY_FIGURES") != nullptr; }

    inline void print (const Figures& f, const char* label)
    {
        /* Nine significant digits are far finer than the 1.0e-5 tolerance used on peak and RMS. */
        std::printf ("    { %d, %.9g, %.9g }, // %s\n", f.length, f.peak, f.rms, label);
    }

    /** Magnitudes of a Hann-windowed 8192-point transform of x[start ...] (zero-padded). */
    inline std::vector<float> spectrum (const std::vector<float>& x, size_t start = 0)
    {
        /* The order fixes the size at 2^13 = 8192. JUCE's frequency-only transform works in place
           and needs a buffer of twice that size. */
        constexpr int order = 13, size = 1 << order;
        std::vector<float> data (2 * size, 0.0f);
        for (size_t i = 0; i < (size_t) size && start + i < x.size(); ++i)
            data[i] = x[start + i] * (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / size));
        juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data());
        /* Keeps the 4096 bins below half the sample rate. */
        data.resize (size / 2);
        return data;
    }

    /* The 8192 must match the size in spectrum(); changing only one of them shifts every reported
       frequency. */
    inline double binHz (size_t bin) { return (double) bin * rateHz / 8192.0; }

    /** Frequency of the strongest bin between loHz and hiHz. */
    inline double strongestHz (const std::vector<float>& magnitudes, double loHz = 20.0, double hiHz = 20000.0)
    {
        /* 0 means no bin chosen yet. The search starts at bin 1, so DC is never picked, and a
           range holding no bin returns 0 Hz. */
        size_t best = 0;
        for (size_t b = 1; b < magnitudes.size(); ++b)
            if (binHz (b) >= loHz && binHz (b) <= hiHz && (best == 0 || magnitudes[b] > magnitudes[best]))
                best = b;
        return binHz (best);
    }

    inline double centroidHz (const std::vector<float>& magnitudes)
    {
        double weighted = 0.0, total = 0.0;
        for (size_t b = 0; b < magnitudes.size(); ++b)
        {
            /* Weighting by power rather than magnitude lets strong partials dominate the mean. */
            const auto power = (double) magnitudes[b] * magnitudes[b];
            weighted += binHz (b) * power;
            total += power;
        }
        return total > 0.0 ? weighted / total : 0.0;
    }

    inline double rmsOf (const std::vector<float>& x, double fromSeconds, double toSeconds)
    {
        /* Times truncate to samples and the end is exclusive: 0.195 to 0.2 s covers samples 8599
           to 8819. The end is clamped to the data, and a window wholly past it gives 0. */
        const auto a = (size_t) (fromSeconds * rateHz), b = std::min (x.size(), (size_t) (toSeconds * rateHz));
        double sum = 0.0;
        for (auto i = a; i < b; ++i)
            sum += (double) x[i] * x[i];
        return b > a ? std::sqrt (sum / (double) (b - a)) : 0.0;
    }
}
