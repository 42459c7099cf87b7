/*
 * Turns layout texts into racks and back, and answers the questions rack edits ask: which slots
 * are in use, which instance is free, what leaves with a unit. Reading splits at ";" first, then
 * takes the part before the brace as the unit's slot and the part inside it as its lanes. A slot
 * is accepted only if the rack built so far does not hold it, so the first mention wins and text
 * order matters. The type number indexes the registry directly, so it is checked before a slot is
 * written.
 */
#include "fx/FxRackLayout.h"

#include "fx/FxParamId.h"
#include "fx/FxRegistry.h"

#include <limits>
#include <optional>

namespace
{
    constexpr int numLegacyTypes = 11; // Distortion .. Limiter

    /** The decimal number at the start of a text: leading white space and a sign allowed,
        reading stops at the first non-digit. Large values saturate instead of overflowing. */
    std::optional<int> leadingInteger (const juce::String& text)
    {
        auto p = text.getCharPointer();

        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        auto negative = false;
        if (*p == '-' || *p == '+')
            negative = (p.getAndAdvance() == '-');

        if (! juce::CharacterFunctions::isDigit (*p))
            return std::nullopt;

        int64_t value = 0;
        // The cap is applied after each digit, so value * 10 + 9 stays far inside 64 bits however
        // long the digit run is. "99999999999" gives 2147483647, and with a minus sign
        // -2147483647.
        while (juce::CharacterFunctions::isDigit (*p))
            value = juce::jmin<int64_t> (value * 10 + (p.getAndAdvance() - '0'), std::numeric_limits<int>::max());

        return (int) (negative ? -value : value);
    }

    /** Splits at every separator, keeping empty pieces; an empty text gives no pieces. */
    juce::StringArray splitKeepingEmpty (const juce::String& text, const char* separator)
    {
        juce::StringArray pieces;
        if (text.isNotEmpty())
            pieces.addTokens (text, separator, {});
        return pieces;
    }

    bool laneHolds (const std::vector<Fx::Slot>& lane, Fx::Slot slot) noexcept
    {
        return std::find (lane.begin(), lane.end(), slot) != lane.end();
    }

    void readLanes (FxUnit& unit, const juce::String& token, const Fx::Rack& rack)
    {
        const auto open = token.indexOfChar ('{');
        if (open < 0)
            return;

        // Taking the last brace, or the rest of the token when there is none, lets a cut-off text
        // such as "SpLH:0{Dist:0" still fill lane 0.
        const auto close = token.lastIndexOfChar ('}');
        const auto laneText = close > open ? token.substring (open + 1, close) : token.substring (open + 1);
        const auto pieces = splitKeepingEmpty (laneText, "|");
        // Surplus lanes in the text are dropped, and lanes the text does not mention stay empty.
        const auto lanes = juce::jmin (Fx::laneCount (unit.slot.type), pieces.size());

        for (int i = 0; i < lanes; ++i)
        {
            auto& lane = unit.lanes[(size_t) i];

            for (const auto& part : splitKeepingEmpty (pieces[i], ","))
            {
                // Only accepted entries count towards the limit; dropped ones use up no place.
                if ((int) lane.size() >= Fx::maxLaneEntries)
                    break;

                const auto entry = Fx::slotFromString (part);
                auto inThisUnit = false;
                // The unit is not in the rack yet, so rackContains cannot see its lanes. They are
                // searched here, up to the current one, as later lanes are still empty.
                for (int j = 0; j <= i; ++j)
                    inThisUnit = inThisUnit || laneHolds (unit.lanes[(size_t) j], entry);

                if (Fx::canSitInLane (entry.type) && ! inThisUnit && ! Fx::rackContains (rack, entry))
                    lane.push_back (entry);
            }
        }
    }

    void appendSlot (juce::String& text, Fx::Slot slot)
    {
        // The type indexes the registry unchecked, so callers must test it with isType first.
        text << Fx::registry()[(size_t) slot.type].shortId << ":" << slot.instance;
    }

    bool isType (int type) noexcept
    {
        return type >= 0 && type < Fx::numTypes;
    }
}

//==============================================================================
juce::String Fx::rackToString (const Rack& rack)
{
    juce::String text;
    auto first = true;

    for (const auto& unit : rack)
    {
        if (! isType (unit.slot.type))
            continue;

        // The separator depends on what has been written, not on the loop position, because
        // skipped units would otherwise leave stray ";" characters.
        if (! first)
            text << ";";
        first = false;

        appendSlot (text, unit.slot);

        const auto lanes = laneCount (unit.slot.type);
        if (lanes == 0)
            continue;

        // A splitter gets its braces even when its lanes are empty: "SpLH:0{|}" reads back as two
        // empty lanes.
        text << "{";
        for (int i = 0; i < lanes; ++i)
        {
            if (i > 0)
                text << "|";

            auto firstEntry = true;
            for (const auto& entry : unit.lanes[(size_t) i])
            {
                if (! isType (entry.type))
                    continue;

                if (! firstEntry)
                    text << ",";
                firstEntry = false;
                appendSlot (text, entry);
            }
        }
        text << "}";
    }

    return text;
}

