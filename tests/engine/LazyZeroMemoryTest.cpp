/*
 * Checks a lazily committed zero-filled memory block by watching how much memory the process
 * holds. One test compares readings of resident bytes around allocating, writing and reading a
 * large block. Another counts resident pages one by one after a commit whose populate call is made
 * to fail. The last covers reallocation, moving and a zero size. The readings are taken in a fixed
 * order, since each touch of a page can change the next reading.
 */
#include "platform/ProcessMemory.h"
#include "engine/LazyZeroMemory.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iostream>
#include <vector>

namespace lazyZeroMemoryTest
{

namespace
{
    constexpr size_t megabytes = 64;
    // The shift by 20 turns megabytes into bytes, so 64 gives 67,108,864 bytes, or 16,777,216
    // floats. The block has to dwarf the few megabytes of slack in the checks below.
    constexpr size_t blockBytes = megabytes << 20;
}

namespace
{
    /** Whether this kernel backs reads of untouched anonymous pages with its shared zero page.
        Some virtual machines run without one: there a read commits the page as a write does. */
    bool readsShareTheZeroPage()
    {
        LazyZeroMemory probe;
        probe.allocate (16 << 20);
        const auto before = ProcessMemory::residentBytes();
        // Volatile, so that the compiler cannot drop the reads whose side effect on the pages is
        // being measured.
        volatile float sum = 0.0f;
        const auto* floats = probe.as<float>();
        // A step of 1024 floats is 4096 bytes, which reads each 4 KiB page once.
        for (size_t i = 0; i < probe.size() / sizeof (float); i += 1024)
            sum = sum + floats[i];
        // If reads commit pages, the resident size grows by about 16 MiB, far over the 4 MiB
        // limit; with a shared zero page it hardly moves.
        return ProcessMemory::residentBytes() - before < (juce::int64) (4 << 20);
    }
}

TEST (LazyZeroMemory, ReadsZerosAndCommitsOnlyWhatIsTouched)
{
    LazyZeroMemory block;
    const auto before = ProcessMemory::residentBytes();
    block.allocate (blockBytes);
    ASSERT_NE (block.data(), nullptr);
    EXPECT_EQ (block.size(), blockBytes);
    const auto afterAllocating = ProcessMemory::residentBytes();

    const auto count = blockBytes / sizeof (float);
    // Only the first half is written, so the second half stays untouched until the read below.
    std::fill_n (block.as<float>(), count / 2, 1.0f);
    const auto afterWriting = ProcessMemory::residentBytes();

    const auto* floats = block.as<float>();
    EXPECT_TRUE (std::all_of (floats + count / 2, floats + count, [] (float x) { return x == 0.0f; })) << "reads as zeros";
    const auto afterReading = ProcessMemory::residentBytes();

    // The size checks need a usable first reading; when it is zero they are skipped and only the
    // contents are checked.
    if (before > 0)
    {
        EXPECT_LT (afterAllocating - before, (juce::int64) (4 << 20)) << "allocating commits nothing";
        // Half of 64 MiB is 32, so the growth must lie between 28 and 40 MiB. The margin absorbs
        // whatever else the process allocates or releases meanwhile.
        EXPECT_GT (afterWriting - afterAllocating, (juce::int64) ((megabytes / 2 - 4) << 20)) << "writing half commits half";
        EXPECT_LT (afterWriting - afterAllocating, (juce::int64) ((megabytes / 2 + 8) << 20));

        // The probe allocates a block of its own, so it runs after all the readings have been
        // taken.
        if (readsShareTheZeroPage())
            EXPECT_LT (afterReading - afterWriting, (juce::int64) (8 << 20)) << "reading commits nothing";
        else
            std::cout << "[          ] this kernel commits pages on reading: only writes are checked\n";
    }

    // The last written float and the first unwritten one, to catch a write that ends one element
    // off.
    EXPECT_EQ (block.as<float>()[count / 2 - 1], 1.0f);
    EXPECT_EQ (block.as<float>()[count / 2], 0.0f);
}

namespace
{
    /** How many of the pages holding [address, address + bytes) are resident. */
    size_t residentPages (const void* address, size_t bytes)
    {
        const auto page = (size_t) sysconf (_SC_PAGESIZE);
        // mincore needs a page-aligned start, so the address is rounded down to its page.
        const auto start = reinterpret_cast<std::uintptr_t> (address) / page * page;
        const auto end = reinterpret_cast<std::uintptr_t> (address) + bytes;
        // Rounds up to cover a partly used last page: with 4096-byte pages, 4096 bytes from offset
        // 8 give (4104 + 4095) / 4096 = 2 pages.
        std::vector<unsigned char> resident ((end - start + page - 1) / page);
        if (mincore (reinterpret_cast<void*> (start), end - start, resident.data()) != 0)
            return 0;
        // mincore defines only the lowest bit of each byte, so the others are masked off.
        return (size_t) std::count_if (resident.begin(), resident.end(), [] (unsigned char r) { return (r & 1) != 0; });
    }

