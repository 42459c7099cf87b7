#include "plugin/params/ParameterLayout.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace parameterLayoutBench
{

namespace
{
    /** The smallest processor that can own a value-tree state, so the measurement covers
        the layout and the state and nothing of the real processor's construction. */
    class LayoutHolder : public juce::AudioProcessor
    {
    public:
        LayoutHolder() : state (*this, nullptr, "PARAMS", makeParameterLayout()) {}

        const juce::String getName() const override { return "LayoutHolder"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}

        juce::AudioProcessorValueTreeState state;
    };
}

/** The whole host-visible layout on its own (the instrument's 1051 parameters and the
    effect parameters). */
static void BM_MakeParameterLayout (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto layout = makeParameterLayout();
        benchmark::DoNotOptimize (&layout);
    }
}

/** The layout handed to a value-tree state of a processor: what every processor
    construction pays for its parameters. */
static void BM_MakeParameterLayoutAndState (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    for (auto _ : state)
    {
        auto holder = std::make_unique<LayoutHolder>();
        benchmark::DoNotOptimize (holder.get());
        state.PauseTiming();
        holder.reset();
        state.ResumeTiming();
    }

    state.counters["parameters"] = (double) LayoutHolder().getParameters().size();
}

BENCHMARK (BM_MakeParameterLayout)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MakeParameterLayoutAndState)->Unit (benchmark::kMillisecond);

} // namespace parameterLayoutBench
