#include "engine/voice/Decimator.h"

#include "engine/CpuFeatures.h"

#include <juce_core/juce_core.h>

// The eight-wide sums are inlined into their one caller, so the wide vectors never cross a
// call boundary whose ABI they would change. GCC reports that note at the end of the
// translation unit, so the setting holds to the end (it silences only that note).
#if defined (__GNUC__) || defined (__clang__)
  #pragma GCC diagnostic ignored "-Wpsabi"
#endif

#if defined (__x86_64__) || defined (__i386__)
 #include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace
{
    constexpr double kaiserBeta = 9.0;
    constexpr double dropBelow = 1.0e-12;

    /** The zeroth-order modified Bessel function of the first kind, summed over exactly
        40 terms of its power series. */
    double besselI0 (double x) noexcept
    {
        double sum = 0.0, term = 1.0; // (x/2)^k / k!
        for (int k = 0; k < 40; ++k)
        {
            if (k > 0)
                term *= (x * 0.5) / (double) k;
            sum += term * term;
        }
        return sum;
    }

    /** A Kaiser-windowed sinc low-pass of numTaps taps with the given gain at the centre
        (twice the cut-off as a fraction of the input rate), normalised to unity gain at DC.
        Taps that come out as zero are left out of the sparse list. */
    Decimator::TapTable design (int numTaps, double centreGain) noexcept
    {
        std::array<double, Decimator::TapTable::maxTaps> raw {};
        const auto middle = (numTaps - 1) / 2;
        const auto i0Beta = besselI0 (kaiserBeta);
        double sum = 0.0;

        for (int j = 0; j < numTaps; ++j)
        {
            const auto d = (double) (j - middle);
            const auto h = j == middle ? centreGain
                                       : std::sin (centreGain * juce::MathConstants<double>::pi * d) / (d * juce::MathConstants<double>::pi);
            const auto r = 2.0 * j / (double) (numTaps - 1) - 1.0;
            const auto w = besselI0 (kaiserBeta * std::sqrt (std::max (1.0 - r * r, 0.0))) / i0Beta;
            raw[(size_t) j] = h * w;
            sum += raw[(size_t) j];
        }

        Decimator::TapTable table;
        table.length = numTaps;
        for (int j = 0; j < numTaps; ++j)
        {
            const auto tap = raw[(size_t) j] / sum;
            if (std::abs (tap) <= dropBelow)
                continue;

            table.taps[(size_t) table.count] = (float) tap;
            table.delays[(size_t) table.count] = j;
            ++table.count;

            if (j <= middle)
            {
                table.folded[(size_t) j].ch.fill ((float) tap);
                table.wide[(size_t) j].fill ((float) tap);
            }
        }
        return table;
    }

#if defined (__GNUC__) || defined (__clang__)
    /** Four floats in one vector register (SSE, NEON). */
    typedef float Vec4 __attribute__ ((vector_size (16)));

    inline Vec4 load (const DecimatorFrame& f) noexcept
    {
        Vec4 v;
        std::memcpy (&v, f.ch.data(), sizeof (v));
        return v;
    }

    /** y = sum over the folded taps of tap (x[-d] + x[-(length - 1 - d)]), plus the centre
        tap once, for the four channels at once. Only every stride-th delay holds a tap
        besides the centre; two partial sums keep the additions from waiting on each other. */
    template <int length, int stride>
    DecimatorFrame filter (const Decimator::TapTable& table, const DecimatorFrame* x) noexcept
    {
        constexpr int last = length - 1, centre = last / 2;
        const auto* taps = table.folded.data();
        Vec4 a {}, b {};

        int d = 0;
        for (; d + stride < centre; d += 2 * stride)
        {
            a += load (taps[d]) * (load (x[-d]) + load (x[d - last]));
            b += load (taps[d + stride]) * (load (x[-(d + stride)]) + load (x[d + stride - last]));
        }
        for (; d < centre; d += stride)
            a += load (taps[d]) * (load (x[-d]) + load (x[d - last]));

        const Vec4 y = a + b + load (taps[centre]) * load (x[-centre]);
        DecimatorFrame out;
        std::memcpy (out.ch.data(), &y, sizeof (y));
        return out;
    }

    /** `filter` for `lanes` output frames at once, lane j around x[j], each summed in the
        same order as `filter` sums it: the lanes only interleave independent chains. */
    template <int length, int stride, int lanes>
    void filterLanes (const Decimator::TapTable& table, const DecimatorFrame* const* x, DecimatorFrame* out) noexcept
    {
        constexpr int last = length - 1, centre = last / 2;
        const auto* taps = table.folded.data();
        Vec4 a[(size_t) lanes], b[(size_t) lanes];
        for (int j = 0; j < lanes; ++j)
            a[j] = b[j] = Vec4 {};

        int d = 0;
        for (; d + stride < centre; d += 2 * stride)
        {
            const auto ta = load (taps[d]);
            const auto tb = load (taps[d + stride]);
            for (int j = 0; j < lanes; ++j)
            {
                a[j] += ta * (load (x[j][-d]) + load (x[j][d - last]));
                b[j] += tb * (load (x[j][-(d + stride)]) + load (x[j][d + stride - last]));
            }
        }
        for (; d < centre; d += stride)
        {
            const auto ta = load (taps[d]);
            for (int j = 0; j < lanes; ++j)
                a[j] += ta * (load (x[j][-d]) + load (x[j][d - last]));
        }

        const auto tc = load (taps[centre]);
        for (int j = 0; j < lanes; ++j)
        {
            const Vec4 y = a[j] + b[j] + tc * load (x[j][-centre]);
            std::memcpy (out[j].ch.data(), &y, sizeof (y));
        }
    }
#else
    template <int length, int stride>
    DecimatorFrame filter (const Decimator::TapTable& table, const DecimatorFrame* x) noexcept
    {
        constexpr int last = length - 1, centre = last / 2;
        DecimatorFrame y {};
        for (size_t c = 0; c < 4; ++c)
        {
            for (int d = 0; d < centre; d += stride)
                y.ch[c] += table.folded[(size_t) d].ch[c] * (x[-d].ch[c] + x[d - last].ch[c]);
            y.ch[c] += table.folded[(size_t) centre].ch[c] * x[-centre].ch[c];
        }
        return y;
    }

    template <int length, int stride, int lanes>
    void filterLanes (const Decimator::TapTable& table, const DecimatorFrame* const* x, DecimatorFrame* out) noexcept
    {
        for (int j = 0; j < lanes; ++j)
            out[j] = filter<length, stride> (table, x[j]);
    }
#endif

#if (defined (__x86_64__) || defined (__i386__)) && (defined (__GNUC__) || defined (__clang__))
    /** Two frames in one register: frames f[0] and f[1] of a list of frames. */
    typedef float Vec8f __attribute__ ((vector_size (32)));

    __attribute__ ((target ("avx"))) inline Vec8f loadPair (const DecimatorFrame* f) noexcept
    {
        Vec8f v;
        std::memcpy (&v, f->ch.data(), sizeof (v));
        return v;
    }

    /** `filterLanes` for the outputs from j to count, four (then two) at a time with AVX; the
        lists hold two frames of padding past the run. The window is split into its even and odd
        frames, so that the frames two consecutive outputs read at one tap are neighbours in
        one list: one register holds both outputs' four channels, and each lane sums in the
        order `filter` sums it. Frame r of the run is even[r / 2] or odd[r / 2]; output j
        reads frames 2 j to 2 j + length - 1. */
    template <int length, int stride>
    __attribute__ ((target ("avx"))) int filterPairsAvx (const Decimator::TapTable& table, const DecimatorFrame* even,
                                                        const DecimatorFrame* odd, int j, int count, DecimatorFrame* out) noexcept
    {
        constexpr int last = length - 1, centre = last / 2;
        auto tap = [&table] (int d) __attribute__ ((always_inline))
        {
            Vec8f v;
            std::memcpy (&v, table.wide[(size_t) d].data(), sizeof (v));
            return v;
        };

        // Output j + q reads its frame r + 2 (j + q), which the lists hold at offset r / 2 + q
        // from `e` and `o`: fixed offsets once the loops are unrolled.
        for (; j + 4 <= count; j += 4)
        {
            const auto* e = even + j;
            const auto* o = odd + j;
            auto at = [e, o] (int r) __attribute__ ((always_inline)) { return ((r & 1) != 0 ? o : e) + r / 2; };
            Vec8f a0 {}, b0 {}, a1 {}, b1 {};
            int d = 0;
            #pragma GCC unroll 48
            for (; d + stride < centre; d += 2 * stride)
            {
                const auto ta = tap (d), tb = tap (d + stride);
                a0 += ta * (loadPair (at (last - d)) + loadPair (at (d)));
                a1 += ta * (loadPair (at (last - d) + 2) + loadPair (at (d) + 2));
                b0 += tb * (loadPair (at (last - d - stride)) + loadPair (at (d + stride)));
                b1 += tb * (loadPair (at (last - d - stride) + 2) + loadPair (at (d + stride) + 2));
            }
            #pragma GCC unroll 4
            for (; d < centre; d += stride)
            {
                const auto ta = tap (d);
                a0 += ta * (loadPair (at (last - d)) + loadPair (at (d)));
                a1 += ta * (loadPair (at (last - d) + 2) + loadPair (at (d) + 2));
            }
            const auto tc = tap (centre);
            const Vec8f y0 = a0 + b0 + tc * loadPair (at (centre));
            const Vec8f y1 = a1 + b1 + tc * loadPair (at (centre) + 2);
            std::memcpy (out[j].ch.data(), &y0, sizeof (y0));
            std::memcpy (out[j + 2].ch.data(), &y1, sizeof (y1));
        }

        for (; j < count; j += 2)
        {
            const auto* e = even + j;
            const auto* o = odd + j;
            auto at = [e, o] (int r) __attribute__ ((always_inline)) { return ((r & 1) != 0 ? o : e) + r / 2; };
            Vec8f a {}, b {};
            int d = 0;
            #pragma GCC unroll 48
            for (; d + stride < centre; d += 2 * stride)
            {
                a += tap (d) * (loadPair (at (last - d)) + loadPair (at (d)));
                b += tap (d + stride) * (loadPair (at (last - d - stride)) + loadPair (at (d + stride)));
            }
            #pragma GCC unroll 4
            for (; d < centre; d += stride)
                a += tap (d) * (loadPair (at (last - d)) + loadPair (at (d)));
            const Vec8f y = a + b + tap (centre) * loadPair (at (centre));
            // A last output alone: the frames past the run are the caller's padding.
            std::memcpy (out[j].ch.data(), &y, j + 2 <= count ? sizeof (y) : sizeof (y) / 2);
        }
        return count;
    }
#endif

    /** Decimates 2 count frames through a design of `length` taps with the ring's history
        in front of them: the window of every output is read from one run made of the ring's
        newest frames and the new ones, several outputs at a time. */
    template <int length, int stride, int ringLength>
    void decimateBlock (DecimatorRing<ringLength>& ring, const Decimator::TapTable& table,
                        const DecimatorFrame* in, int count, DecimatorFrame* out) noexcept
    {
        constexpr int history = length - 2;  // frames older than the first output's pair
        constexpr int chunk = 32;             // outputs per pass
        static_assert (history < ringLength, "the ring holds the filter's window");

        DecimatorFrame run[(size_t) (history + 2 * chunk)];

        for (int done = 0; done < count;)
        {
            const auto n = std::min (count - done, chunk);
            const auto* newest = ring.newest();
#if (defined (__x86_64__) || defined (__i386__)) && (defined (__GNUC__) || defined (__clang__))
            if (CpuFeatures::hasAvx)
            {
                // The run split into its even and odd frames, for the outputs taken in pairs,
                // with two frames of silence after it.
                constexpr int listLength = history / 2 + chunk + 3;
                DecimatorFrame even[(size_t) listLength], odd[(size_t) listLength];
                // The history is an odd count of frames, so the new frames start on an odd one.
                static_assert (history % 2 == 1);
                constexpr int evens = history / 2 + 1, odds = history / 2;
                const auto* h = newest - (history - 1);
                for (int m = 0; m < evens; ++m)
                    even[m] = h[2 * m];
                for (int m = 0; m < odds; ++m)
                    odd[m] = h[2 * m + 1];
                const auto* x = in + 2 * done;
                for (int q = 0; q < n; ++q)
                {
                    odd[odds + q] = x[2 * q];
                    even[evens + q] = x[2 * q + 1];
                }
                for (int q = n; q < n + 2; ++q)
                    odd[odds + q] = even[evens + q] = DecimatorFrame {};

                filterPairsAvx<length, stride> (table, even, odd, 0, n, out + done);
                ring.push (in + 2 * done, 2 * n);
                done += n;
                continue;
            }
#endif
            for (int d = 0; d < history; ++d)
                run[history - 1 - d] = newest[-d];
            for (int k = 0; k < 2 * n; ++k)
                run[history + k] = in[2 * done + k];

            int j = 0;
            for (; j + 4 <= n; j += 4)
            {
                const DecimatorFrame* x[4] = { run + history + 2 * j + 1, run + history + 2 * j + 3,
                                               run + history + 2 * j + 5, run + history + 2 * j + 7 };
                filterLanes<length, stride, 4> (table, x, out + done + j);
            }
            for (; j < n; ++j)
            {
                const DecimatorFrame* x[1] = { run + history + 2 * j + 1 };
                filterLanes<length, stride, 1> (table, x, out + done + j);
            }

            ring.push (in + 2 * done, 2 * n);
            done += n;
        }
    }
}

