#pragma once

#include <juce_core/juce_core.h>

/*  Which parameters the Lab may breed. Pure; any thread (the never-bred list is a static
    built once on first use).
*/

/** True when id matches pattern: equal when the pattern has no '*', else at least as long as
    the text around the first '*', starting with the text before it and ending with the text
    after it ('*' may match nothing). Case-sensitive. */
bool matchesIdPattern (const juce::String& id, const char* pattern);

/** The fifteen global ids and every id beginning with "macro", "clip", "arpMod", "seq",
    "labBr" or "kmap". */
bool isNeverBred (const juce::String& id);

/** The exclusion-mask bit of a parameter group: 1 oscillators, sub and noise (0..4), 2 filters
    and amp (6..8), 4 envelopes (9), 8 LFOs (10), 16 effect racks (11..13), else 0. */
int labGroupBit (int group);

/** Not never-bred, its group's bit not in excludeMask, and not an oscillator, sub or noise
    "Type" selector. */
bool isBreedable (const juce::String& id, int excludeMask);

/** isBreedable with the id's group (paramGroupIndex) already known. */
bool isBreedableInGroup (const juce::String& id, int group, int excludeMask);
