#include "engine/mod/DoubleBankGuard.h"

#include <gtest/gtest.h>

#include <array>

namespace doubleBankGuardTest
{

namespace
{
    /** Two banks of one number each, published and read through a guard. */
    struct Banks
    {
        void publish (int value)
        {
            const auto bank = guard.beginWrite();
            values[(size_t) bank] = value;
            guard.endWrite (bank);
        }

        DoubleBankGuard guard;
        std::array<int, 2> values { 1, 0 };
    };
}

TEST (DoubleBankGuard, WritesTheInactiveBankAndFlips)
{
    DoubleBankGuard guard;
    EXPECT_EQ (0, guard.activeBank());

    const auto first = guard.beginWrite();
    EXPECT_EQ (1, first);
    EXPECT_EQ (1u, guard.sequenceOf (1) & 1u) << "open while written";
    EXPECT_EQ (0, guard.activeBank()) << "readers stay on the old bank meanwhile";
    guard.endWrite (first);
    EXPECT_EQ (1, guard.activeBank());
    EXPECT_EQ (0u, guard.sequenceOf (1) & 1u);

    const auto second = guard.beginWrite();
    EXPECT_EQ (0, second);
    guard.endWrite (second);
    EXPECT_EQ (0, guard.read ([] (int bank) { return bank; }));
}

TEST (DoubleBankGuard, ReadIsRepeatedOnlyWhenItsBankWasRewritten)
{
    // Publishes land in the middle of a read, on the reader's own thread: a writer that
    // waited for the reader would never return.
    struct Case { int publishesDuringRead; int expectedCalls; int expectedValue; };
    const Case cases[] = {
        { 0, 1, 1 },   // nothing changes
        { 1, 1, 1 },   // the publish fills the other bank: the read stays valid
        { 2, 2, 3 },   // the second publish refills the bank being read: read again
        { 3, 2, 4 },
        { 4, 2, 5 },
    };

    for (const auto& c : cases)
    {
        Banks banks;
        int calls = 0;

        const auto result = banks.guard.read ([&] (int bank)
        {
            const auto value = banks.values[(size_t) bank];
            if (calls++ == 0)
                for (int i = 0; i < c.publishesDuringRead; ++i)
                    banks.publish (2 + i);
            return value;
        });

        EXPECT_EQ (c.expectedCalls, calls) << c.publishesDuringRead << " publishes";
        EXPECT_EQ (c.expectedValue, result) << c.publishesDuringRead << " publishes";
    }
}

TEST (DoubleBankGuard, ReaderGivesUpAfterBoundedAttempts)
{
    Banks banks;
    int calls = 0;
    banks.guard.read ([&] (int bank)
    {
        ++calls;
        banks.publish (calls);
        banks.publish (calls);
        return banks.values[(size_t) bank];
    });

    EXPECT_EQ (DoubleBankGuard::maxReadAttempts, calls);
}

} // namespace doubleBankGuardTest
