#include "engine/mod/DoubleBankGuard.h"

int DoubleBankGuard::beginWrite() noexcept
{
    const auto bank = 1 - active.load (std::memory_order_relaxed);
    auto& sequence = sequences[(size_t) bank];

    // Odd before any byte of the bank changes, so a reader still inside it sees the change.
    sequence.store (sequence.load (std::memory_order_relaxed) + 1u, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
    return bank;
}

void DoubleBankGuard::endWrite (int bank) noexcept
{
    auto& sequence = sequences[(size_t) (bank & 1)];
    sequence.store (sequence.load (std::memory_order_relaxed) + 1u, std::memory_order_release);
    active.store (bank & 1, std::memory_order_release);
}