namespace
{
    /** A design's window of one channel, split into its even and odd frames: the outputs
        then read every tap as one contiguous run across time. Frame r of the window is
        the even list's r / 2 or the odd list's r / 2. The history before the new frames is
        length - 2 frames, an odd count for both designs. */
    template <int length>
    struct CentrePhases
    {
        static constexpr int last = length - 1, centre = last / 2;
        static constexpr int history = length - 2;
        static constexpr int evens = history / 2 + 1, odds = history / 2;
        static constexpr int maxOutputs = 32;
        static_assert (history % 2 == 1);

        alignas (32) float even[(size_t) (evens + maxOutputs + 8)];
        alignas (32) float odd[(size_t) (odds + maxOutputs + 8)];
    };

    /** Output j of a run, whose newest frame is window frame last + 2 j: the sums go in the
        order `filter` takes them (every second tap into a, the others into b, a last tap
        into a, then the centre tap), so that every lane rounds as `filter` does. */
    template <int length, int stride, typename Vec, typename Load>
    __attribute__ ((always_inline)) inline Vec centreOutputs (const Decimator::TapTable& table, const CentrePhases<length>& w,
                                                              int j, Load load) noexcept
    {
        constexpr int last = length - 1, centre = last / 2;
        // Each folded tap stands eight times over: one copy of it in every lane.
        auto tap = [&table, load] (int d) __attribute__ ((always_inline)) { return load (table.wide[(size_t) d].data()); };
        // Window frame f + 2 j.
        auto at = [&w, j, load] (int f) __attribute__ ((always_inline)) { return load (((f & 1) != 0 ? w.odd : w.even) + f / 2 + j); };

        Vec a {}, b {};
        int d = 0;
        #pragma GCC unroll 48
        for (; d + stride < centre; d += 2 * stride)
        {
            a += tap (d) * (at (last - d) + at (d));
            b += tap (d + stride) * (at (last - d - stride) + at (d + stride));
        }
        #pragma GCC unroll 4
        for (; d < centre; d += stride)
            a += tap (d) * (at (last - d) + at (d));
        return a + b + tap (centre) * at (centre);
    }

