#include "plugin/PlayedTables.h"

#include "content/UserTable.h"
#include "engine/tables/BuiltinTables.h"
#include "plugin/TavrinAudioProcessor.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/content/OscContentState.h"

namespace
{
    /** Builds the table one oscillator plays for a given choice. The voices' choice: an
        index past the catalogue plays the oscillator's own table, or the last factory table
        when it has none. */
    void prepareChoice (const TavrinAudioProcessor& processor, int osc, int choice)
    {
        const auto& tables = processor.getBuiltinTables();

        if (choice >= numFactoryWavetables)
            if (const auto user = processor.oscillatorContent().getUserTable (osc); user != nullptr && user->table != nullptr)
                return;

        if (! tables.isBuilt (choice))
            tables.getTable (choice);
    }
}

void PlayedTables::prepare (const TavrinAudioProcessor& processor)
{
    for (int osc = 0; osc < 3; ++osc)
    {
        const auto* raw = processor.apvts.getRawParameterValue (oscId (osc, ParamSuffix::Osc::table));
        prepareChoice (processor, osc, raw != nullptr ? (int) raw->load() : 0);
    }
}

PlayedTables::Watcher::Watcher (TavrinAudioProcessor& p) : processor (p)
{
    for (int osc = 0; osc < 3; ++osc)
        if (auto* parameter = processor.apvts.getParameter (oscId (osc, ParamSuffix::Osc::table)))
        {
            parameter->addListener (this);
            watched.push_back (parameter);
        }
}

PlayedTables::Watcher::~Watcher()
{
    for (auto* parameter : watched)
        parameter->removeListener (this);
}

void PlayedTables::Watcher::parameterValueChanged (int parameterIndex, float newValue)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    // Listeners hear of a change before the value tree's raw value follows it: the new
    // choice comes from newValue.
    for (size_t osc = 0; osc < watched.size(); ++osc)
        if (watched[osc]->getParameterIndex() == parameterIndex)
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (watched[osc]))
                prepareChoice (processor, (int) osc, juce::roundToInt (ranged->convertFrom0to1 (newValue)));
}
