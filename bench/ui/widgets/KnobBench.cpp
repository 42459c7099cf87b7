// A page's worth of knobs on one processor: 300 knobs of which 30 show a modulation whose
// offset moves every frame. Measures one frame of the shared clock at 60 Hz (the 270 idle
// knobs do not tick) with the repaints it asks for, and one change broadcast that makes all
// 300 knobs re-read the slot list.

#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "ui/FrameClock.h"
#include "ui/widgets/Knob.h"

#include <benchmark/benchmark.h>

namespace knobBench
{

namespace
{
    constexpr int knobCount = 300;
    constexpr int modulatedCount = 30;
    constexpr double frameRateHz = 60.0;

    struct KnobPage
    {
        KnobPage()
        {
            for (size_t d = 0; d < processor.modMatrix().destinations().size() && (int) knobs.size() < knobCount; ++d)
            {
                const auto& id = processor.modMatrix().destinations()[d].id;
                if (id.startsWith ("macro"))
                    continue;

                if ((int) knobs.size() < modulatedCount)
                {
                    (void) processor.modMatrix().addSlot ((int) knobs.size() % 15, (int) d, 0.4f);
                    modulatedDestinations.push_back ((int) d);
                }

                auto knob = std::make_unique<Knob> (processor, id, id, juce::Colours::orange);
                knob->setBounds (0, 0, 72, 90);
                // Headless components never show; the page's knobs stand in through alwaysTick.
                knob->alwaysTick = true;
                knobs.push_back (std::move (knob));
            }

            for (auto& k : knobs)
                k->refreshModulations();
            processor.getEngineMonitor().modulationActive.store (true);
        }

        /** Moves the modulated destinations' offsets as a running LFO would. */
        void advanceEngine (int frame)
        {
            for (size_t i = 0; i < modulatedDestinations.size(); ++i)
                processor.getEngineMonitor().destinationValues[(size_t) modulatedDestinations[i]].store (
                    0.2f * std::sin (0.1f * (float) frame + (float) i));
        }

        TavrinAudioProcessor processor;
        std::vector<std::unique_ptr<Knob>> knobs;
        std::vector<int> modulatedDestinations;
    };

    void BM_KnobPageFrame (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        KnobPage page;
        auto* clock = FrameClock::getInstance();
        int frame = 0;
        int64_t repaints = 0;
        int ticking = 0;
        for (auto& k : page.knobs)
            ticking += k->registered ? 1 : 0;

        for (auto _ : state)
        {
            state.PauseTiming();
            page.advanceEngine (++frame);
            std::vector<float> before;
            before.reserve (page.knobs.size());
            for (auto& k : page.knobs)
                before.push_back (k->lastModOffset);
            state.ResumeTiming();

            clock->timerCallback();

            state.PauseTiming();
            for (size_t i = 0; i < page.knobs.size(); ++i)
                repaints += page.knobs[i]->lastModOffset != before[i] ? 1 : 0;
            state.ResumeTiming();
        }

        state.counters["ticking_knobs"] = ticking;
        state.counters["repaints_per_s"] = (double) repaints / (double) state.iterations() * frameRateHz;
    }

    void BM_KnobPageBroadcast (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        KnobPage page;

        // Every knob re-reads the list: a slot changed between the editor's polls.
        auto slots = page.processor.modMatrix().copySlots();
        auto& slot = slots.front();
        int64_t refreshed = 0;

        for (auto _ : state)
        {
            slot.amount = -slot.amount;
            page.processor.modMatrix().replaceSlotsQuietly (slots);
            page.processor.patchState().announceChange();
            ModulationView::pollPatch (page.processor);
            refreshed += page.knobs.front()->mods.front().slot.amount == slot.amount ? 1 : 0;
        }

        state.counters["knobs"] = (double) page.knobs.size();
        state.counters["refreshed"] = (double) refreshed / (double) state.iterations();
    }
}

BENCHMARK (BM_KnobPageFrame)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_KnobPageBroadcast)->Unit (benchmark::kMillisecond);

} // namespace knobBench