    template <int length, int stride>
    float centreOutput (const Decimator::TapTable& table, const CentrePhases<length>& w, int j) noexcept
    {
        return centreOutputs<length, stride, float> (table, w, j, [] (const float* p) { return *p; });
    }

#if defined (__GNUC__) || defined (__clang__)
    typedef float Vec4c __attribute__ ((vector_size (16)));
    typedef float Vec8c __attribute__ ((vector_size (32)));

    /** Outputs from j on, as many at a time as a Vec holds, while that many remain of
        count; the next output. */
    template <int length, int stride, typename Vec>
    __attribute__ ((always_inline)) inline int centreOutputsWide (const Decimator::TapTable& taps, const CentrePhases<length>& w,
                                                                  int j, int count, float* out) noexcept
    {
        constexpr int lanes = (int) (sizeof (Vec) / sizeof (float));
        for (; j + lanes <= count; j += lanes)
        {
            const auto y = centreOutputs<length, stride, Vec> (taps, w, j, [] (const float* p) __attribute__ ((always_inline))
            {
                Vec v;
                std::memcpy (&v, p, sizeof (v));
                return v;
            });
            std::memcpy (out + j, &y, sizeof (y));
        }
        return j;
    }

    /** Four at a time. */
    template <int length, int stride>
    int centreOutputsSse (const Decimator::TapTable& taps, const CentrePhases<length>& w, int j, int count, float* out) noexcept
    {
        return centreOutputsWide<length, stride, Vec4c> (taps, w, j, count, out);
    }

