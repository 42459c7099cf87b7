#include "engine/LazyZeroMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#if defined (__unix__) || defined (__APPLE__)
 #include <sys/mman.h>
 #include <unistd.h>
 #define TAVRIN_LAZY_MMAP 1
#endif

LazyZeroMemory::~LazyZeroMemory()
{
    release();
}

LazyZeroMemory::LazyZeroMemory (LazyZeroMemory&& other) noexcept
    : memory (std::exchange (other.memory, nullptr)),
      bytes (std::exchange (other.bytes, 0)),
      mapped (std::exchange (other.mapped, false))
{
}

LazyZeroMemory& LazyZeroMemory::operator= (LazyZeroMemory&& other) noexcept
{
    if (this != &other)
    {
        release();
        memory = std::exchange (other.memory, nullptr);
        bytes = std::exchange (other.bytes, 0);
        mapped = std::exchange (other.mapped, false);
    }
    return *this;
}

void LazyZeroMemory::allocate (size_t newBytes)
{
    release();
    if (newBytes == 0)
        return;

   #if TAVRIN_LAZY_MMAP
    // An anonymous private mapping reads as zeros and takes a page of memory only when the
    // page is first written.
    auto* p = mmap (nullptr, newBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    memory = p;
    mapped = true;
   #else
    memory = std::calloc (newBytes, 1);
    if (memory == nullptr)
        throw std::bad_alloc();
    mapped = false;
   #endif

    bytes = newBytes;
}

int LazyZeroMemory::populateWrite (void* address, size_t count) noexcept
{
   #if TAVRIN_LAZY_MMAP && defined (__linux__)
    // Faults the pages in as a write would, leaving their bytes as they are.
    constexpr int populateWriteAdvice = 23; // MADV_POPULATE_WRITE
    return madvise (address, count, populateWriteAdvice);
   #else
    static_cast<void> (address);
    static_cast<void> (count);
    return -1;
   #endif
}

bool LazyZeroMemory::commit (Populate populate) noexcept
{
    return commit (0, bytes, populate);
}

bool LazyZeroMemory::commit (size_t offset, size_t count, Populate populate) noexcept
{
    // calloc's memory was committed when it was cleared.
    if (memory == nullptr || offset >= bytes || count == 0 || ! mapped)
        return true;

   #if TAVRIN_LAZY_MMAP
    const auto page = (size_t) sysconf (_SC_PAGESIZE);
    const auto first = offset / page * page;
    const auto end = std::min (bytes, offset + std::min (count, bytes - offset));
    auto* const start = static_cast<char*> (memory) + first;
    if (populate != nullptr && populate (start, end - first) == 0)
        return true;

    // Without the call (an older kernel): a write to each page commits it. The audio thread
    // may be writing the same word: a compare-and-swap of the word with its own value
    // changes nothing it wrote, and only a successful one is known to have written.
    for (auto at = first; at < end; at += page)
    {
        std::atomic_ref<std::uint32_t> word (*reinterpret_cast<std::uint32_t*> (static_cast<char*> (memory) + at));
        auto seen = word.load (std::memory_order_relaxed);
        while (! word.compare_exchange_weak (seen, seen, std::memory_order_relaxed))
        {
        }
    }
    return true;
   #else
    static_cast<void> (populate);
    return true;
   #endif
}

void LazyZeroMemory::release() noexcept
{
    if (memory == nullptr)
        return;

   #if TAVRIN_LAZY_MMAP
    if (mapped)
        munmap (memory, bytes);
    else
        std::free (memory);
   #else
    std::free (memory);
   #endif

    memory = nullptr;
    bytes = 0;
    mapped = false;
}

#undef TAVRIN_LAZY_MMAP
