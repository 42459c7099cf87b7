#include "plugin/TavrinAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace instanceLoadBench
{

namespace
{
    double wallSeconds()
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    /** CPU time of the whole process (every thread), in seconds. */
    double processSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    /** Resident memory of the process, in megabytes. */
    double residentMegabytes()
    {
        long pages = 0, resident = 0;
        if (auto* f = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose (f);
        }
        return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
    }

    struct Cost
    {
        double wall = 0.0, cpu = 0.0;
    };

    template <typename Step>
    Cost measure (Step&& step)
    {
        const auto w = wallSeconds();
        const auto c = processSeconds();
        step();
        return { wallSeconds() - w, processSeconds() - c };
    }

    struct Loaded
    {
        std::unique_ptr<TavrinAudioProcessor> processor;
        Cost load, prepare;
    };

    /** An instance as a host makes one: constructed, then prepared at 48 kHz in blocks of
        512, with no editor. */
    Loaded loadInstance()
    {
        Loaded l;
        l.load = measure ([&] { l.processor = std::make_unique<TavrinAudioProcessor>(); });
        l.prepare = measure ([&] { l.processor->prepareToPlay (48000.0, 512); });
        return l;
    }

    void report (benchmark::State& state, const char* name, Cost load, Cost prepare)
    {
        const auto ms = [] (double s) { return 1000.0 * s; };
        state.counters[std::string (name) + "_load_ms"] = ms (load.wall);
        state.counters[std::string (name) + "_prepare_ms"] = ms (prepare.wall);
        state.counters[std::string (name) + "_total_ms"] = ms (load.wall + prepare.wall);
        state.counters[std::string (name) + "_cpu_ms"] = ms (load.cpu + prepare.cpu);
    }

    /** Load and prepare time of the first instance of the process (which builds what every
        instance shares), of each further one beside it (the mean of four), and of one made
        after all of them were deleted, as a host does after a plug-in scan. Wall time, and
        the CPU time of every thread of the process; and the resident memory the first
        prepared instance (with what it shares) and each further one add.

        "first" is only the first of the process when this benchmark runs alone:
        --benchmark_filter=BM_InstanceLoad. One iteration. */
    void BM_InstanceLoad (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        constexpr int further = 4;

        for (auto _ : state)
        {
            std::vector<Loaded> instances;
            const auto residentAtStart = residentMegabytes();
            instances.push_back (loadInstance());
            report (state, "first", instances.front().load, instances.front().prepare);
            state.counters["first_resident_mb"] = residentMegabytes() - residentAtStart;

            Cost load, prepare;
            const auto residentBefore = residentMegabytes();
            for (int i = 0; i < further; ++i)
            {
                instances.push_back (loadInstance());
                load.wall += instances.back().load.wall / further;
                load.cpu += instances.back().load.cpu / further;
                prepare.wall += instances.back().prepare.wall / further;
                prepare.cpu += instances.back().prepare.cpu / further;
            }
            report (state, "further", load, prepare);
            state.counters["further_resident_mb"] = (residentMegabytes() - residentBefore) / further;

            instances.clear();
            const auto again = loadInstance();
            report (state, "after_release", again.load, again.prepare);
        }
    }
}

BENCHMARK (BM_InstanceLoad)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace instanceLoadBench