  #if defined (__x86_64__) || defined (__i386__)
    /** Eight at a time. Plain multiplies and adds, never fused, so every lane rounds as the
        four-wide and scalar sums do. */
    template <int length, int stride>
    __attribute__ ((target ("avx"))) int centreOutputsAvx (const Decimator::TapTable& taps, const CentrePhases<length>& w, int j, int count,
                                                           float* out) noexcept
    {
        return centreOutputsWide<length, stride, Vec8c> (taps, w, j, count, out);
    }

    /** Outputs j .. j + 8 groups - 1 of a run, `groups` vectors of eight side by side: every
        tap is loaded once for all of them, and the 2 groups sums are independent chains, so
        the adds of one never wait on another's. The products fused into the sums. */
    template <int length, int stride, int groups>
    __attribute__ ((target ("avx2,fma"), always_inline)) inline void centreGroupsFma (const Decimator::TapTable& table,
                                                                                      const CentrePhases<length>& w, int j, float* out) noexcept
    {
        constexpr int last = length - 1, centre = last / 2;
        auto at = [&w, j] (int f, int g) __attribute__ ((always_inline))
        {
            return ((f & 1) != 0 ? w.odd : w.even) + f / 2 + j + 8 * g;
        };

        __m256 a[(size_t) groups], b[(size_t) groups];
        for (int g = 0; g < groups; ++g)
            a[g] = b[g] = _mm256_setzero_ps();

        int d = 0;
        #pragma GCC unroll 48
        for (; d + stride < centre; d += 2 * stride)
        {
            const auto ta = _mm256_loadu_ps (table.wide[(size_t) d].data());
            const auto tb = _mm256_loadu_ps (table.wide[(size_t) (d + stride)].data());
            for (int g = 0; g < groups; ++g)
            {
                a[g] = _mm256_fmadd_ps (ta, _mm256_add_ps (_mm256_loadu_ps (at (last - d, g)), _mm256_loadu_ps (at (d, g))), a[g]);
                b[g] = _mm256_fmadd_ps (tb, _mm256_add_ps (_mm256_loadu_ps (at (last - d - stride, g)), _mm256_loadu_ps (at (d + stride, g))), b[g]);
            }
        }
        #pragma GCC unroll 4
        for (; d < centre; d += stride)
        {
            const auto ta = _mm256_loadu_ps (table.wide[(size_t) d].data());
            for (int g = 0; g < groups; ++g)
                a[g] = _mm256_fmadd_ps (ta, _mm256_add_ps (_mm256_loadu_ps (at (last - d, g)), _mm256_loadu_ps (at (d, g))), a[g]);
        }

        const auto tc = _mm256_loadu_ps (table.wide[(size_t) centre].data());
        for (int g = 0; g < groups; ++g)
            _mm256_storeu_ps (out + j + 8 * g, _mm256_fmadd_ps (tc, _mm256_loadu_ps (at (centre, g)), _mm256_add_ps (a[g], b[g])));
    }

