/*
 * Shows one effect rack as a column of modules, with the lanes of a splitter side by side under
 * its module, and turns clicks and drags into rack edits. rebuild() copies the rack from the
 * processor into units and creates the child components; layoutModules() then places them and
 * records rows, lanes and band boxes. Painting and drop detection read those records, so they
 * depend on a layout made from the same units. Edits go to the processor's rack state and leave
 * units alone; the picture follows at the next rebuild().
 */
#include "ui/pages/fx/FxRackView.h"

#include "fx/FxRackLayout.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"
#include "ui/Prompts.h"
#include "ui/look/FontShim.h"
#include "ui/look/LayerCache.h"
#include "ui/look/UiColours.h"
#include "ui/pages/fx/FxLayerPieces.h"
#include "plugin/params/DestinationNames.h"

namespace
{
    constexpr juce::uint32 amber = UiColours::amber;

    /** The add menu's order of types; -1 marks a separator. */
    constexpr int addMenuOrder[] { 11, 3, 9, 16, 7, 0, 2, 1, 4, 6, 10, 5, 8, -1, 13, 14, 15, -1, 12 };

    int clampRack (int rack) noexcept
    {
        return juce::jlimit (0, 2, rack);
    }
}

FxRackView::FxRackView (TavrinAudioProcessor& p) : processor (p) {}

FxRackView::~FxRackView()
{
    // Modules hold a reference to the view; they go first.
    modules.clear();
    laneAddButtons.clear();
}

// Stores the clamped number, so 5 becomes 2 and -1 becomes 0. The modules on screen stay those of
// the former rack until rebuild() runs.
void FxRackView::setRack (int r)
{
    rack = clampRack (r);
}

// A lane past the last named one takes the last colour of its type. A type that matches no
// splitter, such as the -1 that paint() passes for a lane without a unit, gets blue.
juce::Colour FxRackView::splitterLaneColour (int type, int lane)
{
    if (type == Fx::index (FxType::splitterLowHigh))
        return juce::Colour (lane == 0 ? UiColours::blue : UiColours::filterOrange);
    if (type == Fx::index (FxType::splitterLowMidHigh))
        return juce::Colour (lane == 0 ? UiColours::blue : lane == 1 ? UiColours::envGreen : UiColours::filterOrange);
    if (type == Fx::index (FxType::splitterMidSide))
        return juce::Colour (lane == 0 ? UiColours::accent : UiColours::pink);
    return juce::Colour (UiColours::blue);
}

// Counts units and lane entries alike, and a splitter counts as one itself: a plain effect plus a
// splitter holding 2 and 1 effects gives 2 + 3 = 5.
int FxRackView::countEffects (const Fx::Rack& rack)
{
    auto count = (int) rack.size();
    for (const auto& unit : rack)
        for (const auto& lane : unit.lanes)
            count += (int) lane.size();
    return count;
}

//==============================================================================
void FxRackView::rebuild()
{
    units = processor.fxRackState().getFxRack (rack);
    // A drop target holds positions in the former units, which mean nothing for the new copy.
    dropTarget = {};
    modules.clear();
    laneAddButtons.clear();

    for (int u = 0; u < (int) units.size(); ++u)
    {
        const auto& unit = units[(size_t) u];
        addAndMakeVisible (modules.add (new FxModule (processor, *this, rack, unit.slot)));

        if (! Fx::isSplitter (unit.slot.type))
            continue;

        const auto names = Fx::splitterLaneNames (unit.slot.type);
        for (int k = 0; k < Fx::laneCount (unit.slot.type); ++k)
        {
            // Lane effects become direct children of this view, like the units, so their bounds
            // and the drop positions share one coordinate system.
            for (const auto slot : unit.lanes[(size_t) k])
                addAndMakeVisible (modules.add (new FxModule (processor, *this, rack, slot)));

            // The buttons of all splitters lie in one flat list, ordered by unit and then by lane.
            // layoutModules() finds them again by counting in that order, so both loops must keep
            // to it.
            auto* button = laneAddButtons.add (new juce::TextButton ("+"));
            button->setColour (juce::TextButton::buttonColourId,
                               splitterLaneColour (unit.slot.type, k).withAlpha ((juce::uint8) 0x40));
            button->setTooltip ("Add an effect to the " + names[k] + " band");
            // u and k are positions in units. They stay right because a rebuild replaces the
            // buttons together with units.
            button->onClick = [this, button, u, k] { showAddMenu (*button, u, k); };
            addAndMakeVisible (button);
        }
    }

    // Runs once the new modules exist, so that a listener can measure them and resize this view.
    if (onContentChanged)
        onContentChanged();
    // JUCE calls resized() only when the size really changes, so new modules in a view of
    // unchanged size need this explicit layout.
    layoutModules (getWidth(), true);
    repaint();
}

