/*
 * Spreads numbered jobs over short-lived threads that draw the next number from one shared
 * counter, so a thread with quick jobs takes more of them.
 */
#include "factory/FactoryParallel.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace FactoryParallel
{
int threadCount()
{
    return juce::jlimit (1, 8, juce::SystemStats::getNumCpus());
}

void forEach (int count, const std::function<void (int)>& job)
{
    if (count <= 0)
        return;

    std::atomic<int> next { 0 };
    const auto work = [&]
    {
        for (auto i = next.fetch_add (1); i < count; i = next.fetch_add (1))
            job (i);
    };

    std::vector<std::thread> helpers;
    // The caller is one of the threads: with 8 threads, 3 jobs start 2 helpers and one job starts
    // none.
    const auto extra = juce::jmin (threadCount(), count) - 1;
    helpers.reserve ((size_t) extra);
    for (int t = 0; t < extra; ++t)
    {
        // Without a new thread the jobs still all run, on fewer threads.
        try { helpers.emplace_back (work); }
        catch (const std::system_error&) { break; }
    }

    work();

    for (auto& helper : helpers)
        helper.join();
}
}
