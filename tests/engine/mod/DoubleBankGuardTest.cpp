#include "engine/mod/DoubleBankGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST (DoubleBankGuard, FlipsBetweenTheTwoBanks)
{
    DoubleBankGuard guard;
    EXPECT_EQ (0, guard.activeBank());

    const auto first = guard.beginWrite();
    EXPECT_EQ (1, first);
    guard.endWrite (first);
    EXPECT_EQ (1, guard.activeBank());

    const auto second = guard.beginWrite();
    EXPECT_EQ (0, second);
    guard.endWrite (second);

    const DoubleBankGuard::ReadScope scope (guard);
    EXPECT_EQ (0, scope.bank);
}

TEST (DoubleBankGuard, SecondPublishWaitsForTheReaderOfItsBank)
{
    DoubleBankGuard guard;
    const auto pinned = guard.beginRead();
    ASSERT_EQ (0, pinned);

    std::atomic<int> published { 0 };
    std::thread writer ([&] {
        for (int i = 0; i < 2; ++i)
        {
            const auto bank = guard.beginWrite();
            guard.endWrite (bank);
            ++published;
        }
    });

    // The first publish fills bank 1; the second would refill bank 0, still pinned.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    while (published.load() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    std::this_thread::sleep_for (std::chrono::milliseconds (30));
    EXPECT_EQ (1, published.load());

    guard.endRead (pinned);
    writer.join();
    EXPECT_EQ (2, published.load());
    EXPECT_EQ (0, guard.activeBank());
}
