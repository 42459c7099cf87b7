/*
 * Fills a combo box with the nested destination menu in two passes. The first sorts the prepared
 * destinations into menus by group, envelope or LFO number and effect instance; the second hangs
 * those menus on the root in display order. Item texts come from a cached list, while the counts,
 * the racks and the row's current choice are read again for each build. An item id is the
 * destination index plus one, because a popup menu uses 0 for "nothing chosen".
 */
#include "ui/pages/mod/DestinationMenu.h"

#include "engine/ModDestination.h"
#include "fx/FxRegistry.h"
#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/params/DestinationNames.h"
#include "plugin/racks/FxRackState.h"

#include <map>
#include <set>
#include <tuple>

namespace
{
    bool holdsItem (const juce::PopupMenu& menu)
    {
        // Looks at the top level alone, where an entry that opens a sub-menu counts as an item
        // too.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                return true;
        return false;
    }

    /** The number formed by the digits right after the first three characters, 0 for none. */
    int numberAfterPrefix (const juce::String& id)
    {
        int n = 0;
        for (int i = 3; i < id.length() && juce::CharacterFunctions::isDigit (id[i]); ++i)
        {
            n = n * 10 + (id[i] - '0');
            // Stops a long run of digits before it can overflow the int; a value this large fails
            // the range check of the menu builder anyway.
            if (n > 1000)
                break;
        }
        return n;
    }

    using InstanceKey = std::tuple<int, int, int>; // bus, instance, type

    /** What the menu needs of one destination, worked out once: its group, the envelope or
        LFO number (groups 9 and 10), the effect instance (11..13) and the item text. */
    struct Prepared
    {
        int group = 5;
        int number = 0;
        FxDestination fx;
        juce::String text;
    };

    /** The prepared entries of a destination list. Every processor builds the same list, so
        one copy serves them all; it is redone when the list differs in size or end ids. */
    const std::vector<Prepared>& prepare (const TavrinAudioProcessor& processor)
    {
        // Shared static storage without a lock, which relies on the message thread rule. The
        // returned reference shows new content after a call that refills the list.
        static std::vector<Prepared> entries;
        static juce::String firstId, lastId;

        const auto& destinations = processor.modMatrix().destinations();
        if (entries.size() == destinations.size()
            && (destinations.empty() || (destinations.front().id == firstId && destinations.back().id == lastId)))
            return entries;

        entries.clear();
        entries.reserve (destinations.size());
        for (int j = 0; j < (int) destinations.size(); ++j)
        {
            const auto& entry = destinations[(size_t) j];
            Prepared p;
            p.group = paramGroupIndex (entry.id);

            if (p.group == 9 || p.group == 10)
            {
                p.number = numberAfterPrefix (entry.id);
                // The marker includes the space after the number, so "Env 1 " is not found in a
                // name that starts with "Env 12 ".
                const auto marker = juce::String (p.group == 9 ? "Env " : "LFO ") + juce::String (p.number) + " ";
                p.text = DestinationMenu::textAfterFirst (entry.name, marker);
            }
            else if (p.group >= 11 && p.group <= 13)
            {
                p.fx = parseFxDestination (entry);
                if (p.fx.bus >= 0)
                {
                    p.text = destinationDisplayName (processor, j);
                    // Builds the words that the rack and effect sub-menus already show, such as
                    // "Bus 2: " and the slot name, to cut them from the item. Rack 0 has no bus
                    // part. A display name that starts differently is kept whole.
                    juce::String lead;
                    if (p.fx.bus > 0)
                        lead << "Bus " << p.fx.bus << ": ";
                    lead << fxSlotDisplayName (p.fx.type, p.fx.instance) << " ";
                    if (p.text.startsWith (lead))
                        p.text = p.text.substring (lead.length());
                }
            }
            else
            {
                p.text = entry.name;
            }
            // An entry is added for every destination, even an effect one that could not be
            // parsed, so position j here remains destination j. The builder later drops those with
            // a negative bus.
            entries.push_back (std::move (p));
        }

        firstId = destinations.empty() ? juce::String() : destinations.front().id;
        lastId = destinations.empty() ? juce::String() : destinations.back().id;
        return entries;
    }

    int laneCount (int type) noexcept
    {
        return Fx::laneCount (type);
    }
}

void DestinationMenu::addSubMenuIfAny (juce::PopupMenu& parent, const juce::String& name, juce::PopupMenu sub)
{
    // The menu is taken by value, so callers can move theirs in; one without items is dropped and
    // leaves no dead entry in the parent.
    if (holdsItem (sub))
        parent.addSubMenu (name, std::move (sub), true);
}

juce::String DestinationMenu::textAfterFirst (const juce::String& text, const juce::String& marker)
{
    // "Env 2 Attack" with the marker "Env 2 " gives "Attack". A text that ends with the marker
    // comes back whole, since cutting it would leave an item without a label.
    const auto at = text.indexOf (marker);
    if (at < 0 || at + marker.length() >= text.length())
        return text;
    return text.substring (at + marker.length());
}

