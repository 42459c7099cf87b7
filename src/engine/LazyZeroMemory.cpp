#include "engine/LazyZeroMemory.h"

#include <algorithm>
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

bool LazyZeroMemory::commit() noexcept
{
    return commit (0, bytes);
}

bool LazyZeroMemory::commit (size_t offset, size_t count) noexcept
{
   #if TAVRIN_LAZY_MMAP && defined (__linux__)
    // Faults the pages in as a write would, leaving their bytes as they are (Linux 5.14 on).
    constexpr int populateWrite = 23; // MADV_POPULATE_WRITE
    if (mapped && memory != nullptr && offset < bytes && count > 0)
    {
        const auto page = (size_t) sysconf (_SC_PAGESIZE);
        const auto first = offset / page * page;
        const auto end = std::min (bytes, offset + std::min (count, bytes - offset));
        return madvise (static_cast<char*> (memory) + first, end - first, populateWrite) == 0;
    }
   #else
    static_cast<void> (offset);
    static_cast<void> (count);
   #endif
    return ! mapped;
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
