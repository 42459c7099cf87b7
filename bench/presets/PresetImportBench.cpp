#include "factory/FactoryPresetUpkeep.h"
#include "platform/UserFolders.h"
#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"
#include "presets/PresetImport.h"
#include "presets/PresetManager.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace presetImportBench
{

namespace
{
    /** Documents in a temporary folder for one benchmark, removed afterwards. */
    struct TemporaryDocuments
    {
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("tavrin-bench-import-" + juce::String (juce::Random::getSystemRandom().nextInt()));
        TemporaryDocuments() { folder.createDirectory(); UserFolders::setOverrides (folder, folder); }
        ~TemporaryDocuments() { UserFolders::setOverrides ({}, {}); folder.deleteRecursively(); }
    };

    /** A zip of count default-patch presets in ten folders, written outside the library. */
    juce::File writeArchive (TavrinAudioProcessor& p, const juce::File& folder, int count)
    {
        auto state = p.apvts.copyState();
        stripUiProperties (state);
        const auto text = buildPresetXml (state, { "Sound" })->toString();

        juce::ZipFile::Builder builder;
        for (int i = 0; i < count; ++i)
            builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 6,
                              "Set " + juce::String (i % 10) + "/Sound " + juce::String (i) + ".tavrin", {});

        const auto archive = folder.getChildFile ("Thousand.zip");
        juce::FileOutputStream out (archive);
        builder.writeToStream (out, nullptr);
        return archive;
    }
}

/** A zip of 1000 presets (about the size of the default patch each) planned, unpacked into
    User/Thousand and the library rescanned once, as the main menu's archive import does. */
static void BM_ImportZipOf1000Presets (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const TemporaryDocuments documents;
    TavrinAudioProcessor p;
    auto& manager = PresetManager::of (p);
    FactoryPresetUpkeep::of (manager).setFactoryWriter ({});
    const auto archive = writeArchive (p, documents.folder, 1000);

    int placed = 0;
    for (auto _ : state)
    {
        placed = PresetImport::carryOut (PresetImport::planArchiveOrFolder (archive)).placed;
        manager.rescan();
    }

    state.counters["placed"] = placed;
    state.counters["archive_kb"] = (double) archive.getSize() / 1024.0;
}

BENCHMARK (BM_ImportZipOf1000Presets)->Unit (benchmark::kMillisecond)->Iterations (3);

} // namespace presetImportBench
