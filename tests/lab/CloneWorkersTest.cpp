/*
 * Runs the cloner with its real worker threads and checks how many there are, how they start and
 * stop, and that their counts agree. A start call analyses the sound, returns an error text or an
 * empty string, and on success leaves the workers running in the background. The tests therefore
 * poll or sleep while the atomics climb, and stop the workers before comparing totals.
 */
#include "lab/CloneSignals.h"
#include "lab/TavrinClone.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

#include <thread>

namespace cloneWorkersTest
{

namespace
{
    /** Waits up to seconds for done to answer true. */
    template <typename Test>
    bool waitFor (double seconds, Test done)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
        // The condition is asked before the clock, so one that already holds succeeds even with a
        // wait of 0 seconds.
        while (! done())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        return true;
    }

    /** A sustained 220 Hz tone, 0.4 s at 32000 Hz. */
    juce::AudioBuffer<float> shortTone()
    {
        return CloneSignals::buffer ({ CloneSignals::cosine (12800, 220.0, 32000.0, 0.5f) });
    }
}

TEST (CloneWorkers, WorkerCountFollowsModeAndProcessors)
{
    struct Case
    {
        bool turbo;
        int cpus;
        int workers;
    };
    // Without turbo there is one worker. With it the count is the processors less two, held to
    // 2..6: 5 gives 3, 1 would give -1 and becomes 2, 64 would give 62 and becomes 6.
    const Case cases[] = {
        { false, 1, 1 }, { false, 16, 1 }, { true, 1, 2 }, { true, 2, 2 }, { true, 3, 2 }, { true, 4, 2 },
        { true, 5, 3 },  { true, 6, 4 },   { true, 7, 5 }, { true, 8, 6 }, { true, 64, 6 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (TavrinClone::workerCount (c.turbo, c.cpus), c.workers) << c.turbo << " " << c.cpus;
}

TEST (CloneWorkers, StartNamesItsThreadsAndANewStartStopsThem)
{
    // Declared before the cloner, so the content root outlives it and its threads.
    const ScopedContentRoot root ("lab", "CloneWorkersStart");
    TavrinClone clone;
    clone.logicalProcessors = 8;
    // Makes gene 0 the raw score of a genome, so the result does not hang on how well a sound
    // matches.
    clone.rawScoreOverride = [] (const CloneGenome& g) { return g[0]; };

    ASSERT_EQ (clone.start ({}, shortTone(), 32000.0, true, false), "");
    ASSERT_EQ (clone.workers.size(), 6u);
    for (size_t i = 0; i < clone.workers.size(); ++i)
        EXPECT_EQ (clone.workers[i]->getThreadName(), "Tavrin clone " + juce::String ((int) i));
    EXPECT_TRUE (clone.isRunning());
    EXPECT_EQ (clone.processors.size(), 6u);
    // Ten seconds is only a ceiling; the wait ends as soon as more than 300 candidates have been
    // tried.
    EXPECT_TRUE (waitFor (10.0, [&] { return clone.tried.load() > 300; }));
    EXPECT_GT (clone.bestScore.load(), -1.0f);

    // A start that fails in the analysis still stops the running search and resets it.
    juce::AudioBuffer<float> silence (1, 12800);
    silence.clear();
    EXPECT_EQ (clone.start ({}, silence, 32000.0, false, false), "The sound is silent");
    EXPECT_FALSE (clone.isRunning());
    EXPECT_TRUE (clone.workers.empty());
    EXPECT_EQ (clone.tried.load(), 0);
    // -1 and 0 are the values before anything has been scored, so nothing of the stopped search
    // shows through.
    EXPECT_EQ (clone.bestScore.load(), -1.0f);
    EXPECT_EQ (clone.bestRaw.load(), 0.0f);

    // ECO: one worker.
    ASSERT_EQ (clone.start ({}, shortTone(), 32000.0, false, false), "");
    EXPECT_EQ (clone.workers.size(), 1u);
    EXPECT_EQ (clone.workers[0]->getThreadName(), "Tavrin clone 0");
    clone.stopWorkers();
    EXPECT_FALSE (clone.isRunning());
    clone.stopWorkers();   // a second stop is harmless
}

// Six workers render real candidates on their own processors for two seconds (run under
// ThreadSanitizer by scripts/sanitize.sh --tsan): every evaluation is filed exactly once.
TEST (CloneWorkers, SixWorkersFileEveryScoreTheyCount)
{
    const ScopedContentRoot root ("lab", "CloneWorkersSix");
    TavrinClone clone;
    clone.logicalProcessors = 8;
    ASSERT_EQ (clone.start ({}, shortTone(), 32000.0, true, false), "");
    ASSERT_EQ (clone.workers.size(), 6u);

    std::this_thread::sleep_for (std::chrono::seconds (2));
    // The workers must be at rest before the totals are compared, or one count could move on
    // between the two reads.
    clone.stopWorkers();

    // JUCE's CriticalSection is re-entrant, so calls further down that take this lock on the same
    // thread do not block.
    const juce::ScopedLock lock (clone.searchLock);
    ASSERT_NE (clone.search, nullptr);
    EXPECT_GT (clone.tried.load(), 0);
    // A candidate cut short by the stop has to appear in both counts or in neither.
    EXPECT_EQ (clone.tried.load(), clone.search->scoresStored);
    EXPECT_GT (clone.bestRaw.load(), 0.0f);

    CloneGenome best;
    float raw = 0.0f;
    EXPECT_TRUE (clone.takeNewBest (best, raw));
    EXPECT_EQ (raw, clone.bestRaw.load());
}

} // namespace cloneWorkersTest
