#pragma once

#include <cstddef>

/** Counts heap allocations made on the current thread while an instance is alive.

    Real-time code must not allocate: wrap the call under test in a scope with one of
    these and check count() afterwards. Other threads' allocations are not counted.
*/
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    /** Allocations on this thread since construction. */
    size_t count() const noexcept;

private:
    size_t start;
    bool wasCounting;
};
