/*
 * Runs a background search that imitates a sound with genomes. `start` analyses the sound, gives
 * each worker thread its own processor, then installs a shared `CloneSearch`. Each worker loops:
 * take a candidate under `searchLock`, render and score it without a lock, offer it as the best,
 * and hand the score back. `bestLock` guards the winning genome, which another thread collects
 * with `takeNewBest`.
 */
#include "lab/TavrinClone.h"

#include "plugin/TavrinAudioProcessor.h"

//==============================================================================
TavrinClone::Worker::Worker (TavrinClone& o, TavrinAudioProcessor& p, int number)
    : juce::Thread ("Tavrin clone " + juce::String (number)), owner (o), processor (p)
{
}

TavrinClone::Worker::~Worker()
{
    // Waiting without a time-out: the thread checks its flag between candidates, and
    // killing it inside a render could leave one of its processor's locks held.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void TavrinClone::Worker::run()
{
    searchLoop (owner, processor, [this] { return threadShouldExit(); });
}

//==============================================================================
int TavrinClone::workerCount (bool turbo, int cpus) noexcept
{
    if (! turbo)
        return 1;
    // With turbo, 4 processors give 2 workers, 6 give 4, and 8 or more give 6; below 4 the answer
    // is 2.
    return cpus >= 4 ? juce::jlimit (1, 6, cpus - 2) : 2;
}

juce::String TavrinClone::start (const juce::File& file, const juce::AudioBuffer<float>& buffer,
                                 double sourceSampleRate, bool turbo, bool newHybrid)
{
    // Must come first: running workers read `target` and hold references into `processors`, both
    // rewritten below.
    stopWorkers();
    hybrid = newHybrid;
    tried.store (0);
    bestRaw.store (0.0f);
    // Starts below zero so that a first candidate scoring exactly 0 still counts as a new best.
    bestScore.store (-1.0f);
    {
        const juce::SpinLock::ScopedLockType lock (bestLock);
        newBest = false;
    }

    const auto count = workerCount (turbo, logicalProcessors > 0 ? logicalProcessors : juce::SystemStats::getNumCpus());

    processors.clear();
    for (int i = 0; i < count; ++i)
    {
        auto p = std::make_unique<TavrinAudioProcessor>();
        p->prepareToPlay (sampleRate, blockSize);
        processors.push_back (std::move (p));
    }

    // On failure the error text is returned before any thread starts, so no search is running
    // afterwards.
    if (auto error = analyseSample (file, buffer, sourceSampleRate); error.isNotEmpty())
        return error;

    for (auto& p : processors)
        prepareProcessor (*p, target, tableFrames, tableName);

    initialGenome = makeInitialGenome (*processors.front());
    makeSeeds();

    {
        auto fresh = std::make_unique<CloneSearch> (*this);
        const juce::ScopedLock lock (searchLock);
        search = std::move (fresh);
    }

    for (int i = 0; i < count; ++i)
    {
        workers.push_back (std::make_unique<Worker> (*this, *processors[(size_t) i], i));
        workers.back()->startThread (juce::Thread::Priority::low);
    }
    return {};
}

void TavrinClone::stopWorkers()
{
    // Every worker is told first so that they all finish their candidates in parallel.
    for (auto& w : workers)
        w->signalThreadShouldExit();
    for (auto& w : workers)
        w->waitForThreadToExit (-1);
    workers.clear();
}

bool TavrinClone::isRunning() const
{
    for (const auto& w : workers)
        if (w->isThreadRunning())
            return true;
    return false;
}

bool TavrinClone::takeNewBest (CloneGenome& genome, float& raw)
{
    // `raw` is filled in even when the answer is false; `genome` is written only for a best not
    // yet collected, and each best is handed out once.
    const juce::SpinLock::ScopedLockType lock (bestLock);
    raw = bestRaw.load();
    if (! newBest)
        return false;
    genome = bestGenome;
    newBest = false;
    return true;
}

void TavrinClone::offerBest (const CloneGenome& genome, float raw, float score)
{
    if (score <= bestScore.load())
        return;
    const juce::SpinLock::ScopedLockType lock (bestLock);
    // Tested again under the lock: with a best of 0.6, two workers offering 0.8 and 0.7 can both
    // pass the first test, and the later 0.7 must not replace 0.8.
    if (score <= bestScore.load())
        return;
    bestGenome = genome;
    newBest = true;
    bestScore.store (score);
    bestRaw.store (raw);
}

void TavrinClone::searchLoop (TavrinClone& clone, TavrinAudioProcessor& processor,
                              const std::function<bool()>& shouldStop)
{
    CloneGenome candidate;
    while (! shouldStop())
    {
        int index = -1;
        bool taken = false;
        {
            // The lock covers only the hand-out, so the slow renders run in parallel.
            const juce::ScopedLock lock (clone.searchLock);
            if (clone.search != nullptr)
                taken = clone.search->takeCandidate (candidate, index);
        }
        if (! taken)
        {
            // No candidate is available now, perhaps until other workers return their scores; the
            // short sleep avoids a busy loop.
            juce::Thread::sleep (1);
            continue;
        }

        const auto raw = clone.evaluate (processor, candidate);
        const auto score = rankingScore (raw, candidate, clone.target);
        clone.offerBest (candidate, raw, score);

        const juce::ScopedLock lock (clone.searchLock);
        if (clone.search != nullptr)
            clone.search->storeScore (index, score);
    }
}
