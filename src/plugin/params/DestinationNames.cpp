/*
 * Sorts parameter ids into families by prefix and turns modulation destinations and effect types
 * into text. For a destination index, destinationDisplayName fetches the entry from the
 * processor's matrix, parseFxDestination works out rack, instance and type from the id, and
 * fxSlotDisplayName supplies the effect's name. Parse results stay in a function-local map keyed
 * by id, filled on first use.
 */
#include "plugin/params/DestinationNames.h"

#include "engine/ModDestination.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"

#include <unordered_map>

int paramGroupIndex (const juce::String& id)
{
    // The order matters: "labBr" before everything, the bus racks before "fx".
    static const std::pair<const char*, int> prefixes[] = {
        { "labBr", 18 }, { "osc1", 0 }, { "osc2", 1 }, { "osc3", 2 }, { "sub", 3 }, { "noise", 4 },
        { "geiger", 4 }, { "f1", 6 }, { "f2", 7 }, { "flt", 8 }, { "amp", 8 }, { "env", 9 },
        { "lfo", 10 }, { "fb1", 12 }, { "fb2", 13 }, { "fx", 11 }, { "arpMod", 15 }, { "macro", 16 },
        { "clip", 17 }, { "seq", 14 }, { "porta", 14 }, { "velo", 14 }, { "glide", 14 },
    };

    for (const auto& [prefix, group] : prefixes)
        if (id.startsWith (prefix))
            return group;
    // An id that starts with "arp" but not with "arpMod" matches no row and lands here.
    return 5;
}

juce::String fxTypeDisplayName (int type)
{
    if (type == Fx::index (FxType::eq))
        return "Equalizer";
    if (type == Fx::index (FxType::dimension))
        return "Hyper/Dimension";
    // Guards the registry index below: a negative or too large type yields an empty name.
    if (! juce::isPositiveAndBelow (type, Fx::numTypes))
        return {};
    return Fx::registry()[(size_t) type].name;
}

juce::String fxSlotDisplayName (int type, int instance)
{
    auto name = fxTypeDisplayName (type);
    if (instance > 0)
        name << " " << (instance + 1);
    return name;
}

FxDestination parseFxDestination (const ModDestination& destination)
{
    static std::unordered_map<juce::String, FxDestination> cache;

    const auto& s = destination.id;
    if (const auto found = cache.find (s); found != cache.end())
        return found->second;

    FxDestination result;
    if (s.startsWith ("fx") || s.startsWith ("fb1") || s.startsWith ("fb2"))
    {
        static const char* const rackPrefixes[] = { "fx", "fb1", "fb2" };
        const auto& types = Fx::registry();
        int best = 0;

        for (int b = 0; b < 3; ++b)
            for (int k = 0; k < 3; ++k)
                for (int t = 0; t < Fx::numTypes; ++t)
                {
                    // Types 13 to 15 are matched as instance 0 only, so no numbered candidate is
                    // built for them.
                    if (k >= 1 && t >= 13 && t <= 15)
                        continue;

                    juce::String candidate (rackPrefixes[b]);
                    if (k >= 1)
                        candidate << "x" << k;
                    candidate << types[(size_t) t].shortId;

                    // One short id may begin another, so the longest match wins; bus 1, instance 2
                    // is tried as "fb1x2" plus the short id.
                    if (candidate.length() > best && s.startsWith (candidate))
                    {
                        result = { b, k, t };
                        best = candidate.length();
                    }
                }
    }

    // Ids of no effect are stored too, with bus -1, so an id is searched for at most once.
    cache.emplace (s, result);
    return result;
}

juce::String destinationDisplayName (const TavrinAudioProcessor& processor, int d)
{
    const auto& destinations = processor.modMatrix().destinations();
    if (! juce::isPositiveAndBelow (d, (int) destinations.size()))
        return {};

    const auto& entry = destinations[(size_t) d];
    const auto fx = parseFxDestination (entry);
    // Must come before rackHeads is indexed, since bus is -1 here.
    if (fx.bus < 0)
        return entry.name;

    static const char* const rackHeads[] = { "FX ", "Bus 1 FX ", "Bus 2 FX " };
    juce::String head (rackHeads[fx.bus]);
    head << Fx::registry()[(size_t) fx.type].name;
    if (fx.instance > 0)
        head << " " << (fx.instance + 1);
    head << " ";

    // A name that lacks the head is kept whole as the label. An equalizer on bus 1, instance 1,
    // reads "Bus 1: Equalizer 2 " plus the label.
    const auto label = entry.name.startsWith (head) ? entry.name.substring (head.length()) : entry.name;

    juce::String text;
    if (fx.bus > 0)
        text << "Bus " << fx.bus << ": ";
    text << fxSlotDisplayName (fx.type, fx.instance) << " " << label;
    return text;
}
