#pragma once

#include <cstddef>

/** A block of memory that asks the system for large pages where it has them (transparent
    huge pages on Linux; elsewhere the block is plain): data touched all over it then costs a
    few page-table entries instead of one per 4 KB. It starts on a large page, so every whole
    large page in it can be one; the part after the last whole one stays on small pages, so
    the block takes no more memory than its size. The bytes are not cleared. [message] */
class LargePageBlock
{
public:
    static constexpr size_t pageSize = size_t { 2 } << 20;

    explicit LargePageBlock (size_t bytes);
    ~LargePageBlock();

    LargePageBlock (const LargePageBlock&) = delete;
    LargePageBlock& operator= (const LargePageBlock&) = delete;

    char* data() const noexcept { return bytes; }
    size_t size() const noexcept { return length; }

private:
    char* bytes = nullptr;
    size_t length = 0;
};
