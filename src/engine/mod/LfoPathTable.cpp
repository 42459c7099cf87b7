#include "engine/mod/LfoPathTable.h"

#include <algorithm>
#include <cmath>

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
    const auto index = guard.beginWrite();
    auto& bank = banks[(size_t) index];
    path.render (bank.x.data(), bank.y.data(), tableSize);
    guard.endWrite (index);
}

float LfoPathTable::evaluate (double phase01, int axis) const noexcept
{
    const auto phase = phase01 >= 0.0 ? std::min (phase01, 0.99999) : 0.0;
    const auto position = phase * tableSize;
    const auto i = (int) position;
    const auto fraction = (float) (position - i);

    return guard.read ([&] (int index)
    {
        const auto& bank = banks[(size_t) index];
        const auto& table = axis == 0 ? bank.x : bank.y;
        const auto a = table[(size_t) i];
        const auto b = table[(size_t) ((i + 1) & (tableSize - 1))];
        return a + (b - a) * fraction;
    });
}
