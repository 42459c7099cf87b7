/*
 * Compares phases drawn in bulk with those juce::Random gives one by one, for several seeds and
 * counts. Drawing, skipping ahead and asking for a single phase must agree on values and final
 * state.
 */
#include "engine/osc/SpectralPhaseDraws.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <vector>

namespace spectralPhaseDrawsTest
{

// The lane-parallel phase draws give juce::Random's phases and leave its state, to the bit.

TEST (SpectralPhaseDraws, DrawAsTheGeneratorDoes)
{
    const auto clockSeed = (juce::int64) std::chrono::steady_clock::now().time_since_epoch().count();
    for (const auto seed : { (juce::int64) 0, (juce::int64) 7, (juce::int64) 0x5eed7a4e1, (juce::int64) -1, clockSeed })
        for (const auto count : { 0, 1, 15, 16, 17, 1025, 3 * 1025, 16 * 1025 })
        {
            juce::Random generator (seed);
            std::vector<float> expected ((size_t) count);
            for (auto& phi : expected)
                phi = (float) (generator.nextDouble() * juce::MathConstants<double>::twoPi);

            // Real phases are never negative, so an entry left unwritten keeps its -1 and fails
            // the comparison.
            std::vector<float> drawn ((size_t) count, -1.0f);
            const auto after = SpectralPhaseDraws::draw ((uint64_t) seed, drawn.data(), count);
            EXPECT_EQ (drawn, expected) << "seed " << seed << ", " << count << " draws";
            // The generator's state has 48 bits. With no draws it still holds the full seed, such
            // as -1, so the masked seed is expected instead.
            EXPECT_EQ ((juce::int64) after, count == 0 ? (seed & 0xffffffffffffLL) : generator.getSeed()) << seed << ", " << count;
            EXPECT_EQ (SpectralPhaseDraws::skip ((uint64_t) seed, (uint64_t) count), (uint64_t) after) << seed << ", " << count;
            if (count > 0)
            {
                EXPECT_EQ (SpectralPhaseDraws::phaseAt ((uint64_t) seed, (uint64_t) count - 1), expected.back()) << seed;
            }
        }
}

} // namespace spectralPhaseDrawsTest
