// The filter response display's costs: one cache miss of the measured curves (32768 filter
// steps and an order-15 FFT) per filter type, and one frame of the view in the spectrum
// mode while a voice plays (curve lookup, 2048-point spectrum, full paint).

#include "engine/filter/FilterTypeCatalogue.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/filter/FilterResponse.h"
#include "ui/pages/filter/FilterResponseCurves.h"

#include <benchmark/benchmark.h>

namespace filterResponseBench
{

namespace
{
    // Times one uncached curve for the filter type in range(0).
    void BM_FilterCurveMiss (benchmark::State& state)
    {
        const auto type = (int) state.range (0);
        filterResponseCurve (type, 500.0f, 0.5f, 0.3f, nullptr);   // the measuring filter exists
        for (auto _ : state)
        {
            state.PauseTiming();
            // Empties the cache off the clock, so the same arguments miss again in every
            // iteration.
            clearFilterCurveCache();
            state.ResumeTiming();
            benchmark::DoNotOptimize (filterResponseCurve (type, 1000.0f, 0.5f, 0.3f, nullptr).magnitudeDb.data());
        }
        state.SetLabel (FilterTypes::name (type));
    }
    // The iteration count is fixed, so each of the 119 types costs 5 repetitions of 3 timed
    // misses, and just the aggregates are reported.
    BENCHMARK (BM_FilterCurveMiss)->DenseRange (0, 118)->Unit (benchmark::kMillisecond)->Iterations (3)
        ->Repetitions (5)->ReportAggregatesOnly (true);

    void BM_FilterCurveHit (benchmark::State& state)
    {
        // Fills the cache with the type and settings that the loop asks for; the 440 there is the
        // extra argument, the point looked up on the curve.
        filterResponseCurve (20, 1000.0f, 0.5f, 0.3f, nullptr);
        for (auto _ : state)
            benchmark::DoNotOptimize (filterResponseAt (20, 440.0f, 1000.0f, 0.5f, 0.3f, nullptr));
    }
    BENCHMARK (BM_FilterCurveHit);

    // range(0) picks the theme, and range(1) adds the paint to the tick, so the gap between the
    // two results is the cost of painting.
    void BM_FilterResponseSpectrumFrame (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));

        TavrinAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        // Stored straight into the raw values, without notifying the host, and ahead of the first
        // block so the note starts with the filter settings in place.
        for (const auto& [id, value] : { std::pair<const char*, float> { "f1On", 1.0f }, { "f1Type", 20.0f }, { "f1Res", 0.6f } })
            processor.apvts.getRawParameterValue (id)->store (value);

        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
        processor.processBlock (block, midi);

        FilterResponse view (processor);
        view.setSize (300, 150);
        view.frameDelta = 1.0 / 60.0;
        view.setViewMode (1);
        juce::Image image (juce::Image::ARGB, 300, 150, true);
        // Later blocks get this empty buffer: the note-on is sent once, and with no note-off the
        // key stays held.
        juce::MidiBuffer none;

        for (auto _ : state)
        {
            state.PauseTiming();
            // Renders 512 new samples, about 10.7 ms at 48 kHz, before each tick, with the audio
            // work kept off the clock.
            processor.processBlock (block, none);
            state.ResumeTiming();
            // Called directly, so the tick runs once per iteration without waiting for a message
            // loop.
            view.timerCallback();
            if (state.range (1) != 0)
            {
                juce::Graphics g (image);
                view.paintEntireComponent (g, false);
            }
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)) + (state.range (1) != 0 ? " tick and paint" : " tick only"));
    }
    BENCHMARK (BM_FilterResponseSpectrumFrame)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);
}

} // namespace filterResponseBench
