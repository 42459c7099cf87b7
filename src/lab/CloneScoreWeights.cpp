/*
 * Supplies the constants of the feature distance: band weights worked out once, on the first call,
 * and then shared by band and bandSum, and the term weights for a sustained or a percussive
 * target.
 */
#include "lab/CloneScoreWeights.h"

#include "lab/CloneFeatures.h"

#include <cmath>

namespace CloneScoreWeights
{
    namespace
    {
        struct BandTable
        {
            std::array<double, CloneFeatures::numBands> weight {};
            double sum = 0.0;
        };

        const BandTable& bandTable()
        {
            static const BandTable table = []
            {
                BandTable t;
                for (int m = 0; m < CloneFeatures::numBands; ++m)
                {
                    const auto centreHz = 50.0 * std::pow (280.0, (m + 0.5) / CloneFeatures::numBands);
                    // Bands 0 to 2 and 38 to 39 get 0.5, so the sum is 40 - 5 * 0.5 = 37.5.
                    t.weight[(size_t) m] = centreHz < 80.0 || centreHz > 10000.0 ? 0.5 : 1.0;
                    t.sum += t.weight[(size_t) m];
                }
                return t;
            }();
            return table;
        }
    }

    double band (int m) noexcept
    {
        return bandTable().weight[(size_t) m];
    }

    double bandSum() noexcept
    {
        return bandTable().sum;
    }

    Terms forTarget (bool percussive) noexcept
    {
        const auto attack = percussive ? 0.24 : 0.12;
        const auto attackSpectra = percussive ? 0.08 : 0.03;
        const auto shift = attack - 0.12;
        // A percussive target has a shift of 0.12, which lowers the band shape from 0.29 to 0.168
        // and motion from 0.12 to 0.072.
        return { 0.42 - 0.6 * shift - attackSpectra - 0.1, 0.16, 0.08, attack, 0.1, 0.12 - 0.4 * shift,
                 attackSpectra, 0.1 };
    }
}
