// Voice-control presets: what one opening of the preset menu costs (listing the folder's
// ".tvc" files and building the menu) for a folder of a given size, and reading one file.

#include "platform/UserFolders.h"
#include "presets/VoiceControlPresets.h"
#include "ui/pages/global/GlobalPage.h"

#include <benchmark/benchmark.h>

namespace voiceControlPresetsBench
{

namespace
{
    // Keeps the benchmark's preset files out of the user's real Documents. It must be created
    // before any path is asked for and outlive the last file access, as the destructor drops the
    // overrides and deletes the folder.
    struct TemporaryDocuments
    {
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("tavrin-bench-voicectl-" + juce::String (juce::Random::getSystemRandom().nextInt()));
        TemporaryDocuments() { folder.createDirectory(); UserFolders::setOverrides (folder, folder); }
        ~TemporaryDocuments() { UserFolders::setOverrides ({}, {}); folder.deleteRecursively(); }
    };

    void BM_VoicePresetMenuBuild (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TemporaryDocuments documents;
        // Written before the timed loop. The contents cycle through indices 0 to 11, so "Preset
        // 12" holds the same settings as "Preset 0"; with an argument of 0 nothing is written.
        for (int i = 0; i < (int) state.range (0); ++i)
            VoiceControlPresets::writeFile (VoiceControlPresets::makeFactory (i % 12),
                                            VoiceControlPresets::fileForName ("Preset " + juce::String (i)));

        for (auto _ : state)
        {
            const auto files = VoiceControlPresets::listUserFiles();
            auto menu = GlobalPage::buildVoicePresetMenu (files);
            benchmark::DoNotOptimize (menu);
        }
        state.SetLabel (std::to_string (state.range (0)) + " files");
    }
    // The empty folder gives the fixed cost of a menu. The cost of one more file is the difference
    // between two sizes, such as (time at 200 - time at 20) / 180.
    BENCHMARK (BM_VoicePresetMenuBuild)->Arg (0)->Arg (20)->Arg (200)->Unit (benchmark::kMicrosecond);

    void BM_VoicePresetRead (benchmark::State& state)
    {
        TemporaryDocuments documents;
        const auto file = VoiceControlPresets::fileForName ("Strummed");
        VoiceControlPresets::writeFile (VoiceControlPresets::makeFactory (10), file);
        VoiceCtl settings;
        for (auto _ : state)
        {
            // Both the return value and the filled settings are kept observable, so the compiler
            // cannot drop the read as unused work.
            benchmark::DoNotOptimize (VoiceControlPresets::readFile (file, settings));
            benchmark::DoNotOptimize (settings);
        }
    }
    BENCHMARK (BM_VoicePresetRead)->Unit (benchmark::kMicrosecond);
}

} // namespace voiceControlPresetsBench
