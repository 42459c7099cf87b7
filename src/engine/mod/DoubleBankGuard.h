#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/** Guards a pair of banks that one writer recompiles and readers on the audio thread read,
    without either side ever waiting for the other.

    The writer fills the bank that is not active and then makes it active. Each bank carries
    a sequence number that is odd while the writer is inside it. A reader notes the active
    bank and its sequence, reads, and checks the sequence again: when the bank was refilled
    under it (two publishes landed while it read, so the second one went into the bank it
    had taken), it throws the result away and reads the new active bank. The writer never
    waits and a reader only repeats a read, which needs a whole publish to finish within
    that read; after a few repeats it keeps its last result, which is bounded because every
    read clamps its indexes and values.

    A read may overlap a write of the same bank (it is then thrown away), so every word of a
    bank is read with loadWord() and written with storeWord(): relaxed atomic accesses,
    plain loads and stores on the machine, that make the overlap a defined race rather than
    a data race, with the guard's fences ordering them against the sequence numbers.

    Used by ShapeTable and LfoPathTable; one writer thread at a time.
*/
class DoubleBankGuard
{
public:
    /** Reads a reader repeats at most before it keeps a result. */
    static constexpr int maxReadAttempts = 8;

    //==============================================================================
    /** [message] Marks the inactive bank as being written and returns its index. Never
        waits. */
    int beginWrite() noexcept;

    /** [message] Closes the bank returned by beginWrite() and makes it the active one. */
    void endWrite (int bank) noexcept;

    //==============================================================================
    /** [audio] Calls read (bankIndex) on the active bank and returns its result, reading
        again when the bank was rewritten meanwhile. `read` must only read the bank, keep
        its indexes in range whatever it finds, and have no other side effect. */
    template <typename ReadFn>
    auto read (ReadFn&& read) const noexcept
    {
        for (int attempt = 1;; ++attempt)
        {
            const auto bank = active.load (std::memory_order_acquire);
            const auto before = sequences[(size_t) bank].load (std::memory_order_acquire);
            const auto open = (before & 1u) != 0;

            // An open active bank means a flip landed after the index was taken: take it again.
            if (open && attempt < maxReadAttempts)
                continue;

            auto result = read (bank);

            std::atomic_thread_fence (std::memory_order_acquire);
            if ((! open && sequences[(size_t) bank].load (std::memory_order_relaxed) == before)
                || attempt >= maxReadAttempts)
                return result;
        }
    }

    /** [audio] Reads one word of a bank (a float, an integer or a bool) inside read(). */
    template <typename T>
    static T loadWord (const T& word) noexcept
    {
        static_assert (std::atomic_ref<T>::is_always_lock_free);
        return std::atomic_ref<T> (const_cast<T&> (word)).load (std::memory_order_relaxed);
    }

    /** [message] Writes one word of the bank returned by beginWrite(). */
    template <typename T>
    static void storeWord (T& word, T value) noexcept
    {
        static_assert (std::atomic_ref<T>::is_always_lock_free);
        std::atomic_ref<T> (word).store (value, std::memory_order_relaxed);
    }

    //==============================================================================
    /** [any] The active bank. */
    int activeBank() const noexcept { return active.load (std::memory_order_acquire); }

    /** [any] The sequence number of a bank: odd while it is being written. */
    uint32_t sequenceOf (int bank) const noexcept { return sequences[(size_t) (bank & 1)].load (std::memory_order_acquire); }

private:
    std::atomic<int> active { 0 };
    std::array<std::atomic<uint32_t>, 2> sequences {};
};
