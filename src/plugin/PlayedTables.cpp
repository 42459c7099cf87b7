#include "plugin/PlayedTables.h"

#include "engine/tables/BuiltinTables.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/ParamIds.h"

void PlayedTables::prepare (const TavrinAudioProcessor& processor)
{
    const auto& tables = processor.builtinTables;
    if (tables == nullptr)
        return;

    // The voices' choice: an index past the catalogue plays the oscillator's own table, or
    // the last factory table when it has none.
    for (int osc = 0; osc < 3; ++osc)
    {
        const auto* raw = processor.apvts.getRawParameterValue (oscId (osc, "Table"));
        const auto choice = raw != nullptr ? (int) raw->load() : 0;

        if (choice >= numFactoryWavetables)
            if (const auto user = processor.getUserTable (osc); user != nullptr && user->table != nullptr)
                continue;

        if (! tables->isBuilt (choice))
            tables->getTable (choice);
    }
}
