#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

/** The audio thread's receipt for the half of a two-half table it reads.

    The audio thread acknowledges, once per block, the half it has just taken (or -1 for
    none). Before the message thread writes a half, it waits until the audio thread has
    acknowledged the half that is current now: from then on the audio thread only takes the
    current half, so the other one is free. The audio thread never waits. A reader that has
    never taken anything, or has taken nothing for idleMs (the host stopped processing), is
    not waited for.
*/
class ReaderAcknowledgement
{
public:
    static constexpr double idleMs = 500.0;

    /** [audio] Records the half (0, 1, or -1 for none) the block reads. */
    void acknowledge (int half) noexcept
    {
        taken.store (half, std::memory_order_seq_cst);
        lastTakeMs.store (juce::Time::getMillisecondCounterHiRes(), std::memory_order_relaxed);
        takes.fetch_add (1, std::memory_order_release);
    }

    /** [message] Returns once the reader has acknowledged `current`, or is not running:
        it has never taken a half, or has taken none for idleMs. */
    void waitFor (int current) const noexcept
    {
        while (taken.load (std::memory_order_seq_cst) != current
               && takes.load (std::memory_order_acquire) != 0
               && juce::Time::getMillisecondCounterHiRes() - lastTakeMs.load (std::memory_order_relaxed) <= idleMs)
        {
            juce::Thread::sleep (1);
        }
    }

    /** [any] The half the reader acknowledged last, -2 before its first block. */
    int lastTaken() const noexcept { return taken.load (std::memory_order_acquire); }

private:
    std::atomic<int> taken { -2 };
    std::atomic<uint32_t> takes { 0 };
    std::atomic<double> lastTakeMs { 0.0 };
};

/** A table the message thread recomputes and the audio thread reads without locks.

    The writer fills the spare half and publishes it with one atomic store of the current
    index; a separate flag says whether the table is in use at all, so the reader gets
    nullptr for an identity or flat curve. spare() waits for the reader's acknowledgement
    of the current half first, so a second bake within one block never rewrites the half
    that block still reads.
*/
template <typename Value, size_t size>
class AcknowledgedTable
{
public:
    AcknowledgedTable() { for (auto& b : banks) b.fill (Value {}); }

    /** [message] The half the next publish() makes current; may wait for the reader. */
    Value* spare() noexcept
    {
        const auto c = bank.load (std::memory_order_acquire);
        reader.waitFor (c);
        return banks[(size_t) (1 - c)].data();
    }

    /** [message] Makes the spare half current and says whether the table is in use. */
    void publish (bool inUse) noexcept
    {
        bank.store (1 - bank.load (std::memory_order_relaxed), std::memory_order_seq_cst);
        present.store (inUse, std::memory_order_release);
    }

    /** [any] The current half, or nullptr when the table is not in use. Does not
        acknowledge: for the editor and for tests. */
    const Value* current() const noexcept
    {
        if (! present.load (std::memory_order_acquire))
            return nullptr;
        return banks[(size_t) bank.load (std::memory_order_acquire)].data();
    }

    /** [audio] The current half (or nullptr when not in use), acknowledged as the half the
        block reads. Call once per block and read only the result during the block. */
    const Value* take() noexcept
    {
        const auto c = bank.load (std::memory_order_seq_cst);
        reader.acknowledge (c);
        return present.load (std::memory_order_acquire) ? banks[(size_t) c].data() : nullptr;
    }

    bool isPresent() const noexcept { return present.load (std::memory_order_acquire); }
    int bankIndex() const noexcept  { return bank.load (std::memory_order_acquire); }
    const ReaderAcknowledgement& acknowledgement() const noexcept { return reader; }

    static constexpr size_t length = size;

private:
    std::array<std::array<Value, size>, 2> banks;
    std::atomic<int> bank { 0 };
    std::atomic<bool> present { false };
    ReaderAcknowledgement reader;
};
