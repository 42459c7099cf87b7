#pragma once

#include <array>
#include <atomic>

/** Guards a pair of banks that one writer recompiles and readers on the audio thread read
    without waiting.

    The writer fills the bank that is not active and then makes it active. Readers pin the
    active bank for the length of one read: before it refills a bank, the writer waits
    (yielding, on its own thread) until no reader is inside that bank, so two publishes in
    quick succession never overwrite a bank a reader is still using. A reader never waits:
    it only retries its pin when a flip happens between taking the index and pinning.

    Used by ShapeTable and LfoPathTable; one writer thread at a time.
*/
class DoubleBankGuard
{
public:
    //==============================================================================
    /** [message] Index of the bank to fill, once no reader is inside it. */
    int beginWrite() noexcept;

    /** [message] Makes the bank returned by beginWrite() the active one. */
    void endWrite (int bank) noexcept;

    //==============================================================================
    /** [audio] Pins the active bank and returns its index; pair with endRead(). */
    int beginRead() const noexcept;

    /** [audio] Releases a bank pinned by beginRead(). */
    void endRead (int bank) const noexcept;

    /** [any] The active bank, without pinning it. */
    int activeBank() const noexcept { return active.load(); }

    /** Pins the active bank for its lifetime. [audio] */
    class ReadScope
    {
    public:
        explicit ReadScope (const DoubleBankGuard& g) noexcept : guard (g), bank (g.beginRead()) {}
        ~ReadScope() { guard.endRead (bank); }
        ReadScope (const ReadScope&) = delete;
        ReadScope& operator= (const ReadScope&) = delete;

        const DoubleBankGuard& guard;
        const int bank;
    };

private:
    // Sequentially consistent throughout: the reader's pin-then-recheck and the writer's
    // check-then-write rely on one total order of these operations.
    std::atomic<int> active { 0 };
    mutable std::array<std::atomic<int>, 2> readers {};
};
