#include "ui/pages/mod/DestinationMenu.h"

#include "engine/ModDestination.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/pages/mod/DestinationNames.h"

#include <map>
#include <set>
#include <tuple>

namespace
{
    bool holdsItem (const juce::PopupMenu& menu)
    {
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
            if (n > 1000)
                break;
        }
        return n;
    }

    using InstanceKey = std::tuple<int, int, int>; // bus, instance, type

    int laneCount (int type) noexcept
    {
        return type == 14 ? 3 : (type == 13 || type == 15 ? 2 : 0);
    }
}

void DestinationMenu::addSubMenuIfAny (juce::PopupMenu& parent, const juce::String& name, const juce::PopupMenu& sub)
{
    if (holdsItem (sub))
        parent.addSubMenu (name, sub, true);
}

juce::String DestinationMenu::textAfterFirst (const juce::String& text, const juce::String& marker)
{
    const auto at = text.indexOf (marker);
    if (at < 0 || at + marker.length() >= text.length())
        return text;
    return text.substring (at + marker.length());
}

void buildDestinationMenu (juce::ComboBox& box, TavrinAudioProcessor& processor, int present)
{
    using namespace DestinationMenu;

    std::array<juce::PopupMenu, 19> groups;
    std::array<juce::PopupMenu, 16> envMenus, lfoMenus;
    std::map<InstanceKey, juce::PopupMenu> instanceMenus;

    const auto& destinations = processor.modDestinations;
    const auto envCount = processor.getEnvelopeCount();
    const auto lfoCount = processor.getLfoCount();

    for (int j = 0; j < (int) destinations.size(); ++j)
    {
        const auto& entry = destinations[(size_t) j];
        const auto g = paramGroupIndex (entry.id);

        if (g == 9 || g == 10)
        {
            const auto n = numberAfterPrefix (entry.id);
            const auto count = g == 9 ? envCount : lfoCount;
            if (n < 1 || n > 15 || (n > count && j != present))
                continue;
            const auto marker = juce::String (g == 9 ? "Env " : "LFO ") + juce::String (n) + " ";
            (g == 9 ? envMenus : lfoMenus)[(size_t) n].addItem (j + 1, textAfterFirst (entry.name, marker));
        }
        else if (g >= 11 && g <= 13)
        {
            const auto fx = parseFxDestination (entry);
            if (fx.bus < 0)
                continue;

            auto text = destinationDisplayName (processor, j);
            juce::String lead;
            if (fx.bus > 0)
                lead << "Bus " << fx.bus << ": ";
            lead << fxSlotDisplayName (fx.type, fx.instance) << " ";
            if (text.startsWith (lead))
                text = text.substring (lead.length());

            instanceMenus[{ fx.bus, fx.instance, fx.type }].addItem (j + 1, text);
        }
        else
        {
            groups[(size_t) g].addItem (j + 1, entry.name);
        }
    }

    auto& root = *box.getRootMenu();

    addSubMenuIfAny (root, "OSC A", groups[0]);
    addSubMenuIfAny (root, "OSC B", groups[1]);
    addSubMenuIfAny (root, "OSC C", groups[2]);
    addSubMenuIfAny (root, "Noise OSC", groups[4]);
    addSubMenuIfAny (root, "SUB OSC", groups[3]);
    root.addSeparator();
    addSubMenuIfAny (root, "Filter 1", groups[6]);
    addSubMenuIfAny (root, "Filter 2", groups[7]);
    addSubMenuIfAny (root, "Global Filter & Amp", groups[8]);
    root.addSeparator();

    juce::PopupMenu envelopes, lfos;
    for (int n = 1; n <= 15; ++n)
    {
        addSubMenuIfAny (envelopes, "Env " + juce::String (n), envMenus[(size_t) n]);
        addSubMenuIfAny (lfos, "LFO " + juce::String (n), lfoMenus[(size_t) n]);
    }
    addSubMenuIfAny (root, "Envelopes", envelopes);
    addSubMenuIfAny (root, "LFOs", lfos);
    addSubMenuIfAny (root, "Macros", groups[16]);

    juce::PopupMenu lab;
    for (int k = 1; k <= 24; ++k)
    {
        juce::PopupMenu branch;
        const juce::String base ("labBr" + juce::String (k));
        const std::pair<const char*, const char*> axes[] = { { "X", "X  (left / right)" }, { "Y", "Y  (up / down)" } };
        for (const auto& [suffix, text] : axes)
        {
            const auto index = processor.findModDestination (base + suffix);
            if (index >= 0)
                branch.addItem (index + 1, text, true, index == present);
        }
        addSubMenuIfAny (lab, "Branch " + juce::String (k), branch);
    }
    addSubMenuIfAny (root, "Tavrin Lab", lab);

    addSubMenuIfAny (root, "Mixer / Ring / FM", groups[5]);
    root.addSeparator();

    const bool presentValid = juce::isPositiveAndBelow (present, (int) destinations.size());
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
            if (added.count (key) != 0)
                return;
            const auto found = instanceMenus.find (key);
            if (found == instanceMenus.end() || ! holdsItem (found->second))
                return;
            rackMenu.addSubMenu (fxSlotDisplayName (type, instance), found->second, true);
            added.insert (key);
        };

        for (const auto& unit : processor.getFxRack (r))
        {
            addInstance (unit.slot.type, unit.slot.instance);
            for (int lane = 0; lane < laneCount (unit.slot.type); ++lane)
                for (const auto& inner : unit.lanes[(size_t) lane])
                    addInstance (inner.type, inner.instance);
        }

        if (presentFx.bus == r)
            addInstance (presentFx.type, presentFx.instance);

        if (! holdsItem (rackMenu))
            rackMenu.addItem (-1, "(no effects in this rack)", false);

        root.addSubMenu (rackNames[r], rackMenu, true);
    }

    root.addSeparator();
    addSubMenuIfAny (root, "Voice / Sequencer", groups[14]);
    addSubMenuIfAny (root, "Arpeggiator", groups[15]);
    addSubMenuIfAny (root, "Clip Player", groups[17]);
}
