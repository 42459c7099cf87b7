/*
 * Converts a controller table to and from the state text and the map document. Both readers start
 * from an empty table and pass each entry through assign(), so text and XML drop bad entries by
 * the same rules. The table holds indices but the saved forms hold parameter ids, so a saved map
 * still fits after parameters change their order.
 */
#include "content/MidiMap.h"

namespace MidiMap
{
    namespace
    {
        void assign (Table& table, int cc, const juce::String& id, const FindParameter& find)
        {
            if (! juce::isPositiveAndBelow (cc, numControllers))
                return;
            // An unknown id leaves the entry alone: after a valid item for controller 1, a later
            // one with an unknown id does not unmap it.
            if (const auto index = find (id); index >= 0)
                table[(size_t) cc] = index;
        }
    }

    Table emptyTable() noexcept
    {
        Table table;
        table.fill (-1);
        return table;
    }

    Table fromText (const juce::String& text, const FindParameter& find)
    {
        auto table = emptyTable();
        for (const auto& item : juce::StringArray::fromTokens (text, ";", {}))
        {
            if (item.isEmpty())
                continue;

            const auto equals = item.indexOfChar ('=');
            const auto cc = (equals >= 0 ? item.substring (0, equals) : item).getIntValue();
            assign (table, cc, equals >= 0 ? item.substring (equals + 1) : juce::String(), find);
        }
        return table;
    }

    juce::String toText (const Table& table, const juce::StringArray& ids)
    {
        juce::StringArray items;
        for (int cc = 0; cc < numControllers; ++cc)
            if (const auto index = table[(size_t) cc]; juce::isPositiveAndBelow (index, ids.size()))
                items.add (juce::String (cc) + "=" + ids[index]);
        return items.joinIntoString (";");
    }

    std::unique_ptr<juce::XmlElement> toXml (const Table& table, const juce::StringArray& ids, const juce::StringArray& names)
    {
        auto root = std::make_unique<juce::XmlElement> ("TavrinMidiMap");
        for (int cc = 0; cc < numControllers; ++cc)
        {
            const auto index = table[(size_t) cc];
            if (! juce::isPositiveAndBelow (index, ids.size()))
                continue;

            auto* map = root->createNewChildElement ("Map");
            map->setAttribute ("cc", cc);
            map->setAttribute ("param", ids[index]);
            // names must run parallel to ids, as one index serves both. fromXml() never reads this
            // attribute.
            map->setAttribute ("name", names[index].substring (0, 64));
        }
        return root;
    }

    bool fromXml (const juce::XmlElement& root, const FindParameter& find, Table& table)
    {
        if (! root.getTagName().equalsIgnoreCase ("TavrinMidiMap"))
            return false;

        // Built aside and assigned whole, so the map is replaced, not merged: controllers the
        // document leaves out end at -1. A missing "cc" reads as -1, which assign() rejects,
        // instead of landing on controller 0.
        auto read = emptyTable();
        for (const auto* child : root.getChildIterator())
            if (child->getTagName().equalsIgnoreCase ("Map"))
                assign (read, child->getIntAttribute ("cc", -1), child->getStringAttribute ("param"), find);

        table = read;
        return true;
    }
}