// Walks the units from top to bottom and returns the height they need. With apply false it
// measures only: no child is moved and rows, lanes and bandBoxes keep their contents, so a height
// can be asked for a width the view does not have yet.
int FxRackView::layoutModules (int width, bool apply)
{
    // Below 240 pixels the layout stops shrinking and runs past the right edge, which keeps the
    // lane widths worked out below positive.
    const auto w = juce::jmax (240, width);

    if (apply)
    {
        rows.clear();
        lanes.clear();
        bandBoxes.clear();
    }

    // Matches the box that paint() draws for an empty rack: 20 above it, 120 high, 20 below.
    if (units.empty())
        return 160;

    auto y = 6;
    auto laneButton = 0;

    for (int u = 0; u < (int) units.size(); ++u)
    {
        const auto& unit = units[(size_t) u];
        const auto laneCount = Fx::isSplitter (unit.slot.type) ? Fx::laneCount (unit.slot.type) : 0;
        auto* module = findModule (unit.slot);

        if (module == nullptr)
        {
            // The buttons of a skipped splitter still have to be counted, or those of later
            // splitters would land on the wrong lanes.
            laneButton += laneCount;
            continue;
        }

        const auto top = y;
        const auto h = module->preferredHeight (w - 12);
        if (apply)
            module->setBounds (6, y, w - 12, h);
        y += h;

        if (laneCount > 0)
        {
            // Takes off the margins and an 8 pixel gap per lane, then divides evenly. For w = 640
            // and two lanes, o = (640 - 16 - 24) / 2 = 300, the lanes start at 26 and 334, and the
            // second ends at 634, level with the right edge of the splitter's module.
            const auto o = (w - 8 * laneCount - 24) / laneCount;
            const auto t = y + 6;
            std::vector<Lane> unitLanes;
            auto tallest = 0;

            for (int k = 0; k < laneCount; ++k, ++laneButton)
            {
                Lane lane;
                lane.unit = u;
                lane.lane = k;
                const auto x = 26 + k * (o + 8);
                lane.header = { x, t, o, 20 };

                if (apply && juce::isPositiveAndBelow (laneButton, laneAddButtons.size()))
                    laneAddButtons[laneButton]->setBounds (x + o - 26, y + 7, 24, 18);

                auto next = y + 30;
                for (const auto slot : unit.lanes[(size_t) k])
                {
                    auto* entry = findModule (slot);
                    if (entry == nullptr)
                        continue;

                    const juce::Rectangle<int> bounds { x, next, o, juce::jmax (92, entry->preferredHeight (o)) };
                    if (apply)
                        entry->setBounds (bounds);
                    // The bounds are stored beside the module, so drop detection works from the
                    // laid-out position and not from wherever the component is at that moment.
                    lane.modules.emplace_back (entry, bounds);
                    next += bounds.getHeight() + 6;
                }

                // next - t covers the 20 pixel header, the gaps and the modules: one module of 92
                // gives 24 + 92 + 6 = 122. An empty lane gets 70, enough for its dashed box.
                tallest = juce::jmax (tallest, lane.modules.empty() ? 70 : next - t);
                lane.body = { x, t, o, 0 };
                unitLanes.push_back (std::move (lane));
            }

            if (apply)
            {
                for (auto& lane : unitLanes)
                {
                    // The common height is known only after the last lane has been measured.
                    // Giving it to every lane makes the free space under a short lane accept drops
                    // too.
                    lane.body.setHeight (tallest);
                    lanes.push_back (std::move (lane));
                }
                bandBoxes.emplace_back (14, y + 4, w - 18, tallest + 2);
            }
            y += tallest + 6;
        }

        // A splitter's row reaches from its module to the end of its lanes, so a drop before or
        // after it is judged against the whole block. The 6 pixel gap added next stays outside the
        // row and leaves room for the drop indicator.
        if (apply)
            rows.push_back ({ u, top, y });
        y += 6;
    }

    return juce::jmax (160, y + 40);
}

