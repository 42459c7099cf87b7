/*
 * Checks that the processor count follows the CPU affinity of the calling thread, and that the
 * identity of the binary is not empty and stays the same between calls.
 */
#include "platform/ProcessInfo.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace processInfoTest
{

TEST (ProcessInfo, UsableProcessorsFollowTheAffinityAndTheBinaryHasAnIdentity)
{
    cpu_set_t saved;
    ASSERT_EQ (sched_getaffinity (0, sizeof (saved), &saved), 0);
    const auto all = ProcessInfo::usableProcessors();
    EXPECT_EQ (all, CPU_COUNT (&saved));

    // CPU 0 may be outside the allowed set, so the lowest allowed one is searched for.
    size_t first = 0;
    while (! CPU_ISSET (first, &saved))
        ++first;
    cpu_set_t one;
    CPU_ZERO (&one);
    CPU_SET (first, &one);
    ASSERT_EQ (sched_setaffinity (0, sizeof (one), &one), 0);
    EXPECT_EQ (ProcessInfo::usableProcessors(), 1);
    // Puts the saved mask back, or later tests on this thread would stay on one CPU.
    ASSERT_EQ (sched_setaffinity (0, sizeof (saved), &saved), 0);

    const auto identity = ProcessInfo::binaryIdentity();
    EXPECT_FALSE (identity.isEmpty());
    EXPECT_EQ (identity, ProcessInfo::binaryIdentity());
}

} // namespace processInfoTest
