/*
 * Fixes the loop length from the longest row, then adds the hits into a longer buffer and wraps
 * its tail onto the start. Both steps take a row's rate from one helper, so hit times and length
 * agree. Shorter rows are not repeated; they stay silent after their last step.
 */
#include "factory/DrumLoop.h"

#include "factory/DrumVoices.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>

namespace DrumLoop
{
namespace
{
    int rowRate (const DrumLoopRecipe& recipe, const DrumLoopRow& row)
    {
        return row.stepsPerBeat > 0 ? row.stepsPerBeat : recipe.stepsPerBeat;
    }

    size_t patternLength (const DrumLoopRow& row) { return row.pattern != nullptr ? std::strlen (row.pattern) : 0; }

    float levelOf (char c)
    {
        switch (c)
        {
            case 'X': return 1.0f;
            case 'x': return 0.72f;
            case 'o': return 0.45f;
            default:  return 0.0f;
        }
    }
}

int loopLength (const DrumLoopRecipe& recipe)
{
    // Negated so that a NaN tempo also gives 0.
    if (! (recipe.bpm > 0.0))
        return 0;

    double beats = 0.0;
    for (const auto& row : recipe.rows)
    {
        const auto rate = rowRate (recipe, row);
        if (rate > 0)
            beats = std::max (beats, (double) patternLength (row) / rate);
    }
    // The upper bound keeps the cast within int; NaN fails the comparison too.
    const auto length = std::round (beats * 60.0 / recipe.bpm * DrumVoices::sampleRateHz);
    return length >= 1.0 && length < 1.0e9 ? (int) length : 0;
}

std::vector<float> renderDrumLoop (const DrumLoopRecipe& recipe)
{
    // A loop without length has nowhere to fold its tail into.
    const auto d = (size_t) loopLength (recipe);
    if (d == 0)
        return {};

    std::vector<float> mix (d + (size_t) tailSamples, 0.0f);
    // Seeded per call, so a recipe renders the same each time; hits draw in row order, so adding
    // one shifts the gains of those after it.
    juce::Random random (99);

    for (const auto& row : recipe.rows)
    {
        const auto rate = rowRate (recipe, row);
        const auto steps = patternLength (row);
        if (rate <= 0 || steps == 0)
            continue;

        const auto voice = DrumVoices::renderDrumVoice (row.voice);
        const auto stepSeconds = 60.0 / recipe.bpm / rate;

        for (size_t i = 0; i < steps; ++i)
        {
            const auto level = levelOf (row.pattern[i]);
            if (level == 0.0f)
                continue;

            auto time = (double) i * stepSeconds;
            // At 120 bpm a step lasts 0.125 s; swing 0.2 moves step 1 to 0.15 s.
            if (rate == 4 && (i % 2) == 1)
                time += stepSeconds * recipe.swing;
            // A negative swing must not reach before the loop start.
            const auto offset = (size_t) std::llround (std::max (time, 0.0) * DrumVoices::sampleRateHz);
            const auto gain = (random.nextFloat() * 0.06f + 0.94f) * level;

            for (size_t j = 0; j < voice.size() && offset + j < mix.size(); ++j)
                mix[offset + j] += gain * voice[j];
        }
    }

    // Modulo, as the tail can span several loops: one beat at 120 bpm is 22050 samples, so it
    // wraps over five times.
    for (size_t i = d; i < mix.size(); ++i)
        mix[i % d] += mix[i];

    mix.resize (d);
    return mix;
}
}