    /** Outputs from j on, thirty-two, then eight at a time while that many remain of count,
        through `centreGroupsFma`; the next output. The sums round as fused multiply-adds
        round, a few units in a float's last place away from the plain sums. */
    template <int length, int stride>
    __attribute__ ((target ("avx2,fma"))) int centreOutputsFma (const Decimator::TapTable& taps, const CentrePhases<length>& w, int j,
                                                                int count, float* out) noexcept
    {
        for (; j + 32 <= count; j += 32)
            centreGroupsFma<length, stride, 4> (taps, w, j, out);
        for (; j + 8 <= count; j += 8)
            centreGroupsFma<length, stride, 1> (taps, w, j, out);
        return j;
    }
  #endif
#endif

#if defined (__GNUC__) && (defined (__x86_64__) || defined (__i386__))
    /** odd[q] = x[2 q] and even[q] = x[2 q + 1], eight pairs at a time while that many remain
        of n; the next pair. */
    __attribute__ ((target ("avx2"))) int splitPhasesAvx2 (const float* x, int n, float* even, float* odd) noexcept
    {
        int q = 0;
        for (; q + 8 <= n; q += 8)
        {
            const auto lo = _mm256_loadu_ps (x + 2 * q), hi = _mm256_loadu_ps (x + 2 * q + 8);
            // Lanes x0 x2 x8 x10 | x4 x6 x12 x14, then in order by 64-bit quarters.
            const auto first = _mm256_shuffle_ps (lo, hi, 0x88), second = _mm256_shuffle_ps (lo, hi, 0xdd);
            _mm256_storeu_ps (odd + q, _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (first), 0xd8)));
            _mm256_storeu_ps (even + q, _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (second), 0xd8)));
        }
        return q;
    }
