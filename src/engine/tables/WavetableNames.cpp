/*
 * Derives the name, choice and category lists from the factory catalogue, so they cannot drift
 * from it. Name and choice lists share one array, filled on first use.
 */
#include "engine/tables/WavetableNames.h"

#include "engine/tables/FactoryWavetables.h"

namespace
{
    // The names live in the factory catalogue; this view keeps the plain name list.
    const std::array<const char*, numFactoryWavetables>& catalogueNames() noexcept
    {
        static const auto names = []
        {
            std::array<const char*, numFactoryWavetables> list {};
            const auto& catalogue = factoryWavetableCatalogue();

            // Copies pointers, not text, and needs a catalogue entry for every index.
            for (size_t i = 0; i < list.size(); ++i)
                list[i] = catalogue[i].name;

            return list;
        }();

        return names;
    }
}

const std::array<const char*, numFactoryWavetables>& factoryWavetableNames() noexcept
{
    return catalogueNames();
}

juce::StringArray wavetableChoiceNames()
{
    juce::StringArray choices;

    for (const auto* name : catalogueNames())
        choices.add (name);

    // Must stay last: it takes index 46, and anything added earlier would shift the factory
    // indexes.
    choices.add ("Imported (WAV)");
    return choices;
}

juce::StringArray wavetableCategoryNames()
{
    juce::StringArray names;
    for (const auto& entry : factoryWavetableCatalogue())
        names.addIfNotAlreadyThere (entry.category);
    // Replaces catalogue order with case-sensitive alphabetical order.
    names.sort (false);
    return names;
}
