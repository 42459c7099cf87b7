#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/*  The wavetable document: a user wavetable's frames kept in the patch state as text.

    Payload: the name in UTF-8 and a 0 byte, the frame count K (1..256) as a 32-bit
    little-endian integer, then K frames of 2048 little-endian 32-bit floats. The payload
    is one zlib stream (level 6) and the text is its memory-block base-64 form.
*/

/** The most frames a document holds. */
constexpr int maxTableDocumentFrames = 256;

/** The longest name, in UTF-8 bytes, a document is read with. */
constexpr int maxTableDocumentNameBytes = 4096;

/** The document text of a table. Frames shorter than 2048 samples are padded with zeros,
    longer ones cut; at most 256 frames are written. [any] Allocates. */
juce::String encodeTableDocument (const std::vector<std::vector<float>>& frames, const juce::String& name);

/** Reads a document. True when the text holds a whole one: a '.'-form text whose bytes
    inflate to a name, a frame count of 1..256 and that many complete frames; bytes after
    the last frame are ignored. Never inflates more than the name, the count and 256
    frames. On false the outputs may hold partial data. [any] Allocates. */
bool decodeTableDocument (const juce::String& text, std::vector<std::vector<float>>& frames, juce::String& name);

/** "osc" + (oscillator + 1) + "TableDoc". [any] */
juce::Identifier tableDocumentKey (int oscillator);
