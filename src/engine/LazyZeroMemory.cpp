#include "engine/LazyZeroMemory.h"

#include <cstdlib>
#include <new>
#include <utility>

#if defined (__unix__) || defined (__APPLE__)
 #include <sys/mman.h>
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
   #if TAVRIN_LAZY_MMAP && defined (__linux__)
    // Faults every page in as a write would, leaving its bytes as they are (Linux 5.14 on).
    constexpr int populateWrite = 23; // MADV_POPULATE_WRITE
    if (mapped && memory != nullptr)
        return madvise (memory, bytes, populateWrite) == 0;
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
