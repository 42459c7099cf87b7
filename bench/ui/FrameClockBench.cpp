// One frame of the shared clock over a page's worth of animated components, most of them
// hidden (the pages not shown): the cost is a time read, a cast and a visibility test each.

#include "ui/FrameClock.h"
#include "ui/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

namespace frameClockBench
{

namespace
{
    struct Animated : juce::Component, FrameTimer
    {
        void timerCallback() override { benchmark::DoNotOptimize (++frames); }
        int frames = 0;
    };

    void BM_FrameClockTick (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        const auto total = (int) state.range (0);
        const auto hidden = (int) state.range (1);

        std::vector<std::unique_ptr<Animated>> components;
        for (int i = 0; i < total; ++i)
        {
            auto c = std::make_unique<Animated>();
            // Headless components never show; the shown ones stand in through alwaysTick.
            c->alwaysTick = i >= hidden;
            c->startFrames();
            components.push_back (std::move (c));
        }

        auto* clock = FrameClock::getInstance();

        for (auto _ : state)
            clock->timerCallback();

        components.clear();
    }
}

BENCHMARK (BM_FrameClockTick)->Args ({ 500, 450 })->Unit (benchmark::kMicrosecond);

namespace
{
    /** The same frame over components laid out as in a page: panels of 25 animated controls
        under one root (without a window, so the visibility walk goes all the way up). */
    void BM_FrameClockTickInPanels (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        juce::Component root;
        std::vector<std::unique_ptr<juce::Component>> panels;
        std::vector<std::unique_ptr<Animated>> components;
        for (int p = 0; p < (int) state.range (0); ++p)
        {
            auto& panel = *panels.emplace_back (std::make_unique<juce::Component>());
            root.addAndMakeVisible (panel);
            for (int i = 0; i < 25; ++i)
            {
                auto& c = *components.emplace_back (std::make_unique<Animated>());
                panel.addAndMakeVisible (c);
                c.startFrames();
            }
        }

        auto* clock = FrameClock::getInstance();
        for (auto _ : state)
            clock->timerCallback();

        components.clear();
    }
}

BENCHMARK (BM_FrameClockTickInPanels)->Arg (20)->Unit (benchmark::kMicrosecond);

} // namespace frameClockBench
