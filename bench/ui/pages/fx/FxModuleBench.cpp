// Effect modules: building every module of a 24-unit rack (controls, attachments and
// parameter listeners), and one deferred refresh with its re-flow after a reverb type change.

#include "fx/FxRackLayout.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"
#include "ui/pages/fx/FxModule.h"
#include "ui/pages/fx/FxRackView.h"

#include <benchmark/benchmark.h>

namespace fxModuleBench
{

namespace
{
    /** Every type once (the splitters with an effect per lane) and seven second instances. */
    const char* const fullRack = "Dist:0;Flt:0;Eq:0;Chor:0;Flan:0;Phas:0;Dim:0;Dly:0;Rev:0;Comp:0;Lim:0;Bode:0;Util:0;"
                                 "SpLH:0{Dist:2|Flt:2};SpLMH:0{Eq:2|Chor:2|Flan:2};SpMS:0{Phas:2|Dim:2};Conv:0;"
                                 "Dist:1;Flt:1;Eq:1;Chor:1;Flan:1;Phas:1;Dim:1";

    void BM_FxModulesBuild24UnitRack (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        processor.fxRackState().setFxRack (0, Fx::rackFromString (fullRack));
        FxRackView view (processor);
        view.setSize (1000, 4000);

        for (auto _ : state)
            view.rebuild();

        state.counters["modules"] = (double) view.modules.size();
    }

    void BM_FxModuleDeferredRefresh (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        processor.fxRackState().setFxRack (0, Fx::rackFromString ("Rev:0"));
        FxRackView view (processor);
        view.setSize (1000, 4000);
        view.rebuild();
        auto* module = view.modules[0];
        auto* type = processor.apvts.getParameter (module->paramId ("Type"));

        auto i = 0;
        for (auto _ : state)
        {
            // Room and Vintage: a different knob set each time, so the cells re-flow.
            type->setValueNotifyingHost (type->convertTo0to1 ((i++ & 1) != 0 ? 6.0f : 0.0f));
            module->cancelPendingUpdate();
            module->handleAsyncUpdate();
        }
    }
}

BENCHMARK (BM_FxModulesBuild24UnitRack)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FxModuleDeferredRefresh)->Unit (benchmark::kMicrosecond);

} // namespace fxModuleBench
