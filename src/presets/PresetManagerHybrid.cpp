/*
 * Mixes on a snapshot and applies the result only at the end, so a preset that does not read
 * changes nothing. The mixed sound has no file, counts as modified and goes into the undo history.
 */
#include "presets/PresetManager.h"

#include "plugin/TavrinAudioProcessor.h"

// A hybrid takes each parameter from another preset with a probability, and from an amount
// of one half on that preset's modulation matrix, LFO shapes and sequencer steps whole.

void PresetManager::hybridize (const PresetEntry& other, float amount)
{
    PresetEntry read;
    std::unique_ptr<juce::XmlElement> xml;
    if (! readPresetFile (other.file, read, &xml) || xml == nullptr)
        return;

    const auto theirs = patchTreeFromXml (*xml);
    if (! theirs.isValid())
        return;

    auto copy = processor.snapshotState();
    auto& random = juce::Random::getSystemRandom();

    for (auto child : copy)
    {
        if (! child.hasProperty ("id"))
            continue;

        const auto match = theirs.getChildWithProperty ("id", child.getProperty ("id"));
        // The draw is at least 0 and below 1, so amount 0 takes nothing and 1 takes every match;
        // at 0.3, a draw of 0.25 takes the value.
        if (match.isValid() && amount > random.nextFloat())
            child.setProperty ("value", match.getProperty ("value"), nullptr);
    }

    if (amount >= 0.5f)
    {
        for (auto* type : { "MODS", "LFOSHAPES", "SEQSTEPS" })
        {
            const auto replacement = theirs.getChildWithName (type);
            if (! replacement.isValid())
                continue;

            copy.removeChild (copy.getChildWithName (type), nullptr);
            // A tree can have only one parent, so a copy is added.
            copy.appendChild (replacement.createCopy(), nullptr);
        }
    }

    PresetInfo info;
    info.name = "Hybrid";
    info.category = read.category;
    info.description = "Hybrid of the previous sound and " + read.name;
    info.tags = read.tags;
    applySound (copy, info, {});

    // applySound does not count as an edit, so the flag is set by hand.
    setModified (true);
    pushHistory();
    announceChange();
}
