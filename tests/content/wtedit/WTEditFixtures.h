#pragma once

#include "content/wtedit/WTEditFft.h"

#include <cmath>
#include <complex>

/** Frames and measures shared by the wavetable-editor tests. */
namespace WTEditFixtures
{
    using WTEdit::Frame;
    using WTEdit::Table;

    constexpr double twoPi = 6.283185307179586;

    /** One partial: harmonic number, peak amplitude and cosine phase in radians. */
    struct Partial
    {
        int harmonic;
        double amplitude;
        double phase = 0.0;
    };

    /** A frame of the given partials plus an offset. */
    inline Frame partials (std::initializer_list<Partial> parts, double offset = 0.0)
    {
        Frame frame ((size_t) WTEdit::frameSize);
        for (size_t n = 0; n < frame.size(); ++n)
        {
            auto s = offset;
            for (const auto& p : parts)
                s += p.amplitude * std::cos (twoPi * p.harmonic * (double) n / WTEdit::frameSize + p.phase);
            frame[n] = (float) s;
        }
        return frame;
    }

    /** Harmonic k of a frame as c_k (peak amplitude, cosine phase), in double precision. */
    inline std::complex<double> harmonic (const Frame& frame, int k)
    {
        std::complex<double> sum;
        for (size_t n = 0; n < frame.size(); ++n)
            sum += (double) frame[n] * std::polar (1.0, -twoPi * k * (double) n / (double) frame.size());
        return sum * (k == 0 ? 1.0 : 2.0) / (double) frame.size();
    }

    inline double mean (const Frame& frame)
    {
        double sum = 0.0;
        for (const auto s : frame)
            sum += s;
        return sum / (double) frame.size();
    }

    /** The largest |a − b| over two frames of the same size. */
    inline double maxDifference (const Frame& a, const Frame& b)
    {
        double worst = a.size() == b.size() ? 0.0 : 1.0e9;
        for (size_t n = 0; n < std::min (a.size(), b.size()); ++n)
            worst = std::max (worst, (double) std::abs (a[n] - b[n]));
        return worst;
    }

    /** The phase difference a − b wrapped to (−π, π]. */
    inline double phaseDifference (double a, double b)
    {
        return std::remainder (a - b, twoPi);
    }
}
