/*
 * Passes a rendered path from publish to evaluate through two banks, with the guard choosing which
 * bank is written and which is read. Both sides go through its word-wise store and load.
 */
#include "engine/mod/LfoPathTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

LfoPathTable::LfoPathTable() noexcept
{
    for (auto& bank : banks)
    {
        bank.x.fill (0.5f);
        bank.y.fill (0.5f);
    }
}

void LfoPathTable::publish (const LfoPath& path)
{
    // Rendered aside first: a voice may be reading the bank while it is rewritten, so each
    // word goes in through the guard's relaxed store.
    std::vector<float> x ((size_t) tableSize), y ((size_t) tableSize);
    path.render (x.data(), y.data(), tableSize);

    const auto index = guard.beginWrite();
    auto& bank = banks[(size_t) index];
    for (size_t i = 0; i < (size_t) tableSize; ++i)
    {
        DoubleBankGuard::storeWord (bank.x[i], x[i]);
        DoubleBankGuard::storeWord (bank.y[i], y[i]);
    }
    guard.endWrite (index);
}

float LfoPathTable::evaluate (double phase01, int axis) const noexcept
{
    // NaN fails the comparison and reads as 0. The upper limit gives a position of about 1023.99,
    // so i never exceeds 1023.
    const auto phase = phase01 >= 0.0 ? std::min (phase01, 0.99999) : 0.0;
    const auto position = phase * tableSize;
    const auto i = (int) position;
    const auto fraction = (float) (position - i);

    return guard.read ([&] (int index)
    {
        const auto& bank = banks[(size_t) index];
        const auto& table = axis == 0 ? bank.x : bank.y;
        const auto a = DoubleBankGuard::loadWord (table[(size_t) i]);
        // The mask wraps entry 1023 on to entry 0, closing the lap; it works only while tableSize
        // is a power of two.
        const auto b = DoubleBankGuard::loadWord (table[(size_t) ((i + 1) & (tableSize - 1))]);
        return a + (b - a) * fraction;
    });
}
