/*
 * Replaces the global operator new and delete, and on plain glibc builds malloc, calloc and
 * realloc too, so that each call to one of these allocation functions can bump a per-thread total.
 * The total grows only while that thread's counting flag is set. A counter sets the flag and
 * remembers the total at its start, and its count is the difference. Construct, read and destroy a
 * counter on one thread, since flag and total are both thread-local.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined (__GLIBC__) && ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
 #define TAVRIN_COUNT_MALLOC 1
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
}
#endif

namespace
{
    thread_local bool counting = false;
    thread_local size_t allocations = 0;

    // Goes straight to glibc where malloc is replaced below; through that malloc, one operator new
    // would count twice.
    void* rawMalloc (size_t size) noexcept
    {
       #if TAVRIN_COUNT_MALLOC
        return __libc_malloc (size);
       #else
        return std::malloc (size);
       #endif
    }

    void* allocate (size_t size)
    {
        if (counting)
            ++allocations;

        // A zero-size new must still return a non-null pointer, which malloc (0) need not do.
        if (auto* p = rawMalloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    void* allocateAligned (size_t size, std::align_val_t alignment)
    {
        if (counting)
            ++allocations;

        const auto a = (size_t) alignment;
        // Rounds up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at 16
        // become 35 / 16 * 16 = 32, and 0 bytes become 16.
        const auto rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;
        if (auto* p = std::aligned_alloc (a, rounded))
            return p;
        throw std::bad_alloc();
    }
}

AllocationCounter::AllocationCounter() noexcept
    : start (allocations), wasCounting (counting)
{
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    // Restores the earlier state instead of clearing it, so an enclosing counter goes on counting
    // after a nested one ends.
    counting = wasCounting;
}

size_t AllocationCounter::count() const noexcept
{
    return allocations - start;
}

void* operator new (size_t size)                                     { return allocate (size); }
void* operator new[] (size_t size)                                   { return allocate (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept     { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept   { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (size_t size, std::align_val_t a)                 { return allocateAligned (size, a); }
void* operator new[] (size_t size, std::align_val_t a)               { return allocateAligned (size, a); }
// Plain and aligned blocks alike come from the C heap, so free suits every form of delete.
void operator delete (void* p) noexcept                              { std::free (p); }
void operator delete[] (void* p) noexcept                            { std::free (p); }
void operator delete (void* p, size_t) noexcept                      { std::free (p); }
void operator delete[] (void* p, size_t) noexcept                    { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept            { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept          { std::free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept    { std::free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept  { std::free (p); }

#if TAVRIN_COUNT_MALLOC
// C allocations count too: some library containers allocate with malloc and realloc rather
// than operator new. Sanitizer builds keep their own allocator and count operator new only.
extern "C"
{
    void* malloc (size_t size)
    {
        if (counting)
            ++allocations;
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        if (counting)
            ++allocations;
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size)
    {
        // Counts each call, including one that shrinks a block or fails.
        if (counting)
            ++allocations;
        return __libc_realloc (p, size);
    }
}
#endif