void FxRackView::resized()
{
    layoutModules (getWidth(), true);
}

FxModule* FxRackView::findModule (Fx::Slot slot) const
{
    for (auto* module : modules)
        if (module->slot == slot)
            return module;
    return nullptr;
}

//==============================================================================
juce::PopupMenu FxRackView::buildAddMenu (int unit, int lane) const
{
    juce::PopupMenu menu;
    // A negative unit stands for the rack's top level; otherwise unit and lane name a splitter's
    // lane.
    const auto intoLane = unit >= 0;

    if (intoLane)
    {
        juce::String laneName;
        if (juce::isPositiveAndBelow (unit, (int) units.size()))
            laneName = Fx::splitterLaneNames (units[(size_t) unit].slot.type)[lane];
        menu.addSectionHeader ("Add to " + laneName);
    }

    for (const auto type : addMenuOrder)
    {
        // Splitters cannot be nested, so a lane's menu leaves them out, along with the separators.
        if (intoLane && (type < 0 || Fx::isSplitter (type)))
            continue;

        if (type < 0)
        {
            menu.addSeparator();
            continue;
        }

        auto text = fxTypeDisplayName (type);
        const auto free = Fx::freeInstance (units, type) >= 0;
        if (! free)
            text << (Fx::isSplitter (type) ? "   (in use)" : "   (3 in use)");
        // The id is the type plus 1, because type 0 exists and a JUCE menu returns 0 when it is
        // dismissed. handleAddResult() takes the 1 off again, so result 12 adds type 11.
        menu.addItem (type + 1, text, free);
    }
    return menu;
}

void FxRackView::showAddMenu (juce::Component& target, int unit, int lane)
{
    // The answer arrives after this call has returned and the view may be gone by then, hence the
    // safe pointer.
    Prompts::showMenu (buildAddMenu (unit, lane), juce::PopupMenu::Options().withTargetComponent (&target),
                       [safe = juce::Component::SafePointer<FxRackView> (this), unit, lane] (int result)
                       {
                           if (safe != nullptr)
                               safe->handleAddResult (result, unit, lane);
                       });
}

void FxRackView::handleAddResult (int result, int unit, int lane)
{
    if (result < 1)
        return;
    (void) processor.fxRackState().addFxUnit (rack, result - 1, unit, lane);
}

