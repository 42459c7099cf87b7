/*
 * Smooths spectra by replacing the magnitude or the phase of each harmonic with an average over
 * its neighbours. Both public functions reduce their work to blurLine, which handles one
 * contiguous line of values: blurBins passes a spectrum's own storage, while blurFrames copies one
 * harmonic at a time out of the frames and back. blurLine first fills WindowSums from the line and
 * then overwrites the line, so the sums must be complete before the first write.
 */
#include "content/wtedit/WTEditBlur.h"

#include <algorithm>
#include <cmath>

namespace WTEdit
{
    namespace
    {
        /** Running sums of magnitudes and unit phasors over a line of values, so every
            window's sums cost two reads whatever the radius. Double precision keeps the
            differences of large sums exact enough for the 1e-9 thresholds. */
        struct WindowSums
        {
            // Entry i holds the sum of the first i values, so the window lo to hi - 1 is entry hi
            // minus entry lo. Magnitudes 1, 2, 3 give 0, 1, 3, 6, and the last two sum to 6 - 1 =
            // 5.
            std::vector<double> magnitude, u, v;

            void build (const std::complex<float>* line, int count)
            {
                magnitude.assign ((size_t) count + 1, 0.0);
                u.assign ((size_t) count + 1, 0.0);
                v.assign ((size_t) count + 1, 0.0);

                for (int i = 0; i < count; ++i)
                {
                    const auto c = line[i];
                    const auto m = (double) std::abs (c);
                    // A bin this small would make the division below meaningless, so it adds
                    // nothing to the direction sums, though its magnitude still counts.
                    const auto hasDirection = m > 1.0e-9;
                    magnitude[(size_t) i + 1] = magnitude[(size_t) i] + m;
                    u[(size_t) i + 1] = u[(size_t) i] + (hasDirection ? c.real() / m : 0.0);
                    v[(size_t) i + 1] = v[(size_t) i] + (hasDirection ? c.imag() / m : 0.0);
                }
            }
        };

        /** Blurs count values of `line` in place, each over its window of neighbours. */
        void blurLine (std::complex<float>* line, int count, int radius, BlurTarget target, WindowSums& sums)
        {
            sums.build (line, count);
            const auto r = std::max (radius, 1);

            for (int i = 0; i < count; ++i)
            {
                // The window shrinks at the ends instead of wrapping. With 5 values and radius 2,
                // i = 0 covers entries 0 to 2 and the mean divides by 3.
                const auto lo = (size_t) std::max (i - r, 0);
                const auto hi = (size_t) std::min (i + r, count - 1) + 1;
                auto& c = line[i];

                if (target == BlurTarget::magnitudes)
                {
                    const auto mean = (sums.magnitude[hi] - sums.magnitude[lo]) / (double) (hi - lo);
                    // A bin that was exactly zero has argument 0, so it takes the mean as a
                    // positive real value.
                    c = std::polar ((float) mean, std::arg (c));
                }
                else
                {
                    const auto u = sums.u[hi] - sums.u[lo];
                    const auto v = sums.v[hi] - sums.v[lo];
                    // Opposite directions cancel: phasors 1 and -1 sum to zero, where atan2 has no
                    // useful angle to give.
                    if (std::sqrt (u * u + v * v) > 1.0e-9)
                        c = std::polar (std::abs (c), (float) std::atan2 (v, u));
                }
            }
        }
    }

    void blurBins (Spectrum& spectrum, int radius, BlurTarget target)
    {
        if (spectrum.size() < 2)
            return;

        WindowSums sums;
        blurLine (spectrum.data() + 1, (int) spectrum.size() - 1, radius, target, sums);
    }

    void blurFrames (std::vector<Spectrum>& spectra, int radius, BlurTarget target)
    {
        const auto count = (int) spectra.size();
        // All spectra are checked before the first write, so one short spectrum leaves the whole
        // set unchanged.
        if (count == 0 || std::any_of (spectra.begin(), spectra.end(),
                                       [] (const Spectrum& s) { return s.size() < (size_t) spectrumSize; }))
            return;

        // Both buffers are reused for every harmonic, which avoids an allocation per bin.
        WindowSums sums;
        std::vector<std::complex<float>> column ((size_t) count);

        for (size_t k = 1; k < (size_t) spectrumSize; ++k)
        {
            for (size_t f = 0; f < spectra.size(); ++f)
                column[f] = spectra[f][k];

            blurLine (column.data(), count, radius, target, sums);

            for (size_t f = 0; f < spectra.size(); ++f)
                spectra[f][k] = column[f];
        }
    }
}
