/*
 * Advances a pass in time slices on the message thread. start registers the runner by folder path
 * and runs the first turn, and the timer repeats runTurn until no part is left; finish then writes
 * the marker or records the failure, while cancel and the destructor do neither. The pass pointer
 * doubles as the state: null means finished, and each ending clears it and unregisters before a
 * listener hears of it.
 */
#include "factory/FactoryPassRunner.h"

#include "factory/FactoryUpkeepFailures.h"

#include <map>

namespace
{
    /** The unfinished runner of each folder, by full path. Message thread only. */
    std::map<juce::String, std::weak_ptr<FactoryPassRunner>>& factoryPassRunnerRegistry()
    {
        // Weak pointers, so that the registry does not keep a runner alive after its last owner
        // let go.
        static std::map<juce::String, std::weak_ptr<FactoryPassRunner>> runners;
        return runners;
    }
}

std::shared_ptr<FactoryPassRunner> FactoryPassRunner::start (const juce::File& folder, const juce::String& version,
                                                             const juce::String& what, std::unique_ptr<FactoryPass> pass)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (auto previous = running (folder))
        previous->cancel();

    std::shared_ptr<FactoryPassRunner> runner (new FactoryPassRunner (folder, version, what, std::move (pass)));
    factoryPassRunnerRegistry()[folder.getFullPathName()] = runner;

    // The first turn may already finish the pass and unregister the runner, so the timer starts
    // only afterwards and only if parts are left.
    runner->runTurn();
    if (! runner->isFinished())
        runner->startTimer (1);
    return runner;
}

std::shared_ptr<FactoryPassRunner> FactoryPassRunner::running (const juce::File& folder)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& runners = factoryPassRunnerRegistry();
    const auto found = runners.find (folder.getFullPathName());
    if (found == runners.end())
        return nullptr;

    auto runner = found->second.lock();
    if (runner == nullptr || runner->isFinished())
    {
        runners.erase (found);
        return nullptr;
    }
    return runner;
}

FactoryPassRunner::FactoryPassRunner (const juce::File& f, const juce::String& v, const juce::String& w,
                                      std::unique_ptr<FactoryPass> p)
    : folder (f), version (v), what (w), pass (std::move (p)),
      lastProgress (juce::Time::getMillisecondCounterHiRes())
{
}

FactoryPassRunner::~FactoryPassRunner()
{
    // The last owner went: the pass stops here, without its marker.
    stopTimer();
    pass.reset();
    unregister();
}

void FactoryPassRunner::cancel()
{
    if (isFinished())
        return;

    stopTimer();
    pass.reset();
    unregister();
    listeners.call ([] (Listener& l) { l.factoryPassProgressed (true); });
}

void FactoryPassRunner::timerCallback()
{
    runTurn();
}

void FactoryPassRunner::runTurn()
{
    if (pass == nullptr)
        return;

    const auto started = juce::Time::getMillisecondCounterHiRes();
    auto more = true;
    // The time is checked between parts, so one long part is not cut short: parts of 15 ms end the
    // turn after the third, at 45 ms.
    do
        more = pass->writeNext();
    while (more && juce::Time::getMillisecondCounterHiRes() - started < sliceMilliseconds);

    const auto now = juce::Time::getMillisecondCounterHiRes();
    longestTurn = juce::jmax (longestTurn, now - started);

    if (! more)
    {
        finish (pass->allWritten());
        return;
    }

    if (now - lastProgress >= progressMilliseconds)
    {
        lastProgress = now;
        listeners.call ([] (Listener& l) { l.factoryPassProgressed (false); });
    }
}

void FactoryPassRunner::finish (bool written)
{
    stopTimer();
    pass.reset();
    // Done before the listeners are called, so one that asks running for this folder gets nullptr
    // and not this finished runner.
    unregister();

    // Without the marker the next start writes the set again, so a file that failed is not
    // missing for good. The failure's text waits for whoever shows it, once.
    const auto marker = folder.getChildFile (".version");
    if (! (written && marker.replaceWithText (version)))
        FactoryUpkeepFailures::record (folder, what);

    listeners.call ([] (Listener& l) { l.factoryPassProgressed (true); });
}

void FactoryPassRunner::unregister()
{
    auto& runners = factoryPassRunnerRegistry();
    const auto found = runners.find (folder.getFullPathName());
    if (found != runners.end())
    {
        const auto registered = found->second.lock();
        // A finished runner can outlive its entry: when its destructor comes here, the folder may
        // already belong to a newer runner, whose entry must stay. In the destructor of a runner
        // still registered, lock gives nullptr.
        if (registered == nullptr || registered.get() == this)
            runners.erase (found);
    }
}
