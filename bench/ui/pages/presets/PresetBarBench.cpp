// The preset bar's two costs a musician can feel: building the preset menu on a click over a
// large library (5000 presets in 200 folders, factory and user, one of them current), and
// one repaint of the bar at the header's size in each theme.

#include "factory/FactoryPresetUpkeep.h"
#include "platform/UserFolders.h"
#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetManager.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/presets/PresetBar.h"
#include "ui/pages/presets/PresetMenu.h"

#include <benchmark/benchmark.h>

namespace presetBarBench
{

namespace
{
    // Builds the entries in memory and writes no file. The first half is factory; the rest
    // alternates between User and Packs by folder index. With 5000 and 200, entry 4321 is past
    // 2500 and its index is 4321 % 200 = 121, which is odd, so "Sound 4321" lands in
    // "Packs/Pack/Group 121". The folder count is a divisor and must not be 0.
    std::vector<PresetEntry> makeLibrary (int count, int folders)
    {
        const auto root = juce::File ("/presets");
        std::vector<PresetEntry> entries ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            auto& e = entries[(size_t) i];
            const auto factory = i < count / 2;
            const auto folderIndex = i % folders;
            e.folder = (factory ? "Factory/Group " : (folderIndex % 2 == 0 ? "User/Group " : "Packs/Pack/Group "))
                     + juce::String (folderIndex);
            e.isFactory = factory;
            e.name = "Sound " + juce::String (i);
            e.file = root.getChildFile (e.folder).getChildFile (e.name + ".tavrin");
        }
        return entries;
    }

    void BM_PresetMenuBuild (benchmark::State& state)
    {
        const auto entries = makeLibrary (5000, 200);
        // Taken from the entries themselves, so the path of the current preset matches one of them
        // exactly.
        const auto current = entries[4321].file;
        for (auto _ : state)
        {
            auto built = PresetMenu::build (entries, current);
            benchmark::DoNotOptimize (built.files.data());
        }
    }

    struct TemporaryDocuments
    {
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("tavrin-bench-presetbar-" + juce::String (juce::Random::getSystemRandom().nextInt()));
        // The folder is created before the overrides name it, and the destructor lifts them before
        // deleting it.
        TemporaryDocuments() { folder.createDirectory(); UserFolders::setOverrides (folder, folder); }
        ~TemporaryDocuments() { UserFolders::setOverrides ({}, {}); folder.deleteRecursively(); }
    };

    void BM_PresetBarPaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        // Declared before the processor and so destroyed after it: the processor lives entirely
        // within the overrides.
        const TemporaryDocuments documents;
        selectThemePalette ((int) state.range (0));

        TavrinAudioProcessor processor;
        auto& manager = PresetManager::of (processor);
        FactoryPresetUpkeep::of (manager).setFactoryWriter ({});
        manager.setCurrentInfo ({ "Warm Pad", "Ana", "Pad", "A slow, wide pad with a soft attack" }, {});

        PresetBar bar (processor);
        bar.setSize (722, 42);
        // Allocated once, outside the loop, at the bar's own size, so the timing holds the
        // painting and the Graphics set-up but no image allocation.
        juce::Image image (juce::Image::ARGB, 722, 42, true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            bar.paintEntireComponent (g, false);
        }
    }
}

BENCHMARK (BM_PresetMenuBuild)->Unit (benchmark::kMillisecond);
// Both ends are included, giving one run each for palettes 0, 1, 2 and 3.
BENCHMARK (BM_PresetBarPaint)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);

} // namespace presetBarBench
