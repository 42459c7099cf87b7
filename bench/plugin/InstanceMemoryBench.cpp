#include "platform/ProcessMemory.h"
#include "plugin/TavrinAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <fstream>
#include <malloc.h>

namespace instanceMemoryBench
{

namespace
{
    /** Resident size of a number of processors of the default patch, each prepared at a
        rate with blocks of 512 and run for a second with a chord, as a host would hold them.
        Reports the process's growth for the first instance (with the shared tables) and
        the mean growth for each further one. Not a timed benchmark: one iteration. */
    void BM_InstanceResident (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        const auto instances = (int) state.range (0);
        const auto rate = (double) state.range (1);
        constexpr int block = 512;

        for (auto _ : state)
        {
            malloc_trim (0);
            const auto before = (double) ProcessMemory::residentBytes() / 1048576.0;
            double afterFirst = before;

            std::vector<std::unique_ptr<TavrinAudioProcessor>> processors;
            for (int i = 0; i < instances; ++i)
            {
                auto p = std::make_unique<TavrinAudioProcessor>();
                p->prepareToPlay (rate, block);
                juce::AudioBuffer<float> buffer (2, block);
                juce::MidiBuffer midi;
                for (auto key : { 48, 55, 60, 64, 67 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
                for (int b = 0; b < (int) rate / block; ++b)
                {
                    p->processBlock (buffer, midi);
                    midi.clear();
                }
                processors.push_back (std::move (p));

                if (i == 0)
                    afterFirst = (double) ProcessMemory::residentBytes() / 1048576.0;
            }

            const auto after = (double) ProcessMemory::residentBytes() / 1048576.0;
            state.counters["total_mb"] = after - before;
            state.counters["first_mb"] = afterFirst - before;
            state.counters["further_mb"] = instances > 1 ? (after - afterFirst) / (instances - 1) : 0.0;

            processors.clear();
            malloc_trim (0);
        }
    }
}

BENCHMARK (BM_InstanceResident)
    ->ArgNames ({ "instances", "rate" })
    ->ArgsProduct ({ { 1, 2, 4 }, { 48000, 192000 } })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);

} // namespace instanceMemoryBench
