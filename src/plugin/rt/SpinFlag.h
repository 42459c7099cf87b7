#pragma once

#include <atomic>
#include <thread>

/** A 0/1 flag guarding a hand-over between the message thread and the audio thread.

    The audio thread only ever calls tryEnter() once and keeps last block's data when the
    flag is busy; the message thread may spin in enter(), since the audio thread holds the
    flag only for the length of a copy.
*/
class SpinFlag
{
public:
    /** [any] Takes the flag if it is free; never waits. */
    bool tryEnter() noexcept
    {
        int expected = 0;
        return flag.compare_exchange_strong (expected, 1, std::memory_order_acquire);
    }

    /** [message] Spins until the flag is taken. */
    void enter() noexcept
    {
        while (! tryEnter())
            std::this_thread::yield();
    }

    /** [any] Releases a flag taken by enter() or a successful tryEnter(). */
    void exit() noexcept { flag.store (0, std::memory_order_release); }

    /** Scoped enter()/exit() for the message thread. */
    struct ScopedEnter
    {
        explicit ScopedEnter (SpinFlag& f) noexcept : owner (f) { owner.enter(); }
        ~ScopedEnter() { owner.exit(); }
        SpinFlag& owner;
    };

private:
    std::atomic<int> flag { 0 };
};