#endif

    /** One channel through a design of `length` taps: 2 count samples in, count out, the
        window's history from `history` when it is ahead of the ring, else from the ring's
        centre channel. */
    template <int length, int stride, int ringLength, bool fma>
    __attribute__ ((always_inline)) inline void centreRun (const Decimator::TapTable& table, DecimatorCentreHistory<length>& history,
                                                           const DecimatorRing<ringLength>& ring, const float* in, int count, float* out) noexcept
    {
        using Window = CentrePhases<length>;
        constexpr int frames = Window::history, evens = Window::evens, odds = Window::odds;
        static_assert (evens == (int) std::tuple_size_v<decltype (history.even)> && odds == (int) std::tuple_size_v<decltype (history.odd)>);
        static_assert (frames < ringLength, "the ring holds the filter's window");
        Window w;

        if (! history.ahead)
        {
            // Window frames 0 .. frames - 1: the ring's newest frames, oldest first.
            const auto* h = ring.newest() - (frames - 1);
            for (int m = 0; m < evens; ++m)
                history.even[(size_t) m] = h[2 * m].ch[3];
            for (int m = 0; m < odds; ++m)
                history.odd[(size_t) m] = h[2 * m + 1].ch[3];
            history.ahead = true;
            history.fresh = 0;
            history.own = 0;
        }

        const auto& taps = table;
        for (int done = 0; done < count;)
        {
            const auto n = std::min (count - done, Window::maxOutputs);

            // The history, then the new samples: new sample k is window frame `frames` + k.
            std::copy (history.even.begin(), history.even.end(), w.even);
            std::copy (history.odd.begin(), history.odd.end(), w.odd);
            const auto* x = in + 2 * done;
            int q = 0;
#if defined (__GNUC__) && (defined (__x86_64__) || defined (__i386__))
            if constexpr (fma)
                q = splitPhasesAvx2 (x, n, w.even + evens, w.odd + odds);
#endif
            for (; q < n; ++q)
            {
                w.odd[odds + q] = x[2 * q];
                w.even[evens + q] = x[2 * q + 1];
            }

            int j = 0;
#if defined (__GNUC__) || defined (__clang__)
  #if defined (__x86_64__) || defined (__i386__)
            if constexpr (fma)
                j = centreOutputsFma<length, stride> (taps, w, j, n, out + done);
            else if (CpuFeatures::hasAvx)
                j = centreOutputsAvx<length, stride> (taps, w, j, n, out + done);
  #endif
            j = centreOutputsSse<length, stride> (taps, w, j, n, out + done);
#endif
            for (; j < n; ++j)
                out[done + j] = centreOutput<length, stride> (taps, w, j);

            // The newest frames of the window are the next history; 2 n frames on, the even
            // and odd lists each move on by n.
            std::copy (w.even + n, w.even + n + evens, history.even.begin());
            std::copy (w.odd + n, w.odd + n + odds, history.odd.begin());
            history.fresh = std::min (frames, history.fresh + 2 * n);
            history.own = std::min (frames, history.own + 2 * n);
            done += n;
        }
    }

#if defined (__GNUC__) && (defined (__x86_64__) || defined (__i386__))
    /** centreRun compiled for AVX2, so that its copies and its interleaving run eight wide,
        with the fused outputs. */
    template <int length, int stride, int ringLength>
    __attribute__ ((target ("avx2,fma"))) void decimateCentreFma (const Decimator::TapTable& table, DecimatorCentreHistory<length>& history,
                                                                  const DecimatorRing<ringLength>& ring, const float* in, int count,
                                                                  float* out) noexcept
    {
        centreRun<length, stride, ringLength, true> (table, history, ring, in, count, out);
    }
