/*
 * Cuts one block into equal slots and hands them out in order; none is ever taken back.
 */
#include "engine/voice/VoiceArena.h"

#include <functional>

namespace
{
    constexpr size_t voiceArenaLine = 64;
}

// Slot size rounds up to whole lines: 100 bytes make 128-byte slots.
VoiceArena::VoiceArena (size_t objectBytes, int count)
    : slotBytes ((objectBytes + voiceArenaLine - 1) / voiceArenaLine * voiceArenaLine),
      slots (count > 0 ? count : 0),
      block (slotBytes * (size_t) slots)
{
}

void* VoiceArena::take (size_t bytes) noexcept
{
    if (bytes > slotBytes || taken >= slots)
        return nullptr;
    return block.data() + slotBytes * (size_t) taken++;
}

bool VoiceArena::holds (const void* p) const noexcept
{
    const auto* c = static_cast<const char*> (p);
    // std::less orders even pointers into unrelated objects, where a plain < is unspecified.
    return block.data() != nullptr && std::less_equal<const char*>() (block.data(), c)
           && std::less<const char*>() (c, block.data() + block.size());
}
