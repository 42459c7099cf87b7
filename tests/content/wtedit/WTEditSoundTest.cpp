/*
 * Tests a table edit by ear, so to speak: a factory table is edited, installed as a user table,
 * played as a note through the whole processor and measured in the output. The same note is
 * rendered with and without the edit. The level of the fundamental relative to the second harmonic
 * decides the result, so the overall output gain does not matter.
 */
#include "content/wtedit/WTEditFactory.h"
#include "content/wtedit/WTEditTable.h"
#include "engine/tables/FactoryWavetables.h"
#include "plugin/content/OscContentState.h"
#include "support/ProcessorRender.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wtEditSoundTest
{

namespace
{
    /** The level of the component at hz in x[from, end), Hann-windowed so that the strong
        neighbouring harmonics leak nothing measurable. */
    double levelAt (const std::vector<float>& x, size_t from, double hz)
    {
        const auto n = x.size() - from;
        std::complex<double> sum;
        double windowSum = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / (double) n);
            sum += w * x[from + i] * std::polar (1.0, -juce::MathConstants<double>::twoPi * hz * (double) i / ProcessorRender::rate);
            windowSum += w;
        }
        // Dividing by the window's sum undoes its loss, and the factor 2 restores the half held by
        // the negative frequency: a sine of amplitude 0.5 reads 0.5.
        return 2.0 * std::abs (sum) / windowSum;
    }

    int catalogueIndex (const char* name)
    {
        const auto& catalogue = factoryWavetableCatalogue();
        for (size_t i = 0; i < catalogue.size(); ++i)
            if (juce::String (catalogue[i].name) == name)
                return (int) i;
        // Callers must check for −1 before using the result as an index.
        return -1;
    }
}

TEST (WTEditSound, RemovingTheFundamentalSilencesItInThePlayedNote)
{
    // "Analog Saw" over all its frames; osc A is the only oscillator of the default patch.
    const auto saw = catalogueIndex ("Analog Saw");
    ASSERT_GE (saw, 0);
    constexpr double c3Hz = 261.6255653005986;

    struct Case { const char* name; bool removeFundamental; };
    for (const auto& c : { Case { "as it is", false }, Case { "fundamental removed", true } })
    {
        auto frames = WTEdit::factoryFrames (saw);
        if (c.removeFundamental)
        {
            WTEdit::Fft fft;
            // Operation 9 is the table menu's "Remove Fundamental (HPF)".
            WTEdit::applyAll (fft, frames, 9, 0, 8, 8, {});
        }

        ProcessorRender::Rig rig;
        rig.p.oscillatorContent().installUserTable (0, frames, "Saw", false);
        const auto out = rig.render (24000, ProcessorRender::noteOn (60));

        // The first 8000 samples are skipped to keep the note's onset out of the measurement,
        // which leaves 16000.
        const auto first = levelAt (out, 8000, c3Hz);
        const auto second = levelAt (out, 8000, 2.0 * c3Hz);
        // A silent render would otherwise look like a removed fundamental, and the ratio below
        // would divide by zero.
        ASSERT_GT (second, 1.0e-3) << c.name;

        // The floor keeps the logarithm finite when the fundamental is gone. An ideal saw has
        // twice the second harmonic's level, about +6 dB.
        const auto db = 20.0 * std::log10 (std::max (first, 1.0e-12) / second);
        if (c.removeFundamental)
            EXPECT_LT (db, -60.0) << c.name;
        else
            EXPECT_GT (db, 0.0) << c.name;
    }
}

} // namespace wtEditSoundTest
