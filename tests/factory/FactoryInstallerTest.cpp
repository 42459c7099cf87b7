/*
 * Exercises FactoryInstaller::request with passes that merely wait, then runs the sample and
 * multisample installers with a stop flag that is already set. SlowPass plays the part of the
 * work: the installer runs it on a worker thread while the test pumps the message loop, from which
 * the waiters are called. Requests for the same set share one installer, and dropping its last
 * holder stops the pass. The requests in different tests use different set names, so none joins
 * another test's pass.
 */
#include "factory/FactoryInstaller.h"
#include "factory/FactoryMultisamples.h"
#include "factory/FactorySamples.h"
#include "factory/FactoryUpkeepFailures.h"
#include "support/MessageThreadBudget.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

#include <thread>

namespace factoryInstallerTest
{

namespace
{
    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    // Gives up after 1000 turns of 10 ms, about ten seconds, and returns the condition as asked
    // once more at the end, so the condition has to bear repeated calls.
    template <typename Condition>
    bool pumpUntil (Condition&& condition)
    {
        for (int i = 0; i < 1000 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return condition();
    }

    /** A pass that runs until it is stopped or its time is up, counting itself. */
    struct SlowPass
    {
        // Written on the worker and read by the test thread, hence atomic. The plain members below
        // have to be set before the request that starts the pass.
        std::atomic<int> runs { 0 }, stoppedRuns { 0 };
        std::atomic<bool> onMessageThread { false };
        int milliseconds = 300;
        juce::String failure;

        // The returned function captures this, so a SlowPass has to outlive the installer that
        // runs it.
        FactoryInstaller::Pass pass()
        {
            return [this] (const std::atomic<bool>& stop)
            {
                ++runs;
                onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                const auto end = nowMs() + milliseconds;
                while (nowMs() < end)
                {
                    // Polled between sleeps of 2 ms, which lets even a 20 second pass end almost
                    // at once. A stop returns an empty string, just as a success does.
                    if (stop)
                    {
                        ++stoppedRuns;
                        return juce::String();
                    }
                    std::this_thread::sleep_for (std::chrono::milliseconds (2));
                }
                return failure;
            };
        }
    };
}

TEST (FactoryInstaller, AnInstalledSetAnswersAtOnce)
{
    SlowPass slow;
    int calls = 0;
    const auto installer = FactoryInstaller::request ("test-installed", [] { return true; }, slow.pass(),
                                                      [&] (const juce::String& failure) { ++calls; EXPECT_TRUE (failure.isEmpty()); });
    // There is nothing to hold: the waiter was called inside the request and no pass was started.
    EXPECT_EQ (installer, nullptr);
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (slow.runs, 0);
}

TEST (FactoryInstaller, APassRunsOnAWorkerAndEveryWaiterHearsOnTheMessageThread)
{
    SlowPass slow;
    slow.failure = "could not write";
    juce::StringArray heard;
    const auto waiter = [&heard] (const juce::String& failure)
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        heard.add (failure);
    };

    const auto started = nowMs();
    auto first = FactoryInstaller::request ("test-worker", [] { return false; }, slow.pass(), waiter);
    auto second = FactoryInstaller::request ("test-worker", [] { return false; }, slow.pass(), waiter);
    EXPECT_LT (nowMs() - started, 100.0) << "the requests do not wait for the pass";
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, second) << "one pass per set";
    // The waiters are called from the message loop, which has not run since the requests.
    EXPECT_TRUE (heard.isEmpty());

    EXPECT_TRUE (pumpUntil ([&] { return heard.size() == 2; }));
    EXPECT_EQ (heard, juce::StringArray ({ "could not write", "could not write" }));
    EXPECT_EQ (slow.runs, 1);
    EXPECT_FALSE (slow.onMessageThread);
    EXPECT_FALSE (first->isRunning());

    // A finished pass is not joined: the next request of a set still missing starts anew.
    auto third = FactoryInstaller::request ("test-worker", [] { return false; }, slow.pass(), {});
    EXPECT_NE (third, first);
    // Ends the new pass while slow, which it refers to, still exists.
    third.reset();
}

TEST (FactoryInstaller, TheLastHolderGoingStopsThePassAndNoOneIsCalled)
{
    SlowPass slow;
    slow.milliseconds = 20000;
    int calls = 0;
    auto installer = FactoryInstaller::request ("test-stop", [] { return false; }, slow.pass(),
                                                [&] (const juce::String&) { ++calls; });
    ASSERT_NE (installer, nullptr);
    // Without this wait the stop could come before the pass begins, and stoppedRuns would stay 0.
    EXPECT_TRUE (pumpUntil ([&] { return slow.runs == 1; }));

    const auto started = nowMs();
    installer.reset();
    EXPECT_LT (nowMs() - started, MessageThreadBudget::milliseconds);
    // Read right after the reset with no pumping in between, so the reset has to wait until the
    // pass has returned.
    EXPECT_EQ (slow.stoppedRuns, 1);
    // Gives a callback queued by mistake the chance to show up.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (calls, 0);
}

TEST (FactoryInstaller, AStoppedInstallWritesNoMarkerAndRecordsNoFailure)
{
    const ScopedContentRoot root ("factory-installer", "stopped");
    const std::atomic<bool> stop { true };

    // The flag is set before the call, so no sound is written. The empty result means "no
    // failure", not "installed", which is why isInstalled is asked separately below.
    EXPECT_TRUE (FactorySamples::ensureInstalled (FactorySamples::allEntries(), &stop).isEmpty());
    EXPECT_FALSE (FactorySamples::folder().getChildFile (".version").exists());
    EXPECT_TRUE (FactorySamples::folder().findChildFiles (juce::File::findFiles, true, "*.wav").isEmpty());
    EXPECT_FALSE (FactoryUpkeepFailures::hasFailed (FactorySamples::folder()));
    EXPECT_FALSE (FactorySamples::isInstalled());

    EXPECT_TRUE (FactoryMultisamples::ensureInstalled (stop).isEmpty());
    EXPECT_FALSE (FactoryMultisamples::folder().getChildFile (".version").exists());
    EXPECT_FALSE (FactoryMultisamples::sfzFile (FactoryMultisamples::names()[0]).exists());
    EXPECT_FALSE (FactoryUpkeepFailures::hasFailed (FactoryMultisamples::folder()));
    EXPECT_FALSE (FactoryMultisamples::isInstalled());
}

} // namespace factoryInstallerTest
