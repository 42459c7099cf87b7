/*
 * Builds the shape editor's context menu and carries out the item picked from it. Because a popup
 * menu returns a single integer, a bus link packs its target, bus and source into the item id, and
 * the result handler unpacks them again. Building reads the editor's points, selection and bus
 * feeds, while changes go through the editor's own methods once a result arrives. The point index
 * is not part of the id, so the caller must pass the handler the index the menu was opened for.
 */
#include "ui/pages/mod/LfoPointMenu.h"

#include "engine/mod/ModShape.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/pages/mod/LfoEditor.h"
#include "ui/widgets/EditorModSources.h"

#include <algorithm>

namespace
{
    const char* const shiftNames[3] { "Flat", "Ramp Up", "Ramp Down" };

    // The link is a bus number counted from 1; values of 0 or less mean the coordinate follows no
    // bus.
    int linkOf (const Mod::ShapePoint& p, int target) noexcept
    {
        return target == 0 ? p.ySource : target == 1 ? p.xSource : p.curveSource;
    }

    /** The sources that can feed a free bus, grouped as the matrix menus group them. */
    juce::PopupMenu sourceMenu (const LfoEditor& editor, int target, int bus)
    {
        const auto item = [target, bus] (juce::PopupMenu& m, int source)
        { m.addItem (LfoPointMenu::busItemId (target, bus, source), modSourceName (source)); };

        juce::PopupMenu envelopes, lfos, note, macros, menu;
        // An LFO's source code is its plain index, while envelope codes start at 15.
        for (int j = 0; j < editor.processor.getEnvelopeCount(); ++j)
            item (envelopes, 15 + j);
        item (envelopes, 30);
        item (envelopes, 31);
        // The edited LFO is left out, so it cannot be picked as a source for its own points.
        for (int j = 0; j < editor.processor.getLfoCount(); ++j)
            if (j != editor.lfoIndex)
                item (lfos, j);
        for (const auto s : { 32, 33, 40, 78, 79, 80, 81 })
            item (note, s);
        for (const auto s : { 36, 37, 38, 39, 42, 43, 44, 45 })
            item (macros, s);

        menu.addSubMenu ("Envelopes", envelopes);
        menu.addSubMenu ("LFOs", lfos);
        menu.addSubMenu ("Note", note);
        menu.addSubMenu ("Macros", macros);
        for (const auto s : { 34, 35, 41 })
            item (menu, s);
        return menu;
    }
}

namespace LfoPointMenu
{
    int busItemId (int target, int bus, int code) noexcept
    {
        // Target 1, bus 2 and code 33 give 100000 + 10000 + 2000 + 33 = 112033. The fields stay
        // apart as long as bus is a single digit and code is below 1000.
        return busItemBase + target * 10000 + bus * 1000 + code;
    }

    bool decodeBusItem (int id, BusItem& item) noexcept
    {
        if (id < busItemBase)
            return false;
        // The base is a multiple of 10000, so it leaves the lower digits alone: 112033 yields code
        // 33, bus 112 % 10 = 2 and target 12033 / 10000 = 1.
        const auto code = id % 1000;
        if (code > 83 && code != unlinkCode && code != followCode)
            return false;
        item.target = (id - busItemBase) / 10000;
        item.code = code;
        item.bus = code == unlinkCode ? 0 : (id / 1000) % 10;
        item.source = code < unlinkCode ? code : -1;
        // The fields are already written when an id such as 130000 fails here with target 3, so
        // item may be read only after a true result.
        return item.target >= 0 && item.target <= 2;
    }

