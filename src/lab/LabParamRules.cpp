#include "lab/LabParamRules.h"

#include "ui/pages/mod/DestinationNames.h"

#include <cstring>

bool matchesIdPattern (const juce::String& id, const char* pattern)
{
    const auto* star = std::strchr (pattern, '*');
    if (star == nullptr)
        return id == pattern;

    const auto prefix = juce::String (pattern, (size_t) (star - pattern));
    const auto suffix = juce::String (star + 1);
    return id.length() >= prefix.length() + suffix.length() && id.startsWith (prefix) && id.endsWith (suffix);
}

bool isNeverBred (const juce::String& id)
{
    static const juce::String exact[] = { "mainVol",  "polyVoices", "pbUp",      "pbDown",     "transpose",
                                          "arpAdvOn", "clipOn",     "limiter",   "scaleKey",   "scaleType",
                                          "voiceMono", "voiceLegato", "seqMode", "envScale",   "lfoScale" };
    for (const auto& e : exact)
        if (id == e)
            return true;

    for (const char* prefix : { "macro", "clip", "arpMod", "seq", "labBr", "kmap" })
        if (id.startsWith (prefix))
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
    return 0;
}

bool isBreedable (const juce::String& id, int excludeMask)
{
    if (isNeverBred (id))
        return false;
    const int bit = labGroupBit (paramGroupIndex (id));
    if ((bit & excludeMask) != 0)
        return false;
    return ! (bit == 1 && id.endsWith ("Type"));
}