void buildDestinationMenu (juce::ComboBox& box, TavrinAudioProcessor& processor, int present)
{
    using namespace DestinationMenu;

    // Indexed by group number. Slots 9 to 13 stay empty, because envelope, LFO and effect entries
    // go to the containers below.
    std::array<juce::PopupMenu, 19> groups;
    // Slot 0 is unused, so that number n sits in slot n for 1 to 15.
    std::array<juce::PopupMenu, 16> envMenus, lfoMenus;
    std::map<InstanceKey, juce::PopupMenu> instanceMenus;

    const auto& destinations = processor.modMatrix().destinations();
    const auto envCount = processor.getEnvelopeCount();
    const auto lfoCount = processor.getLfoCount();

    const auto& prepared = prepare (processor);
    for (int j = 0; j < (int) prepared.size(); ++j)
    {
        const auto& entry = prepared[(size_t) j];
        const auto g = entry.group;

        if (g == 9 || g == 10)
        {
            const auto n = entry.number;
            const auto count = g == 9 ? envCount : lfoCount;
            // The range test guards the array index. With three envelopes the items of Env 4 are
            // left out, except the one the row points at, so its current choice can still be
            // shown.
            if (n < 1 || n > 15 || (n > count && j != present))
                continue;
            (g == 9 ? envMenus : lfoMenus)[(size_t) n].addItem (j + 1, entry.text);
        }
        else if (g >= 11 && g <= 13)
        {
            if (entry.fx.bus >= 0)
                instanceMenus[{ entry.fx.bus, entry.fx.instance, entry.fx.type }].addItem (j + 1, entry.text);
        }
        else
        {
            groups[(size_t) g].addItem (j + 1, entry.text);
        }
    }

    auto& root = *box.getRootMenu();

    // These calls set the order on screen, which differs from the group numbers (4 comes before
    // 3). Each menu is moved out, so a group can be hung in one place and not reused afterwards.
    addSubMenuIfAny (root, "OSC A", std::move (groups[0]));
    addSubMenuIfAny (root, "OSC B", std::move (groups[1]));
    addSubMenuIfAny (root, "OSC C", std::move (groups[2]));
    addSubMenuIfAny (root, "Noise OSC", std::move (groups[4]));
    addSubMenuIfAny (root, "SUB OSC", std::move (groups[3]));
    root.addSeparator();
    addSubMenuIfAny (root, "Filter 1", std::move (groups[6]));
    addSubMenuIfAny (root, "Filter 2", std::move (groups[7]));
    addSubMenuIfAny (root, "Global Filter & Amp", std::move (groups[8]));
    root.addSeparator();

    juce::PopupMenu envelopes, lfos;
    for (int n = 1; n <= 15; ++n)
    {
        addSubMenuIfAny (envelopes, "Env " + juce::String (n), std::move (envMenus[(size_t) n]));
        addSubMenuIfAny (lfos, "LFO " + juce::String (n), std::move (lfoMenus[(size_t) n]));
    }
    addSubMenuIfAny (root, "Envelopes", std::move (envelopes));
    addSubMenuIfAny (root, "LFOs", std::move (lfos));
    addSubMenuIfAny (root, "Macros", std::move (groups[16]));

    juce::PopupMenu lab;
    for (int k = 1; k <= ParamFamilies::labBranches; ++k)
    {
        juce::PopupMenu branch;
        const std::pair<const char*, const char*> axes[] = { { "X", "X  (left / right)" }, { "Y", "Y  (up / down)" } };
        for (const auto& [suffix, text] : axes)
        {
            // Lab items are looked up by id instead of coming from the sorted groups. A negative
            // index means there is no such destination, and a branch without items is left out.
            const auto index = processor.modMatrix().findDestination (labBranchId (k, suffix));
            if (index >= 0)
                branch.addItem (index + 1, text, true, index == present);
        }
        addSubMenuIfAny (lab, "Branch " + juce::String (k), std::move (branch));
    }
    addSubMenuIfAny (root, "Tavrin Lab", std::move (lab));

    addSubMenuIfAny (root, "Mixer / Ring / FM", std::move (groups[5]));
    root.addSeparator();

    const bool presentValid = juce::isPositiveAndBelow (present, (int) destinations.size());
    // The row may have no destination, so the index is checked before it is used; otherwise a
    // default FxDestination stands in.
    const auto presentFx = presentValid ? parseFxDestination (destinations[(size_t) present]) : FxDestination {};
    static const char* const rackNames[] = { "FX Main", "FX Bus 1", "FX Bus 2" };

    for (int r = 0; r < 3; ++r)
    {
        juce::PopupMenu rackMenu;
        std::set<InstanceKey> added;

        const auto addInstance = [&] (int type, int instance)
        {
            if (type < 0)
                return;
            const InstanceKey key { r, instance, type };
            // The key holds rack, instance and type, so an effect found in the rack is not listed
            // again when it is also the row's current one.
            if (added.count (key) != 0)
                return;
            const auto found = instanceMenus.find (key);
            // An effect that has no destinations gets no sub-menu.
            if (found == instanceMenus.end() || ! holdsItem (found->second))
                return;
            rackMenu.addSubMenu (fxSlotDisplayName (type, instance), found->second, true);
            added.insert (key);
        };

        // Follows the order of the rack, with the effects inside a unit's lanes listed right after
        // the unit itself.
        for (const auto& unit : processor.fxRackState().getFxRack (r))
        {
            addInstance (unit.slot.type, unit.slot.instance);
            for (int lane = 0; lane < laneCount (unit.slot.type); ++lane)
                for (const auto& inner : unit.lanes[(size_t) lane])
                    addInstance (inner.type, inner.instance);
        }

        // Runs after the rack scan, so an effect that has left the rack but is still the row's
        // target is appended at the end.
        if (presentFx.bus == r)
            addInstance (presentFx.type, presentFx.instance);

        // The racks are added even when empty, so each one needs an entry. The item is disabled
        // and its id of -1 cannot clash with a destination, whose ids start at 1.
        if (! holdsItem (rackMenu))
            rackMenu.addItem (-1, "(no effects in this rack)", false);

        root.addSubMenu (rackNames[r], std::move (rackMenu), true);
    }

    root.addSeparator();
    addSubMenuIfAny (root, "Voice / Sequencer", std::move (groups[14]));
    addSubMenuIfAny (root, "Arpeggiator", std::move (groups[15]));
    addSubMenuIfAny (root, "Clip Player", std::move (groups[17]));
}