    void addPointModMenu (juce::PopupMenu& menu, const LfoEditor& editor, int index, int target)
    {
        if (index < 0 || index >= (int) editor.points.size())
            return;
        const auto current = linkOf (editor.points[(size_t) index], target);
        // Walks the buses in order and stops at the first free one. With buses 1 and 2 fed, the
        // menu gets two items to follow and one source submenu for bus 3.
        for (int bus = 1; bus <= Mod::numShapeInputs; ++bus)
        {
            const auto source = editor.busSource (bus);
            // Source 0 is a real source, the first LFO; a negative value marks a free bus.
            if (source >= 0)
            {
                menu.addItem (busItemId (target, bus, followCode),
                              "LFO Bus " + juce::String (bus) + "   (" + modSourceName (source) + ")", true, current == bus);
                continue;
            }
            menu.addSubMenu ("LFO Bus " + juce::String (bus), sourceMenu (editor, target, bus));
            break;
        }
        if (current > 0)
        {
            menu.addSeparator();
            menu.addItem (busItemId (target, 0, unlinkCode), "Unlink (stop following LFO Bus " + juce::String (current) + ")");
        }
    }

    juce::PopupMenu build (const LfoEditor& editor, int index, bool curveOnly)
    {
        const auto& points = editor.points;
        const auto n = (int) points.size();
        // An index past the last point falls back to the menu for empty space, so the accesses
        // below stay in range.
        if (index >= n)
            index = -1;

        juce::PopupMenu menu;
        menu.addSectionHeader ("Shift-Key Function:");
        // The ids are formed by adding f, which needs the three shift ids to stay consecutive and
        // in the order of shiftNames.
        for (int f = 0; f < 3; ++f)
            menu.addItem (shiftFlat + f, shiftNames[f], true, editor.shiftFunction() == f);
        menu.addSeparator();

        if (index >= 0)
        {
            const auto modMenu = [&editor, index] (int target)
            {
                juce::PopupMenu m;
                addPointModMenu (m, editor, index, target);
                return m;
            };
            if (curveOnly)
            {
                // A curve belongs to the segment that starts at its point, so the last point has
                // none to modulate.
                menu.addSubMenu ("Modulate Curve:", modMenu (2), index < n - 1);
                menu.addSeparator();
            }
            else
            {
                // X can be linked for inner points but not for the first and last one.
                menu.addSubMenu ("Modulate X:", modMenu (1), index > 0 && index < n - 1);
                menu.addSubMenu ("Modulate Y:", modMenu (0), true);
                if (index < n - 1)
                    menu.addSubMenu ("Modulate Curve:", modMenu (2), true);
                menu.addSeparator();
                menu.addItem (setLoopHere, "Set Loopback Point Here", index < n - 1, points[(size_t) index].loop);
            }
        }

        const auto anyLoop = std::any_of (points.begin(), points.end(), [] (const Mod::ShapePoint& p) { return p.loop; });
        // The end points cannot be removed, so a selection holding nothing else leaves the item
        // disabled. With five points, indices 1 to 3 count.
        const auto removable = std::any_of (editor.selection.begin(), editor.selection.end(), [n] (int e) { return e > 0 && e < n - 1; });
        menu.addItem (removeLoop, "Remove Loopback Point", anyLoop);
        menu.addItem (removeSelected, "Remove Selected Points", removable);
        menu.addItem (flipVertical, "Flip Vertical");
        menu.addItem (flipHorizontal, "Flip Horizontal");
        return menu;
    }

    void handleResult (LfoEditor& editor, int index, int result)
    {
        // Fixed ids are dealt with first and return. Anything else is tried as a bus item, and a
        // dismissed menu's 0 fails the decoding and changes nothing.
        switch (result)
        {
            case shiftFlat:
            case shiftRampUp:
            case shiftRampDown:  editor.setShiftFunction (result - shiftFlat); return;
            case setLoopHere:    editor.setLoopPoint (index); return;
            case removeLoop:     editor.setLoopPoint (-1); return;
            case removeSelected: editor.removeSelectedPoints(); return;
            case flipVertical:   editor.flip (true); return;
            case flipHorizontal: editor.flip (false); return;
            default: break;
        }

        BusItem item;
        // Following a fed bus arrives as its number with source -1, unlinking as bus 0 with source
        // -1, and feeding a free bus as its number with a source.
        if (decodeBusItem (result, item))
            (void) editor.linkPointToBus (index, item.target, item.bus, item.source);
    }
}
