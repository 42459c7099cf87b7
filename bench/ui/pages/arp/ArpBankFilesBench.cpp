// Stepping to the next arpeggiator bank among 500 bank files: listing the folder, the
// natural sort, finding the current bank, reading and parsing the next file and loading it
// into the processor. Also the listing alone, as the bank menu does it.

#include "platform/UserFolders.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "ui/pages/arp/ArpBankFiles.h"
#include "ui/pages/arp/ArpPanel.h"

#include <benchmark/benchmark.h>

namespace arpBankFilesBench
{

namespace
{
    constexpr int numFiles = 500;

    /** A scratch Documents folder holding numFiles bank files, for one benchmark. */
    struct BankFolder
    {
        BankFolder()
        {
            root.createDirectory();
            UserFolders::setOverrides (root, root);
            const auto tree = processor.arpSlotBank().saveBank();
            for (int i = 0; i < numFiles; ++i)
                ArpBankFiles::write (ArpBankFiles::fileFor ("Bank " + juce::String (i)), tree);
        }
        ~BankFolder()
        {
            UserFolders::setOverrides ({}, {});
            root.deleteRecursively();
        }

        juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (
            "tavrin-bench-arpbanks-" + juce::String (juce::Random::getSystemRandom().nextInt()));
        TavrinAudioProcessor processor;
    };

    void BM_ArpBankStepAmong500Files (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        BankFolder folder;
        ArpPanel panel (folder.processor);
        folder.processor.arpSlotBank().loadBank (folder.processor.arpSlotBank().saveBank(), "Bank 250");
        for (auto _ : state)
            panel.stepBank (1);
        state.counters["files"] = numFiles;
    }

    void BM_ArpBankList500Files (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        BankFolder folder;
        for (auto _ : state)
            benchmark::DoNotOptimize (ArpBankFiles::list());
    }
}

BENCHMARK (BM_ArpBankStepAmong500Files)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ArpBankList500Files)->Unit (benchmark::kMillisecond);

} // namespace arpBankFilesBench