#endif

    template <int length, int stride, int ringLength>
    void decimateCentre (const Decimator::TapTable& table, DecimatorCentreHistory<length>& history,
                         const DecimatorRing<ringLength>& ring, const float* in, int count, float* out) noexcept
    {
#if defined (__GNUC__) && (defined (__x86_64__) || defined (__i386__))
        if (CpuFeatures::hasAvx2Fma)
        {
            decimateCentreFma<length, stride> (table, history, ring, in, count, out);
            return;
        }
#endif
        centreRun<length, stride, ringLength, false> (table, history, ring, in, count, out);
    }

    template <int length, int ringLength>
    void restore (DecimatorCentreHistory<length>& history, DecimatorRing<ringLength>& ring, float left, float right, float mono) noexcept
    {
        if (! history.ahead)
            return;

        // The frames the ring has not seen: a short single-voice stretch after a unison
        // stack leaves the stack's own frames (with their sums) in the ring's window.
        constexpr int frames = CentrePhases<length>::history;
        const auto first = frames - std::clamp (history.fresh, 0, frames);
        DecimatorFrame f[(size_t) frames];
        for (int r = first; r < frames; ++r)
        {
            const auto c = r % 2 == 0 ? history.even[(size_t) (r / 2)] : history.odd[(size_t) (r / 2)];
            f[r].ch = { 0.0f + left * c, 0.0f + right * c, 0.0f + mono * c, c };
        }
        ring.push (f + first, frames - first);
        history.ahead = false;
    }
}

namespace Decimator
{
    const TapTable& shortTaps() noexcept
    {
        static const TapTable table = design (shortLength, 0.5);
        return table;
    }

    const TapTable& longTaps() noexcept
    {
        static const TapTable table = design (longLength, 0.48);
        return table;
    }

    void prepareTables() noexcept
    {
        shortTaps();
        longTaps();
    }

    DecimatorFrame decimate2xShort (DecimatorRing<32>& ring, const DecimatorFrame& x0, const DecimatorFrame& x1) noexcept
    {
        static const auto& table = shortTaps();
        ring.push (x0);
        ring.push (x1);
        return filter<shortLength, 2> (table, ring.newest());
    }

    DecimatorFrame decimate2xLong (DecimatorRing<128>& ring, const DecimatorFrame& x0, const DecimatorFrame& x1) noexcept
    {
        static const auto& table = longTaps();
        ring.push (x0);
        ring.push (x1);
        return filter<longLength, 1> (table, ring.newest());
    }

    void decimate2xShortBlock (DecimatorRing<32>& ring, const DecimatorFrame* in, int count, DecimatorFrame* out) noexcept
    {
        static const auto& table = shortTaps();
        decimateBlock<shortLength, 2> (ring, table, in, count, out);
    }

    void decimate2xLongBlock (DecimatorRing<128>& ring, const DecimatorFrame* in, int count, DecimatorFrame* out) noexcept
    {
        static const auto& table = longTaps();
        decimateBlock<longLength, 1> (ring, table, in, count, out);
    }

    void decimate2xShortCentre (DecimatorCentreHistory<shortLength>& history, const DecimatorRing<32>& ring, const float* in,
                                int count, float* out) noexcept
    {
        static const auto& table = shortTaps();
        decimateCentre<shortLength, 2> (table, history, ring, in, count, out);
    }

    void decimate2xLongCentre (DecimatorCentreHistory<longLength>& history, const DecimatorRing<128>& ring, const float* in,
                               int count, float* out) noexcept
    {
        static const auto& table = longTaps();
        decimateCentre<longLength, 1> (table, history, ring, in, count, out);
    }

    void takeOwnHistory (DecimatorCentreHistory<shortLength>& history, const DecimatorRing<32>& ring) noexcept
    {
        using Window = CentrePhases<shortLength>;
        const auto* h = ring.newest() - (Window::history - 1);
        for (int m = 0; m < Window::evens; ++m)
            history.even[(size_t) m] = h[2 * m].ch[3];
        for (int m = 0; m < Window::odds; ++m)
            history.odd[(size_t) m] = h[2 * m + 1].ch[3];
        history.ahead = true;
        history.fresh = 0;
        history.own = Window::history;
    }

    void restoreRing (DecimatorCentreHistory<shortLength>& history, DecimatorRing<32>& ring, float left, float right, float mono) noexcept
    {
        restore (history, ring, left, right, mono);
    }

    void restoreRing (DecimatorCentreHistory<longLength>& history, DecimatorRing<128>& ring, float left, float right, float mono) noexcept
    {
        restore (history, ring, left, right, mono);
    }
} // namespace Decimator
