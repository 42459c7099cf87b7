// The modulation matrix list with a full slot list: rebuilding all 32 rows (each builds its
// destination menu over the whole destination list and two source menus), and building one
// destination menu on its own.

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/racks/FxRackState.h"
#include "ui/pages/mod/DestinationMenu.h"
#include "ui/pages/mod/MatrixList.h"

#include <benchmark/benchmark.h>

namespace matrixListBench
{

namespace
{
    void fillSlots (TavrinAudioProcessor& processor)
    {
        // Spread over the list so the rows point into every family, effects included.
        const auto count = (int) processor.modMatrix().destinations().size();
        for (int i = 0; (int) processor.modMatrix().slots().size() < Mod::maxSlots && i < 4 * Mod::maxSlots; ++i)
            (void) processor.modMatrix().addSlot (i % 30, (i * 61) % count, 0.3f);
        (void) processor.fxRackState().addFxUnit (1, 7, -1, 0);
        (void) processor.fxRackState().addFxUnit (1, 7, -1, 0);
        (void) processor.fxRackState().addFxUnit (0, 8, -1, 0);
    }

    void BM_MatrixListRebuild32 (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        fillSlots (processor);
        MatrixList list (processor);
        list.setBounds (0, 0, 1000, 400);

        for (auto _ : state)
            list.rebuildRows();

        state.counters["rows"] = (double) list.rows.size();
        state.counters["destinations"] = (double) processor.modMatrix().destinations().size();
    }

    void BM_DestinationMenuBuild (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        fillSlots (processor);

        for (auto _ : state)
        {
            juce::ComboBox box;
            buildDestinationMenu (box, processor, 100);
            benchmark::DoNotOptimize (box.getNumItems());
        }
    }
}

BENCHMARK (BM_MatrixListRebuild32)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DestinationMenuBuild)->Unit (benchmark::kMillisecond);

} // namespace matrixListBench
