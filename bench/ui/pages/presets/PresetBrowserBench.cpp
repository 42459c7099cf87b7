// The preset browser over a library of 5000 preset files in 300 folders: one refreshList with
// a two-word search, one tag and the date sort (filtering, sorting, the table's update and the
// current row's selection), and one rebuildFolders (the folder rows and the list box update).

#include "factory/FactoryPresetUpkeep.h"
#include "platform/UserFolders.h"
#include "plugin/TavrinAudioProcessor.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"
#include "ui/pages/presets/PresetBrowser.h"

#include <benchmark/benchmark.h>

namespace presetBrowserBench
{

namespace
{
    struct Library
    {
        Library()
        {
            folder.createDirectory();
            UserFolders::setOverrides (folder, folder);

            // Headers only: the list reads the root's attributes, never the patch.
            for (int i = 0; i < 5000; ++i)
            {
                const auto group = i % 300;
                const juce::String root = group % 3 == 0 ? "Factory" : (group % 3 == 1 ? "User" : "Packs");
                const auto file = getPresetsRoot().getChildFile (root + "/Set " + juce::String (group / 10) + "/Part "
                                                                 + juce::String (group % 10) + "/Sound " + juce::String (i) + ".tavrin");
                file.getParentDirectory().createDirectory();
                juce::XmlElement preset ("TavrinPreset");
                preset.setAttribute ("version", "1");
                preset.setAttribute ("name", "Sound " + juce::String (i));
                preset.setAttribute ("category", i % 2 == 0 ? "Bass" : "Pad");
                preset.setAttribute ("description", "A sound for the benchmark");
                preset.setAttribute ("tags", i % 3 == 0 ? "warm, deep" : "bright");
                preset.createNewChildElement ("PARAMS");
                preset.writeTo (file);
                file.setLastModificationTime (juce::Time ((juce::int64) 1700000000000 + (juce::int64) ((i * 7919) % 100000) * 1000));
            }
        }

        ~Library()
        {
            UserFolders::setOverrides ({}, {});
            folder.deleteRecursively();
        }

        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("tavrin-bench-browser-" + juce::String (juce::Random::getSystemRandom().nextInt()));
    };

    /** One library for both benchmarks: writing 5000 files takes longer than the runs. */
    Library& library()
    {
        static Library l;
        return l;
    }

    struct Rig
    {
        Rig()
        {
            FactoryPresetUpkeep::of (manager).setFactoryWriter ({});
            manager.rescan();
            browser.setBounds (0, 0, 1580, 700);
            browser.setVisible (true);
        }

        juce::ScopedJuceInitialiser_GUI gui;
        Library& files = library();     // before the processor, whose library reads the root
        TavrinAudioProcessor processor;
        PresetManager& manager = PresetManager::of (processor);
        PresetBrowser browser { processor };
    };

    void BM_PresetBrowserRefreshList (benchmark::State& state)
    {
        Rig rig;
        rig.browser.searchField.setText ("sound benchmark", juce::dontSendNotification);
        rig.browser.selectedTags = { "warm" };
        rig.browser.sortColumn = 4;

        for (auto _ : state)
            rig.browser.refreshList();

        state.counters["rows"] = (double) rig.browser.visibleRows.size();
    }

    void BM_PresetBrowserRebuildFolders (benchmark::State& state)
    {
        Rig rig;
        for (auto _ : state)
            rig.browser.rebuildFolders();

        state.counters["rows"] = (double) rig.browser.folderRows.size();
    }
}

BENCHMARK (BM_PresetBrowserRefreshList)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PresetBrowserRebuildFolders)->Unit (benchmark::kMillisecond);

} // namespace presetBrowserBench
