#pragma once

#include <cstddef>

/** A block of zero-filled memory whose pages the system commits only when they are first
    written.

    Voices and effect units keep delay lines and spectra sized for the longest use any of
    their types can make, most of which a patch never touches: with this, those untouched
    pages cost address space but no resident memory. Reading a page never written reads
    zeros. Allocated and freed on the message thread (`allocate`, the destructor); the
    audio thread only reads and writes the memory, and the first write to a page costs a
    page fault, never a heap allocation.

    Where anonymous mappings are not available the block comes from calloc.
*/
class LazyZeroMemory
{
public:
    LazyZeroMemory() noexcept = default;
    ~LazyZeroMemory();

    LazyZeroMemory (LazyZeroMemory&& other) noexcept;
    LazyZeroMemory& operator= (LazyZeroMemory&& other) noexcept;
    LazyZeroMemory (const LazyZeroMemory&) = delete;
    LazyZeroMemory& operator= (const LazyZeroMemory&) = delete;

    /** [message] Replaces the block with a fresh one of `bytes` zero bytes (none for 0);
        throws std::bad_alloc when the system refuses it. */
    void allocate (size_t bytes);

    /** The system call that commits pages as a write would without changing their bytes;
        returns 0 when it did. */
    using Populate = int (*) (void* address, size_t bytes);

    /** madvise with MADV_POPULATE_WRITE (Linux 5.14 on; older kernels refuse it with
        EINVAL); -1 where the system has no such call. */
    static int populateWrite (void* address, size_t bytes) noexcept;

    /** [message] Commits every page of the block now, without changing what it holds, so
        that the audio thread's first writes cost no page faults. Safe while another thread
        reads and writes the block. Where populate fails, each page is touched instead: one
        word per page rewritten with its own value by an atomic compare-and-swap. Returns
        true: the pages are committed. */
    bool commit (Populate populate = populateWrite) noexcept;

    /** [message] commit() for the pages holding bytes [offset, offset + count). */
    bool commit (size_t offset, size_t count, Populate populate = populateWrite) noexcept;

    void* data() const noexcept { return memory; }
    size_t size() const noexcept { return bytes; }

    /** The block as an array of T, from a byte offset. */
    template <typename T>
    T* as (size_t byteOffset = 0) const noexcept { return reinterpret_cast<T*> (static_cast<char*> (memory) + byteOffset); }

private:
    void release() noexcept;

    void* memory = nullptr;
    size_t bytes = 0;
    bool mapped = false;
};

/** A view of part of a LazyZeroMemory block as an array, with the few vector members the
    code reading it uses. */
template <typename T>
struct LazyZeroSpan
{
    T* values = nullptr;
    size_t count = 0;

    T* data() const noexcept { return values; }
    size_t size() const noexcept { return count; }
    T* begin() const noexcept { return values; }
    T* end() const noexcept { return values + count; }
    T& operator[] (size_t i) const noexcept { return values[i]; }
};
