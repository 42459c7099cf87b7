#include "factory/FactoryPresetUpkeep.h"
#include "platform/UserFolders.h"
#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <malloc.h>
#include <sys/resource.h>

namespace presetManagerBench
{

namespace
{
    /** Points Documents at a temporary folder for one benchmark and removes it afterwards. */
    struct TemporaryDocuments
    {
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("tavrin-bench-presets-" + juce::String (juce::Random::getSystemRandom().nextInt()));
        TemporaryDocuments() { folder.createDirectory(); UserFolders::setOverrides (folder, folder); }
        ~TemporaryDocuments() { UserFolders::setOverrides ({}, {}); folder.deleteRecursively(); }
    };

    double peakResidentMb()
    {
        rusage usage {};
        ::getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_maxrss / 1024.0;
    }

    /** count preset files of about 150 KB each: the default patch plus an embedded document. */
    void writeLibrary (TavrinAudioProcessor& p, int count)
    {
        auto state = p.apvts.copyState();
        stripUiProperties (state);
        const auto base = state.createXml()->toString().getNumBytesAsUTF8();
        juce::Random random (7);
        juce::String document;
        for (size_t i = base; i < 150 * 1024; ++i)
            document << (char) ('A' + random.nextInt (26));
        state.setProperty ("osc1TableDoc", document, nullptr);

        for (int i = 0; i < count; ++i)
        {
            const auto folder = i % 4 == 0 ? "Factory/Bass" : "User/Mine";
            writePresetFile (getPresetsRoot().getChildFile (folder).getChildFile ("Sound " + juce::String (i) + ".tavrin"),
                             state, { "XX - Sound " + juce::String (i), "Bench", "Bass", {}, "warm,deep" });
        }
    }
}

/** A warm scan of 1000 presets of about 150 KB (ratings looked up, list sorted). */
static void BM_ScanLibrary (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const TemporaryDocuments documents;
    TavrinAudioProcessor p;
    writeLibrary (p, 1000);
    auto& manager = PresetManager::of (p);
    FactoryPresetUpkeep::of (manager).setFactoryWriter ({}); // the scan alone: the factory set has its own benchmark
    const auto heapBefore = ::mallinfo2().uordblks;
    manager.rescan();
    const auto heapHeld = (double) (::mallinfo2().uordblks - heapBefore);
    const auto residentBefore = peakResidentMb();

    for (auto _ : state)
    {
        manager.rescan();
        benchmark::DoNotOptimize (manager.getPresets().data());
    }

    state.counters["presets"] = (double) manager.getPresets().size();
    state.counters["list_heap_kb"] = heapHeld / 1024.0;
    state.counters["peak_rss_growth_mb"] = peakResidentMb() - residentBefore;
}

/** The same files parsed whole, as a scan reading every state would: the baseline the
    header-only scan is measured against. */
static void BM_ParseLibraryWhole (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const TemporaryDocuments documents;
    TavrinAudioProcessor p;
    writeLibrary (p, 1000);
    const auto root = getPresetsRoot();
    const auto residentBefore = peakResidentMb();

    for (auto _ : state)
    {
        for (const auto& item : juce::RangedDirectoryIterator (root, true, "*.tavrin", juce::File::findFiles))
        {
            PresetEntry entry;
            std::unique_ptr<juce::XmlElement> xml;
            benchmark::DoNotOptimize (parsePresetFile (item.getFile(), root, entry, &xml));
        }
    }

    state.counters["peak_rss_growth_mb"] = peakResidentMb() - residentBefore;
}

/** Resetting to the Init sound: the default state built from the parameters and applied. */
static void BM_InitSound (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const TemporaryDocuments documents;
    TavrinAudioProcessor p;
    auto& manager = PresetManager::of (p);

    for (auto _ : state)
        manager.initSound (false);
}

BENCHMARK (BM_ScanLibrary)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ParseLibraryWhole)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_InitSound)->Unit (benchmark::kMillisecond);

} // namespace presetManagerBench
