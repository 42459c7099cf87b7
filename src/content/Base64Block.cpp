/*
 * Turns bytes into the memory block's text form and back, checking the claimed size before the
 * decoder allocates for it.
 */
#include "content/Base64Block.h"

namespace Base64Block
{
juce::String encode (const void* data, size_t numBytes)
{
    return juce::MemoryBlock (data, numBytes).toBase64Encoding();
}

bool decode (const juce::String& text, juce::MemoryBlock& block, size_t maxBytes)
{
    block.reset();

    // At most 12 digits may precede the dot, so the count below fits in 64 bits.
    const auto dot = text.indexOfChar ('.');
    if (dot <= 0 || dot > 12)
        return false;

    const auto count = text.substring (0, dot);
    if (! count.containsOnly ("0123456789"))
        return false;

    const auto bytes = (juce::uint64) count.getLargeIntValue();
    const auto characters = (juce::uint64) (text.length() - dot - 1);
    // Six characters allow 36 / 8 + 1 = 5 bytes at most.
    if (bytes > maxBytes || bytes > (characters * 6) / 8 + 1)
        return false;

    if (! block.fromBase64Encoding (text))
    {
        block.reset();
        return false;
    }

    return block.getSize() == (size_t) bytes;
}
}
