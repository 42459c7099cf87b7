#pragma once

#include <array>
#include <atomic>

/** A table the message thread recomputes and the audio thread reads without locks.

    The writer fills the spare half and flips the bank index; a separate flag says whether
    the table is in use at all, so the reader gets nullptr for an identity or flat curve.
*/
template <typename Value, size_t size>
class DoubleBufferedTable
{
public:
    DoubleBufferedTable() { for (auto& b : banks) b.fill (Value {}); }

    /** [message] The half the next publish() will make current. */
    Value* spare() noexcept { return banks[(size_t) (1 - bank.load (std::memory_order_acquire))].data(); }

    /** [message] Makes the spare half current and says whether the table is in use. */
    void publish (bool inUse) noexcept
    {
        bank.store (1 - bank.load (std::memory_order_relaxed), std::memory_order_release);
        present.store (inUse, std::memory_order_release);
    }

    /** [any] The current half, or nullptr when the table is not in use. */
    const Value* current() const noexcept
    {
        if (! present.load (std::memory_order_acquire))
            return nullptr;
        return banks[(size_t) bank.load (std::memory_order_acquire)].data();
    }

    bool isPresent() const noexcept { return present.load (std::memory_order_acquire); }
    int bankIndex() const noexcept  { return bank.load (std::memory_order_acquire); }

    static constexpr size_t length = size;

private:
    std::array<std::array<Value, size>, 2> banks;
    std::atomic<int> bank { 0 };
    std::atomic<bool> present { false };
};
