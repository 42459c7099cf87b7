/*
 * Exercises the pieces that pass data between the audio thread and the others: a flag that is
 * tried but never waited on, a snapshot hand-off, a two-half table and a pool that keeps objects
 * alive. Snapshots and tables share one pattern: the writer prepares new content aside and
 * publishes it, and the reader sees it afterwards. Freeing is left to the writing side, through
 * the next publish or a sweep. The allocation counter is tested first because the snapshot test
 * relies on it to show that a take allocates nothing.
 */
#include "plugin/rt/DoubleBufferedTable.h"
#include "plugin/rt/KeepAlivePool.h"
#include "plugin/rt/PublishedSnapshot.h"
#include "plugin/rt/SpinFlag.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace realtimeHandOffTest
{

TEST (AllocationCounter, CountsOnlyThisThreadsAllocations)
{
    const AllocationCounter counter;
    auto p = std::make_unique<int> (1);
    // The new thread's own make_unique must not be counted; the state std::thread allocates is,
    // because the constructor runs on this thread.
    std::thread ([] { auto q = std::make_unique<int> (2); }).join();
    EXPECT_EQ (counter.count(), 2u) << "one here, one for the thread's own state";
}

TEST (SpinFlag, TryEnterNeverWaitsWhileTheFlagIsHeld)
{
    SpinFlag flag;
    ASSERT_TRUE (flag.tryEnter());
    // The holder itself is refused too: the flag is not re-entrant, and a second try returns false
    // instead of spinning.
    EXPECT_FALSE (flag.tryEnter());
    flag.exit();
    EXPECT_TRUE (flag.tryEnter());
    flag.exit();
}

TEST (PublishedSnapshot, TheAudioSideTakesTheNewestWhenTheFlagIsFreeAndNeverFreesOne)
{
    PublishedSnapshot<int> handOff;
    handOff.take();
    EXPECT_EQ (handOff.current(), nullptr) << "nothing published yet";

    handOff.publish (std::make_shared<const int> (1));
    handOff.publish (std::make_shared<const int> (2));
    EXPECT_EQ (handOff.publishCount(), 2);
    {
        const AllocationCounter counter;
        handOff.take();
        EXPECT_EQ (counter.count(), 0u);
    }
    ASSERT_NE (handOff.current(), nullptr);
    EXPECT_EQ (*handOff.current(), 2) << "the newest, not every one in turn";

    // A take that finds the flag taken (a writer mid-publish) keeps what it has and never
    // waits; the next one gets the newer snapshot.
    const std::weak_ptr<const int> played = handOff.audioCopy();
    handOff.publish (std::make_shared<const int> (3));
    ASSERT_TRUE (handOff.handOffFlag().tryEnter());
    // This thread holds the flag until after the join, so a take that waited for it would hang the
    // test here.
    std::thread ([&] { handOff.take(); }).join();
    handOff.handOffFlag().exit();
    EXPECT_EQ (*handOff.current(), 2);
    handOff.take();
    EXPECT_EQ (*handOff.current(), 3);
    EXPECT_FALSE (played.expired()) << "the snapshot the audio side dropped is still kept for the message thread to free";
    handOff.publish (std::make_shared<const int> (4));
    EXPECT_TRUE (played.expired()) << "the next publish frees what nobody plays";
    // At most two remain: snapshot 3, which the audio side still holds, and snapshot 4, which no
    // take has fetched yet.
    EXPECT_LE (handOff.keptAlive(), 2u);
}

TEST (DoubleBufferedTable, PublishesTheSpareHalfAndHidesUnusedTables)
{
    DoubleBufferedTable<float, 4> table;
    EXPECT_EQ (table.current(), nullptr);

    table.spare()[0] = 1.0f;
    table.publish (true);
    ASSERT_NE (table.current(), nullptr);
    EXPECT_FLOAT_EQ (table.current()[0], 1.0f);

    table.spare()[0] = 2.0f;  // the reader's half is untouched until the flip
    EXPECT_FLOAT_EQ (table.current()[0], 1.0f);
    table.publish (true);
    EXPECT_FLOAT_EQ (table.current()[0], 2.0f);

    // Publishing with false hides the table from the reader: current() returns null again, as it
    // did before the first publish.
    table.publish (false);
    EXPECT_EQ (table.current(), nullptr);
}

TEST (KeepAlivePool, ReleasesOnlyWhatNothingElseHolds)
{
    struct Content : juce::ReferenceCountedObject {};
    KeepAlivePool pool;
    juce::ReferenceCountedObjectPtr<Content> held (new Content());
    juce::ReferenceCountedObjectPtr<Content> dropped (new Content());

    pool.add (held.get());
    pool.add (dropped.get());
    // Adding the same object again or adding null leaves the size alone, so the four adds make two
    // entries.
    pool.add (dropped.get());
    pool.add (nullptr);
    EXPECT_EQ (pool.size(), 2);

    // This leaves the pool's reference as the last one, which is what lets the sweep release the
    // object.
    dropped = nullptr;
    pool.sweep();
    EXPECT_EQ (pool.size(), 1);
    EXPECT_TRUE (pool.contains (held.get()));
    // One reference is this test's and one the pool's.
    EXPECT_EQ (held->getReferenceCount(), 2);
}

TEST (KeepAlivePool, AddsAndSweepsFromSeveralThreadsAtOnce)
{
    // The editor's loaders add on the message thread while a host restores (and adds) on a
    // thread of its own, and the processor's tick sweeps.
    struct Content : juce::ReferenceCountedObject {};
    KeepAlivePool pool;
    juce::ReferenceCountedObjectPtr<Content> kept (new Content());
    pool.add (kept.get());

    const auto addAndDrop = [&pool]
    {
        for (int i = 0; i < 2000; ++i)
        {
            // The local pointer goes at the end of each pass, so the object is then held by the
            // pool alone and any sweep may free it.
            juce::ReferenceCountedObjectPtr<Content> content (new Content());
            pool.add (content.get());
        }
    };

    std::atomic<bool> adding { true };
    std::thread host (addAndDrop);
    std::thread sweeper ([&]
    {
        while (adding.load())
            pool.sweep();
    });
    addAndDrop();
    host.join();
    // Cleared only after both adders are done, so the sweeper runs for as long as anything is
    // being added.
    adding = false;
    sweeper.join();

    // Objects added after the sweeper's last pass are still in the pool; this sweep clears them,
    // leaving only the one held here out of 4001 added.
    pool.sweep();
    EXPECT_EQ (pool.size(), 1);
    EXPECT_TRUE (pool.contains (kept.get()));
}

} // namespace realtimeHandOffTest
