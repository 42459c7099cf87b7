#pragma once

#include <juce_core/juce_core.h>

/*  The base-64 text form that binary data takes inside the patch state: the memory block's
    own form ("<byte count>.<characters>"), not RFC 4648 Base64. Decoding checks the byte
    count against a cap and against the characters that follow before anything is sized,
    so a damaged count never turns into a huge allocation.
*/
namespace Base64Block
{
    /** The text form of some bytes. [any] Allocates. */
    juce::String encode (const void* data, size_t numBytes);

    /** Decodes a text made by encode() into block. False, with block empty, when the text
        has no '.', its count is not a plain decimal number, exceeds maxBytes or is more
        than the characters can hold. [any] Allocates. */
    bool decode (const juce::String& text, juce::MemoryBlock& block, size_t maxBytes);
}
