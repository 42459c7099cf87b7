#include "engine/mod/DoubleBankGuard.h"

#include <thread>

int DoubleBankGuard::beginWrite() noexcept
{
    const auto bank = 1 - active.load();

    // A reader stays inside a bank for one evaluation only, so this wait is short.
    while (readers[(size_t) bank].load() != 0)
        std::this_thread::yield();

    return bank;
}

void DoubleBankGuard::endWrite (int bank) noexcept
{
    active.store (bank);
}

int DoubleBankGuard::beginRead() const noexcept
{
    for (;;)
    {
        const auto bank = active.load();
        readers[(size_t) bank].fetch_add (1);

        // If a flip landed between the load and the pin, the writer may already be
        // refilling this bank: let go and pin the new active one.
        if (active.load() == bank)
            return bank;

        readers[(size_t) bank].fetch_sub (1);
    }
}

void DoubleBankGuard::endRead (int bank) const noexcept
{
    readers[(size_t) bank].fetch_sub (1);
}
