// The browser's list over 5000 presets in 200 folders: a two-word search, one tag and the
// date sort, as one refresh of the table computes it. And the folder rows of a library of
// 5000 presets in 300 folders, as a rebuild of the folder list computes them.

#include "ui/pages/presets/PresetListFilter.h"

#include <benchmark/benchmark.h>

namespace presetListFilterBench
{

namespace
{
    void BM_PresetListRefresh (benchmark::State& state)
    {
        std::vector<PresetEntry> entries (5000);
        for (size_t i = 0; i < entries.size(); ++i)
        {
            auto& e = entries[i];
            e.folder = (i % 2 == 0 ? "Factory/Group " : "User/Group ") + juce::String ((int) (i % 200));
            e.isFactory = i % 2 == 0;
            e.name = "Sound " + juce::String ((int) i);
            e.file = juce::File ("/presets").getChildFile (e.folder).getChildFile (e.name + ".tavrin");
            e.tags = i % 3 == 0 ? "warm, deep" : "bright";
            e.description = "A sound for the benchmark";
            e.modificationTime = (juce::int64) 1700000000000 + (juce::int64) ((i * 7919) % 100000);
        }

        PresetListFilter::Filter filter;
        filter.search = "sound group";
        filter.tags = { "warm" };
        for (auto _ : state)
        {
            const auto rows = PresetListFilter::visibleIndices (entries, filter, PresetListFilter::dateColumn, true);
            benchmark::DoNotOptimize (rows.data());
        }
    }

    void BM_PresetFolderRows (benchmark::State& state)
    {
        // 300 leaf folders two levels deep below the three roots ("User/Set 12/Part 3").
        std::vector<PresetEntry> entries (5000);
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const auto folder = (int) (i % 300);
            const juce::String root = folder % 3 == 0 ? "Factory" : (folder % 3 == 1 ? "User" : "Packs");
            entries[i].folder = root + "/Set " + juce::String (folder / 10) + "/Part " + juce::String (folder % 10);
        }

        for (auto _ : state)
        {
            const auto rows = PresetListFilter::folderRows (entries);
            benchmark::DoNotOptimize (rows.data());
        }
    }
}

BENCHMARK (BM_PresetListRefresh)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PresetFolderRows)->Unit (benchmark::kMillisecond);

} // namespace presetListFilterBench
