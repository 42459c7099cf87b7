/*
 * Decides by id and group which parameters breeding may change. `isBreedableInGroup` makes the
 * decision in order: the never-bred list, then the caller's exclusion mask, then the "Type"
 * selectors of the sound sources. `isBreedable` only looks up the group first, and
 * `matchesIdPattern` serves the role patterns separately.
 */
#include "lab/LabParamRules.h"

#include "params/ParamIds.h"
#include "plugin/params/DestinationNames.h"

#include <cstring>

namespace
{
    // Parameter ids are plain ASCII: the tests run on the raw UTF-8 bytes, without copies.
    bool startsWith (const char* id, const char* prefix) noexcept
    {
        return std::strncmp (id, prefix, std::strlen (prefix)) == 0;
    }
}

bool matchesIdPattern (const juce::String& id, const char* pattern)
{
    const char* raw = id.toRawUTF8();
    const auto* star = std::strchr (pattern, '*');
    if (star == nullptr)
        return std::strcmp (raw, pattern) == 0;

    const auto prefixLength = (size_t) (star - pattern);
    const char* suffix = star + 1;
    const auto suffixLength = std::strlen (suffix);
    const auto idLength = std::strlen (raw);
    // The length test stops prefix and suffix from sharing characters: "ab*ba" needs at least
    // four, so "aba" does not match.
    return idLength >= prefixLength + suffixLength && std::strncmp (raw, pattern, prefixLength) == 0
        && std::strcmp (raw + idLength - suffixLength, suffix) == 0;
}

bool isNeverBred (const juce::String& id)
{
    using namespace ParamIds;
    // Pointers avoid copying the ids; the whole id must be equal here, unlike the prefixes below.
    static const juce::ParameterID* const exact[] = { &mainVol,  &polyVoices, &pbUp,    &pbDown,   &transpose,
                                                      &arpAdvOn, &clipOn,     &limiter, &scaleKey, &scaleType,
                                                      &voiceMono, &voiceLegato, &seqMode, &envScale, &lfoScale };
    const char* raw = id.toRawUTF8();
    for (const auto* e : exact)
        if (id == e->getParamID())
            return true;

    for (const char* prefix : { "macro", "clip", "arpMod", "seq", "labBr", "kmap" })
        if (startsWith (raw, prefix))
            return true;
    return false;
}

int labGroupBit (int group)
{
    if (group >= 0 && group <= 4) return 1;
    if (group >= 6 && group <= 8) return 2;
    if (group == 9) return 4;
    if (group == 10) return 8;
    if (group >= 11 && group <= 13) return 16;
    // A group without a bit, such as 5, cannot be excluded by any mask.
    return 0;
}

bool isBreedable (const juce::String& id, int excludeMask)
{
    return isBreedableInGroup (id, paramGroupIndex (id), excludeMask);
}

bool isBreedableInGroup (const juce::String& id, int group, int excludeMask)
{
    if (isNeverBred (id))
        return false;
    const int bit = labGroupBit (group);
    // A mask of 10 (2 + 8) rejects filter, amp and LFO parameters and lets the other groups
    // through.
    if ((bit & excludeMask) != 0)
        return false;
    return ! (bit == 1 && id.endsWith ("Type"));
}