    // Shared by both passes of the commit test, which resets it before each commit.
    int populateCalls = 0;

    /** A kernel before 5.14: MADV_POPULATE_WRITE is refused. */
    int refusedPopulate (void*, size_t)
    {
        ++populateCalls;
        errno = EINVAL;
        return -1;
    }
}

TEST (LazyZeroMemory, CommitTouchesEveryPageWhenThePopulateCallIsRefused)
{
    const auto page = (size_t) sysconf (_SC_PAGESIZE);
    constexpr size_t pages = 256;

    for (const auto whole : { true, false })
    {
        LazyZeroMemory block;
        block.allocate (pages * page);
        block.as<float>()[3] = 5.0f; // the first page holds a value the commit must keep
        // The single write must have made one page resident; otherwise the counts after the commit
        // would prove nothing.
        ASSERT_EQ (residentPages (block.data(), block.size()), 1u);

        populateCalls = 0;
        // A range from inside its first page to inside its last commits every page it touches.
        const auto committed = whole ? block.commit (refusedPopulate)
                                     : block.commit (page + 8, (pages - 3) * page, refusedPopulate);
        EXPECT_TRUE (committed) << whole;
        EXPECT_EQ (populateCalls, 1) << whole;
        // The partial range starts 8 bytes into page 1 and ends 8 bytes into page 254, which is
        // 254 pages. With page 0, already written, that makes 255 of 256, and the last page stays
        // untouched.
        EXPECT_EQ (residentPages (block.data(), block.size()), whole ? pages : pages - 1) << whole;
        EXPECT_EQ (residentPages (block.as<char>(), 2 * page), 2u) << whole;
        EXPECT_EQ (block.as<float>()[3], 5.0f) << whole;
        // Float index page lies four pages into the block, inside both ranges, so a page touched
        // by the commit must still read as zero.
        EXPECT_EQ (block.as<float>()[page], 0.0f) << whole;
    }
}

TEST (LazyZeroMemory, ReallocatingGivesFreshZerosAndMovingKeepsTheBlock)
{
    LazyZeroMemory block;
    block.allocate (4096 * 3);
    std::fill_n (block.as<float>(), 3 * 1024, 2.0f);

    // The same size again, so a block that was reused without being cleared would still show 2.0.
    block.allocate (4096 * 3);
    EXPECT_EQ (block.as<float>()[100], 0.0f);
    block.as<float>()[5] = 7.0f;

    LazyZeroMemory moved (std::move (block));
    // The source must give up its pointer and size, so that the pages have one owner.
    EXPECT_EQ (block.data(), nullptr);
    EXPECT_EQ (block.size(), 0u);
    EXPECT_EQ (moved.as<float>()[5], 7.0f);

    moved.allocate (0);
    EXPECT_EQ (moved.data(), nullptr);
}

} // namespace lazyZeroMemoryTest
