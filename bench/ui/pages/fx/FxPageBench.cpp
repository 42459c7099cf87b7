// The FX page following its rack: a rack change broadcast to a page that rebuilds and lays
// out 24 units covering every effect type, and one factory rack preset applied (reset,
// migration, values, publish).

#include "fx/FxRackLayout.h"
#include "fx/FxRackPreset.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"
#include "presets/FxRackPresets.h"
#include "ui/pages/fx/FxPage.h"

#include <benchmark/benchmark.h>

namespace fxPageBench
{

namespace
{
    /** 24 units: every type once (the splitters with an effect per lane), then seven
        second instances; `shift` rotates the order so that two racks differ. */
    Fx::Rack fullRack (int shift)
    {
        juce::StringArray units { "Dist:0", "Flt:0", "Eq:0", "Chor:0", "Flan:0", "Phas:0", "Dim:0", "Dly:0",
                                  "Rev:0", "Comp:0", "Lim:0", "Bode:0", "Util:0",
                                  "SpLH:0{Dist:2|Flt:2}", "SpLMH:0{Eq:2|Chor:2|Flan:2}", "SpMS:0{Phas:2|Dim:2}",
                                  "Conv:0", "Dist:1", "Flt:1", "Eq:1", "Chor:1", "Flan:1", "Phas:1", "Dim:1" };
        std::rotate (units.begin(), units.begin() + shift, units.end());
        return Fx::rackFromString (units.joinIntoString (";"));
    }

    void BM_FxPageBroadcastTo24Units (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        FxPage page (processor);
        page.setBounds (0, 0, 1000, 600);
        const Fx::Rack racks[] { fullRack (0), fullRack (1) };

        auto i = 0;
        for (auto _ : state)
        {
            processor.fxRackState().setFxRack (0, racks[i++ & 1]);
            page.refresh();
        }

        state.counters["modules"] = (double) page.rackView.modules.size();
        state.counters["height"] = (double) page.rackView.getHeight();
    }

    void BM_FxFactoryPresetApply (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        const auto& presets = factoryFxRackPresets();

        auto i = 0;
        for (auto _ : state)
            applyFactoryFxRackPreset (processor, 0, presets[(size_t) (i++ % (int) presets.size())]);
    }
}

BENCHMARK (BM_FxPageBroadcastTo24Units)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FxFactoryPresetApply)->Unit (benchmark::kMillisecond);

} // namespace fxPageBench
