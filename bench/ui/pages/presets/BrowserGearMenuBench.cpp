/*
 * Times the removal of 200 presets from a browser over a library of 1000 files written for the
 * purpose. TemporaryHome points the user folders and XDG_DATA_HOME at a temporary folder, so it is
 * created before the processor and outlives it. Each iteration writes the files, rescans the
 * manager and fills a browser with the clock paused, then deletes the selection with it running.
 */
#include "factory/FactoryPresetUpkeep.h"
#include "platform/UserFolders.h"
#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"
#include "support/TestPrompts.h"
#include "ui/pages/presets/BrowserGearMenu.h"
#include "ui/pages/presets/PresetBrowser.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace browserGearMenuBench
{

namespace
{
    /** Documents and the desktop trash in a temporary folder for one benchmark. */
    struct TemporaryHome
    {
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("tavrin-bench-delete-" + juce::String (juce::Random::getSystemRandom().nextInt()));
        // Read by the member initialiser, so before the constructor body replaces the variable; an
        // unset variable gives an empty string.
        juce::String oldDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

        TemporaryHome()
        {
            folder.createDirectory();
            UserFolders::setOverrides (folder, folder);
            ::setenv ("XDG_DATA_HOME", folder.getChildFile ("share").getFullPathName().toRawUTF8(), 1);
        }

        ~TemporaryHome()
        {
            // An empty saved value counts as unset, so the variable is removed rather than set to
            // an empty string.
            if (oldDataHome.isEmpty())
                ::unsetenv ("XDG_DATA_HOME");
            else
                ::setenv ("XDG_DATA_HOME", oldDataHome.toRawUTF8(), 1);
            UserFolders::setOverrides ({}, {});
            folder.deleteRecursively();
        }
    };
}

/** Deleting 200 selected user presets from a library of 1000 through the options menu's
    delete action ("Delete" answered at once): each goes to the trash and the library is
    rescanned after each. */
static void BM_DeleteSelected200Of1000 (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const TemporaryHome home;
    TavrinAudioProcessor p;
    auto& manager = PresetManager::of (p);
    FactoryPresetUpkeep::of (manager).setFactoryWriter ({});
    TestPrompts prompts;
    prompts.onQuestion = [] (const Prompts::Question&, Prompts::QuestionAnswer answered) { answered (true); };

    auto patch = p.apvts.copyState();
    stripUiProperties (patch);

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < 1000; ++i)
            writePresetFile (getUserPresetsFolder().getChildFile ("Sound " + juce::String (i).paddedLeft ('0', 4) + ".tavrin"), patch,
                             { "Sound " + juce::String (i) });
        manager.rescan();
        PresetBrowser browser (p);
        browser.refreshList();
        // Both ends count, so rows 0 to 199 make 200 presets, picked after refreshList has updated
        // the table.
        browser.table.selectRangeOfRows (0, 199, true);
        state.ResumeTiming();

        BrowserGearMenu::deleteSelected (browser);

        state.PauseTiming();
        benchmark::DoNotOptimize (manager.getPresets().size());
        getUserPresetsFolder().deleteRecursively();
        state.ResumeTiming();
    }
}

// The fixed count limits the untimed work to two rounds of 1000 files; otherwise the count would
// be chosen from the timed part alone.
BENCHMARK (BM_DeleteSelected200Of1000)->Unit (benchmark::kMillisecond)->Iterations (2);

} // namespace browserGearMenuBench
