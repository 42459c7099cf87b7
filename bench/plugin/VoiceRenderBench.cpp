#include "plugin/TavrinAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int benchBlock = 256;
    constexpr double renderedSeconds = 10.0;

    /** Renders ten seconds of the default patch with a number of held voices and reports
        how many times faster than real time that ran. */
    void renderHeldVoices (benchmark::State& state, const std::vector<std::pair<const char*, float>>& settings)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        TavrinAudioProcessor p;
        for (const auto& [id, value] : settings)
            p.apvts.getRawParameterValue (id)->store (value);
        p.apvts.getRawParameterValue ("polyVoices")->store (64.0f);
        p.prepareToPlay (benchRate, benchBlock);

        const auto voices = (int) state.range (0);
        juce::AudioBuffer<float> buffer (2, benchBlock);
        const auto blocks = (int) (renderedSeconds * benchRate / benchBlock);

        double seconds = 0.0;
        for (auto _ : state)
        {
            juce::MidiBuffer midi;
            for (int v = 0; v < voices; ++v)
                midi.addEvent (juce::MidiMessage::noteOn (1, 30 + v, (juce::uint8) 100), 0);

            const auto start = std::chrono::steady_clock::now();
            for (int b = 0; b < blocks; ++b)
            {
                p.processBlock (buffer, midi);
                midi.clear();
            }
            seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

            juce::MidiBuffer off;
            off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            p.processBlock (buffer, off);
            p.prepareToPlay (benchRate + 1.0, benchBlock); // a rate change stops every voice at once
            p.prepareToPlay (benchRate, benchBlock);
        }

        const auto perRun = seconds / (double) state.iterations();
        state.counters["x_realtime"] = renderedSeconds / perRun;
        state.counters["core_percent"] = 100.0 * perRun / renderedSeconds;
    }
}

/** The default patch as it loads. */
static void BM_VoicesDefaultPatch (benchmark::State& state)
{
    renderHeldVoices (state, {});
}

/** The default patch with the sub oscillator and the global filter on. */
static void BM_VoicesSubAndGlobalFilter (benchmark::State& state)
{
    renderHeldVoices (state, { { "subOn", 1.0f }, { "fltOn", 1.0f } });
}

BENCHMARK (BM_VoicesDefaultPatch)->Arg (1)->Arg (8)->Arg (32)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoicesSubAndGlobalFilter)->Arg (1)->Arg (8)->Arg (32)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);
