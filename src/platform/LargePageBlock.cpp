#include "platform/LargePageBlock.h"

#include <juce_core/juce_core.h>

#include <new>

#if JUCE_LINUX
 #include <sys/mman.h>
#endif

LargePageBlock::LargePageBlock (size_t wanted)
    : length (wanted)
{
    if (length == 0)
        return;

    // Aligned to a large page, so that every whole large page of it can be one.
    bytes = static_cast<char*> (::operator new (length, std::align_val_t { pageSize }));
   #if JUCE_LINUX
    // A hint: where the system gives none, the block stays on small pages.
    madvise (bytes, length, MADV_HUGEPAGE);
   #endif
}

LargePageBlock::~LargePageBlock()
{
    if (bytes != nullptr)
        ::operator delete (bytes, std::align_val_t { pageSize });
}
