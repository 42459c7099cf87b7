/*
 * Turns recipes into preset files: a recipe runs on a processor, the resulting patch is copied out
 * as a tree, and the tree is written with the sound's texts. writeSounds first fills a vector of
 * states, one slot per sound and possibly from several threads, and starts writing files only once
 * that vector is full. Embedded documents skip the processor and are edited as XML before they go
 * to the same folder layout.
 */
#include "factory/FactoryLibrary.h"

#include "factory/FactoryExtraLibrary.h"
#include "factory/FactoryParallel.h"
#include "factory/FactorySoundList.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"

#include <BinaryData.h>

#include <atomic>

namespace
{
    // Only the name is made legal; the folder is used as given. "SQ - Fully" in "Sequences"
    // becomes Sequences/SQ - Fully.tavrin.
    juce::File presetFileFor (const juce::File& factoryFolder, const char* folder, const char* name)
    {
        return factoryFolder.getChildFile (folder).getChildFile (juce::File::createLegalFileName (name) + ".tavrin");
    }
}

juce::ValueTree FactoryLibrary::soundState (TavrinAudioProcessor& processor)
{
    auto state = processor.apvts.copyState();
    // copyState returns a separate tree, so stripping leaves the processor's live state as it was.
    stripUiProperties (state);
    return state;
}

juce::ValueTree FactoryLibrary::buildSound (TavrinAudioProcessor& processor, const juce::ValueTree& initial, const Def& def)
{
    // The reset and the phase defaults must come before the recipe, so that a recipe can still set
    // its own phase values over them.
    processor.applyState (initial, false);

    // The factory sounds start every oscillator at phase 0, without random phase.
    for (const auto& id : { oscId (1, ParamSuffix::Osc::rand), oscId (2, ParamSuffix::Osc::rand), oscId (0, ParamSuffix::Osc::phase), oscId (1, ParamSuffix::Osc::phase), oscId (2, ParamSuffix::Osc::phase) })
        if (auto* parameter = processor.apvts.getParameter (id))
            parameter->setValueNotifyingHost (0.0f);

    B builder { &processor };
    if (def.build != nullptr)
        def.build (builder);

    return soundState (processor);
}

bool FactoryLibrary::writeSound (const juce::File& factoryFolder, const Def& def, const juce::ValueTree& state)
{
    PresetInfo info;
    // The wrapper makes juce::String decode the bytes as UTF-8; a plain const char* is taken as
    // ASCII.
    info.name = juce::CharPointer_UTF8 (def.name);
    info.author = "Tavrin";
    info.category = juce::CharPointer_UTF8 (def.category);
    info.description = juce::CharPointer_UTF8 (def.description);
    info.tags = juce::CharPointer_UTF8 (def.tags);

    return writePresetFile (presetFileFor (factoryFolder, def.folder, def.name), state, info);
}

std::vector<FactoryEmbeddedPreset> FactoryLibrary::embeddedPresets()
{
    return {
        { BinaryData::Fully_tavrin, BinaryData::Fully_tavrinSize, "SQ - Fully", "Sequences", "Seq", -1 },
    };
}

bool FactoryLibrary::writeEmbedded (const juce::File& factoryFolder, const FactoryEmbeddedPreset& preset)
{
    // A document that fails here returns true because it is compiled in: reporting failure would
    // make each later run fail too.
    const auto root = juce::parseXML (juce::String::fromUTF8 (preset.document, preset.size));
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("TavrinPreset"))
        return true;

    root->setAttribute ("name", preset.name);
    root->setAttribute ("category", preset.category);
    root->setAttribute ("rank", juce::String (preset.rank));

    if (auto* patch = root->getFirstChildElement())
    {
        patch->setAttribute ("presetName", preset.name);
        patch->setAttribute ("presetCategory", preset.category);
    }

    const auto file = presetFileFor (factoryFolder, preset.folder, preset.name);
    // createDirectory also succeeds when the folder exists; if it fails, the write is not tried.
    return file.getParentDirectory().createDirectory().wasOk() && root->writeTo (file);
}

bool FactoryLibrary::writeSounds (const juce::File& factoryFolder, const std::vector<Def>& sounds,
                                  const std::vector<FactoryEmbeddedPreset>& embedded)
{
    return writeSounds (factoryFolder, sounds, embedded, 1);
}

bool FactoryLibrary::writeSounds (const juce::File& factoryFolder, const std::vector<Def>& sounds,
                                  const std::vector<FactoryEmbeddedPreset>& embedded, int threads)
{
    // Each thread builds sounds on a processor of its own, reset from the same initial patch
    // before each recipe, so nothing one recipe does reaches the next and the thread that
    // builds a sound does not matter. The files are written here, in list order.
    const auto count = (int) sounds.size();
    // Never more workers than sounds, and at least one: 3 sounds with 8 threads give 3, and an
    // empty list gives 1.
    const auto workers = juce::jlimit (1, juce::jmax (1, count), threads);
    // Sized before the threads start, so workers fill separate slots without a lock or a
    // reallocation.
    std::vector<juce::ValueTree> states (sounds.size());

    {
        std::vector<std::unique_ptr<TavrinAudioProcessor>> processors ((size_t) workers);
        std::atomic<int> next { 0 };

        FactoryParallel::forEach (workers, [&] (int worker)
        {
            auto& processor = processors[(size_t) worker];
            processor = std::make_unique<TavrinAudioProcessor>();
            const auto initial = soundState (*processor);

            // fetch_add hands out each index once: with 3 sounds and 2 workers, 0, 1 and 2 are
            // built, then 3 and 4 end the loops.
            for (auto i = next.fetch_add (1); i < count; i = next.fetch_add (1))
                states[(size_t) i] = buildSound (*processor, initial, sounds[(size_t) i]);
        });
    }  // the processors go here, on the calling thread

    bool allWritten = true;
    // The write stands left of &&, so an earlier failure does not skip the files after it.
    for (size_t i = 0; i < sounds.size(); ++i)
        allWritten = writeSound (factoryFolder, sounds[i], states[i]) && allWritten;

    for (const auto& preset : embedded)
        allWritten = writeEmbedded (factoryFolder, preset) && allWritten;

    return allWritten;
}

std::vector<Def> FactoryLibrary::allSounds()
{
    auto sounds = library();
    auto extra = extraLibrary();
    sounds.insert (sounds.end(), std::make_move_iterator (extra.begin()), std::make_move_iterator (extra.end()));
    return sounds;
}

bool writeFactorySounds (const juce::File& factoryFolder)
{
    return FactoryLibrary::writeSounds (factoryFolder, FactoryLibrary::allSounds(), FactoryLibrary::embeddedPresets());
}
