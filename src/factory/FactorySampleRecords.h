#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/*  The records that describe factory samples: what the oscillator page sees of one sample
    (name, menu folder, oscillator type, parameter settings) and, in a definition, the
    generator that synthesises it. Plain values: copying a Def copies its strings, settings
    and generator; slicing a Def to an Entry drops the length and the generator.
*/
namespace FactorySamples
{
    /** One oscillator parameter preset: the parameter id is "osc" + oscillator number (1..3)
        + key, and value is in the parameter's own units (not normalised). */
    struct Setting
    {
        const char* key = "";  ///< static text, an oscillator parameter suffix ("SmpLoopMode")
        float value = 0.0f;
    };

    /** What the oscillator page lists and applies. type is the oscillator source number
        (1 Sample, 3 Granular, 4 Spectral); folder is the menu group, and for "Non-Tonal/..."
        entries also the sub-folder on disk. Settings are applied in order. */
    struct Entry
    {
        juce::String name;
        juce::String folder;
        int type = 1;
        std::vector<Setting> settings;
    };

    /** One definition of the library: an Entry plus its nominal length and a deterministic
        generator returning mono samples at 44100 Hz (any length, any peak level). */
    struct Def : Entry
    {
        double seconds = 0.0;
        std::function<std::vector<float>()> generate;
    };
}