//==============================================================================
FxRackView::DropTarget FxRackView::dropTargetAt (juce::Point<int> position, Fx::Slot dragged) const
{
    DropTarget target;
    target.visible = true;

    // A dragged splitter skips the lanes, so over a lane it still gets a position between the
    // rack's units.
    if (! Fx::isSplitter (dragged.type))
    {
        for (const auto& lane : lanes)
        {
            const auto& body = lane.body;
            // Each lane reaches 4 pixels into the gap on either side. With lanes at 26 and 334,
            // both 300 wide, the first takes x up to 329 and the second starts at 330, so no pixel
            // in the gap is lost or claimed twice.
            if (position.x < body.getX() - 4 || position.x >= body.getRight() + 4
                || position.y < body.getY() || position.y >= body.getBottom())
                continue;

            target.unit = lane.unit;
            target.lane = lane.lane;
            target.index = 0;
            auto g = lane.header.getBottom() + 2;
            for (const auto& [module, bounds] : lane.modules)
            {
                // The index is the number of modules whose middle lies above the pointer. The
                // dragged module is counted as well; rackAfterDrop() corrects for that.
                if (bounds.getY() + bounds.getHeight() / 2 < position.y)
                {
                    ++target.index;
                    g = bounds.getBottom() + 2;
                }
            }
            target.indicator = { body.getX(), g - 1, body.getWidth(), 3 };

            // A 13th entry would push the lane's last effect out of the rack.
            if (juce::isPositiveAndBelow (lane.unit, (int) units.size()))
            {
                const auto& entries = units[(size_t) lane.unit].lanes[(size_t) lane.lane];
                // Moving an effect within its own lane does not lengthen it, so a full lane can
                // still be reordered.
                const auto fromHere = std::find (entries.begin(), entries.end(), dragged) != entries.end();
                if (! fromHere && (int) entries.size() >= Fx::maxLaneEntries)
                    target.visible = false;
            }
            return target;
        }
    }

    target.unit = -1;
    target.lane = 0;
    target.index = 0;
    auto g = 3;
    for (const auto& row : rows)
    {
        // Same midpoint rule as in the lanes: for a row from 6 to 106 the middle is 56, so a
        // pointer at y 57 means a place after it.
        if ((row.top + row.bottom) / 2 < position.y)
        {
            ++target.index;
            g = row.bottom + 2;
        }
    }
    target.indicator = { 6, g - 1, getWidth() - 12, 3 };

    // A 25th unit would push the rack's last unit out.
    const auto isUnit = std::any_of (units.begin(), units.end(), [dragged] (const FxUnit& u) { return u.slot == dragged; });
    // Reordering keeps the number of units, but an effect pulled out of a lane becomes a new unit
    // and needs a free place.
    if (! isUnit && (int) units.size() >= Fx::maxRackUnits)
        target.visible = false;

    return target;
}

// Works on a copy of units: takes the dragged slot out, corrects the target for the hole this
// leaves, then inserts it. Returns nothing when the drop is refused, the slot is not found or the
// layout would stay the same.
std::optional<Fx::Rack> FxRackView::rackAfterDrop (Fx::Slot dragged, DropTarget target) const
{
    if (! target.visible)
        return std::nullopt;

    auto copy = units;
    std::optional<FxUnit> taken;

    for (int i = 0; i < (int) copy.size() && ! taken; ++i)
    {
        auto& unit = copy[(size_t) i];
        if (unit.slot == dragged)
        {
            // Copies the whole unit, so a splitter moves together with the effects in its lanes.
            taken = unit;
            copy.erase (copy.begin() + i);
            // The target was counted with the dragged unit still in place. Dragging A below C in
            // A, B, C gives index 3; once A is removed this becomes 2, the end of B, C.
            if (target.unit < 0 && i < target.index)
                --target.index;
            // Removing a unit above the target splitter moves that splitter up by one position.
            if (target.unit >= 0 && target.unit > i)
                --target.unit;
            // The erase has invalidated the unit reference, so the loop must not go on to the
            // lanes.
            break;
        }

        for (int l = 0; l < (int) unit.lanes.size() && ! taken; ++l)
        {
            auto& entries = unit.lanes[(size_t) l];
            const auto it = std::find (entries.begin(), entries.end(), dragged);
            if (it == entries.end())
                continue;

            const auto j = (int) std::distance (entries.begin(), it);
            entries.erase (it);
            taken = FxUnit { dragged, {} };
            // Only a move within the same lane shifts the index; taking an effect from another
            // lane or splitter leaves the target's positions as they are.
            if (target.unit == i && target.lane == l && j < target.index)
                --target.index;
        }
    }

    if (! taken)
        return std::nullopt;

    if (target.unit < 0)
    {
        const auto at = juce::jlimit (0, (int) copy.size(), target.index);
        copy.insert (copy.begin() + at, *taken);
    }
    else
    {
        if (! juce::isPositiveAndBelow (target.unit, (int) copy.size()) || Fx::isSplitter (dragged.type))
            return std::nullopt;

        auto& host = copy[(size_t) target.unit];
        if (! juce::isPositiveAndBelow (target.lane, Fx::laneCount (host.slot.type)))
            return std::nullopt;

        auto& entries = host.lanes[(size_t) target.lane];
        const auto at = juce::jlimit (0, (int) entries.size(), target.index);
        entries.insert (entries.begin() + at, dragged);
    }

    if (Fx::rackToString (copy) == Fx::rackToString (units))
        return std::nullopt;
    return copy;
}