Fx::Rack Fx::rackFromString (const juce::String& text)
{
    Rack rack;

    for (const auto& token : splitKeepingEmpty (text, ";"))
    {
        // Nothing more can be added once the rack is full, so the rest of an oversized
        // text need not be parsed at all.
        if ((int) rack.size() >= maxRackUnits)
            break;

        const auto open = token.indexOfChar ('{');
        FxUnit unit;
        // The brace part has to go before the slot is read. In "SpLH{Dist:0|}" the first ":" lies
        // inside the braces, and the type text would become "SpLH{Dist".
        unit.slot = slotFromString (open < 0 ? token : token.substring (0, open));

        if (unit.slot.type < 0 || rackContains (rack, unit.slot))
            continue;

        // Lanes are read before the unit joins the rack, but a later top-level unit is checked
        // against them: "SpLH:0{Dist:0|};Dist:0" keeps only the splitter with its lane entry.
        if (isSplitter (unit.slot.type))
            readLanes (unit, token, rack);

        rack.push_back (std::move (unit));
    }

    return rack;
}

Fx::Slot Fx::slotFromString (const juce::String& text)
{
    const auto colon = text.indexOfChar (':');
    const auto typeText = (colon < 0 ? text : text.substring (0, colon)).trim();

    Slot slot;
    slot.type = typeFromShortId (typeText);

    const auto instance = colon < 0 ? 0 : leadingInteger (text.substring (colon + 1)).value_or (0);
    // "Dist:7" becomes instance 2 and "Dist:-1" instance 0. Any splitter number becomes 0, so
    // "SpLH:1" after "SpLH:0" counts as a repeat.
    slot.instance = isSplitter (slot.type) ? 0 : juce::jlimit (0, numInstances - 1, instance);
    return slot;
}

bool Fx::canSitInLane (int type) noexcept
{
    return isType (type) && ! isSplitter (type);
}

std::vector<Fx::Slot> Fx::flattenRack (const Rack& rack)
{
    std::vector<Slot> slots;
    for (const auto& unit : rack)
    {
        slots.push_back (unit.slot);
        for (const auto& lane : unit.lanes)
            slots.insert (slots.end(), lane.begin(), lane.end());
    }
    return slots;
}

bool Fx::rackContains (const Rack& rack, Slot slot) noexcept
{
    for (const auto& unit : rack)
    {
        if (unit.slot == slot)
            return true;

        for (const auto& lane : unit.lanes)
            if (laneHolds (lane, slot))
                return true;
    }

    return false;
}

int Fx::freeInstance (const Rack& rack, int type) noexcept
{
    const auto last = isSplitter (type) ? 0 : numInstances - 1;

    // Lane entries count as used too: with "SpLH:0{Dist:0|};Dist:1" the next free distortion is 2.
    for (int instance = 0; instance <= last; ++instance)
        if (! rackContains (rack, { type, instance }))
            return instance;

    return -1;
}

std::vector<Fx::Slot> Fx::removeUnit (Rack& rack, Slot slot)
{
    for (auto unit = rack.begin(); unit != rack.end(); ++unit)
    {
        if (unit->slot == slot)
        {
            // The lane entries are copied out before the erase, which destroys them and
            // invalidates the iterator; hence the immediate return. The slot comes in by value, so
            // it may be a copy of an element being erased.
            std::vector<Slot> removed { slot };
            for (const auto& lane : unit->lanes)
                removed.insert (removed.end(), lane.begin(), lane.end());

            rack.erase (unit);
            return removed;
        }

        for (auto& lane : unit->lanes)
        {
            const auto entry = std::find (lane.begin(), lane.end(), slot);
            if (entry != lane.end())
            {
                lane.erase (entry);
                return { slot };
            }
        }
    }

    return {};
}

std::vector<int> Fx::legacyOrder (const juce::String& text)
{
    std::vector<int> order;

    const auto add = [&order] (int type)
    {
        if (type >= 0 && type < numLegacyTypes && std::find (order.begin(), order.end(), type) == order.end())
            order.push_back (type);
    };

    for (const auto& piece : splitKeepingEmpty (text, ","))
        if (const auto type = leadingInteger (piece))
            add (*type);

    // Adding the whole range again fills the gaps, since add skips what is present. "3,1,3" gives
    // 3, 1, 0, 2, 4 and so on to 10, so the result has 11 entries whatever the text holds.
    for (int type = 0; type < numLegacyTypes; ++type)
        add (type);

    return order;
}