// The position must be in this view's coordinates, as it is compared with the stored rows and
// lanes.
void FxRackView::dragMove (FxModule& module, juce::Point<int> position)
{
    dropTarget = dropTargetAt (position, module.slot);
    repaint();
}

void FxRackView::dragEnd (FxModule& module, juce::Point<int> position)
{
    const auto target = dropTargetAt (position, module.slot);
    // Cleared before the result is known, so the indicator also disappears when the drop changes
    // nothing.
    dropTarget = {};
    repaint();

    const auto moved = rackAfterDrop (module.slot, target);
    if (! moved)
        return;

    // Deferred: the rack change rebuilds this view and deletes the module whose mouse
    // event is still running.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<FxRackView> (this), r = rack, copy = *moved]
                                     {
                                         if (safe != nullptr)
                                             safe->processor.fxRackState().setFxRack (r, copy);
                                     });
}

//==============================================================================
void FxRackView::paint (juce::Graphics& g)
{
    const auto white = [] (int alpha) { return juce::Colours::white.withAlpha ((juce::uint8) alpha); };

    if (units.empty())
    {
        const juce::Rectangle<float> box (20.0f, 20.0f, (float) juce::jmax (0, getWidth() - 40), 120.0f);
        g.setColour (white (0x0a));
        g.fillRoundedRectangle (box, 10.0f);
        g.setColour (white (0x1f));
        g.drawRoundedRectangle (box.reduced (0.5f), 10.0f, 1.0f);

        g.setColour (white (0x80));
        g.setFont (juce::FontOptions (15.0f).withStyle ("Bold"));
        g.drawText ("The rack is empty", juce::Rectangle<int> (20, 20, getWidth() - 40, 70),
                    juce::Justification::centredBottom, true);
        g.setColour (white (0x59));
        g.setFont (juce::FontOptions (12.0f));
        g.drawText ("Click  + FX  to add an effect, or choose an FX preset",
                    juce::Rectangle<int> (20, 90, getWidth() - 40, 50), juce::Justification::centredTop, true);
        return;
    }

    // A frame repaints many small rectangles of the modules over the band boxes; a path is
    // filled over the whole clip's bounds, so the boxes are kept as layers and the lane
    // pictures drawn only where the clip reaches them. A module's panel is opaque well inside
    // its edge in every theme (unless it is faded while dragged), so nothing under it is drawn;
    // what is left of a module's area is its rim, through which a box is copied piece by piece.
    const juce::Graphics::ScopedSaveState saved (g);
    std::vector<std::pair<juce::Rectangle<int>, juce::Rectangle<int>>> covered; // module bounds, opaque core
    for (auto* module : modules)
    {
        if (! module->isVisible())
            continue;
        // A faded module gets an empty core: nothing is cut from the clip, and the band box shows
        // through its whole area.
        const auto core = module->getAlpha() >= 1.0f ? module->getBounds().reduced (12, 4) : juce::Rectangle<int>();
        g.excludeClipRegion (core);
        covered.emplace_back (module->getBounds(), core);
    }

    for (const auto& box : bandBoxes)
    {
        if (! g.clipRegionIntersects (box))
            continue;
        // Undoes the narrowing to this box at the end of the pass; otherwise the next box and the
        // lane headers would be clipped by it.
        const juce::Graphics::ScopedSaveState inBox (g);
        g.reduceClipRegion (box);
        juce::RectangleList<int> pieces;
        for (const auto& [bounds, core] : covered)
        {
            if (! bounds.intersects (box))
                continue;
            juce::RectangleList<int> rim (bounds.getIntersection (box));
            rim.subtract (core);
            pieces.add (rim);
        }
        FxLayerPieces::draw (g, box.toFloat(), LayerCache::makeKey ({ 721.0, (double) box.getWidth(), (double) box.getHeight() }), pieces,
                             [box] (juce::Graphics& lg) {
                                 lg.setColour (juce::Colour (amber).withAlpha ((juce::uint8) 0x0f));
                                 lg.fillRoundedRectangle (box.toFloat(), 6.0f);
                                 lg.setColour (juce::Colour (amber).withAlpha ((juce::uint8) 0x80));
                                 lg.fillRect (box.withWidth (2));
                             });
    }

    for (const auto& lane : lanes)
    {
        // The same rectangle as the dashed box drawn below, worked out first so that an empty lane
        // is skipped when neither its header nor this box needs painting.
        const auto emptyBox = juce::Rectangle<int> (lane.body.getX(), lane.header.getBottom() + 4, lane.body.getWidth(), 40);
        if (! g.clipRegionIntersects (lane.header) && ! (lane.modules.empty() && g.clipRegionIntersects (emptyBox)))
            continue;

        const auto type = juce::isPositiveAndBelow (lane.unit, (int) units.size()) ? units[(size_t) lane.unit].slot.type : -1;
        const auto colour = splitterLaneColour (type, lane.lane);

        g.setColour (colour.withAlpha ((juce::uint8) 0x2e));
        g.fillRoundedRectangle (lane.header.toFloat(), 4.0f);
        g.setColour (colour);
        g.setFont (juce::FontOptions (11.5f).withStyle ("Bold"));
        g.drawText (Fx::splitterLaneNames (type)[lane.lane], lane.header.reduced (8, 0),
                    juce::Justification::centredLeft, true);

        if (lane.modules.empty())
        {
            const juce::Rectangle<float> box ((float) lane.body.getX(), (float) lane.header.getBottom() + 4.0f,
                                              (float) lane.body.getWidth(), 40.0f);
            juce::Path outline;
            outline.addRoundedRectangle (box.reduced (0.5f), 5.0f);
            juce::Path dashed;
            const float dashes[] { 4.0f, 4.0f };
            juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
            g.setColour (white (0x1f));
            g.fillPath (dashed);

            g.setColour (white (0x4c));
            g.setFont (juce::FontOptions (11.0f));
            g.drawText ("drop or add effects", box.toNearestInt(), juce::Justification::centred, true);
        }
    }
}

// The indicator is drawn after the children because it can lie over a module, for instance one
// that is being dragged, and paint() would leave it underneath.
void FxRackView::paintOverChildren (juce::Graphics& g)
{
    if (! dropTarget.visible)
        return;

    const auto r = dropTarget.indicator.toFloat();
    g.setColour (juce::Colour (amber));
    g.fillRoundedRectangle (r, 1.5f);
    // A dot 7 pixels wide, centred on the left end of the line: with the line starting at x = 6 it
    // reaches from 2.5 to 9.5.
    g.fillEllipse (r.getX() - 3.5f, r.getCentreY() - 3.5f, 7.0f, 7.0f);
}
