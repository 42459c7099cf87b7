/*
 * Runs one effect's strip of controls: its layout, the refresh after a parameter change, the
 * repaints per frame, the menu, the curve window and dragging by the header. flowCells decides
 * where cells go and is used both to measure a height and to place controls, so measuring and
 * placing follow the same wrapping rules. A parameter change passes from parameterChanged through
 * the async update into refreshControls and resized, and involves the rack view when the height no
 * longer fits. The visibility rules stored in the cells are read live by both the flow and the
 * refresh. Actions that can end in a rebuild of the rack, which deletes this module, are posted or
 * made the last step of their handler.
 */
#include "ui/pages/fx/FxModule.h"

#include "fx/FxParamId.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/PlainValues.h"
#include "plugin/params/DestinationNames.h"
#include "plugin/racks/FxRackState.h"
#include "ui/Prompts.h"
#include "ui/look/FontShim.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/filter/FilterTypeMenu.h"
#include "ui/pages/filter/RemapWindow.h"
#include "ui/pages/fx/FxDisplay.h"
#include "ui/pages/fx/FxModulePresets.h"
#include "ui/pages/fx/FxRackView.h"
#include "ui/pages/fx/FxSegments.h"
#include "ui/widgets/DragComboBox.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/Knob.h"

#include <algorithm>

namespace
{
    constexpr int fxModuleRowHeight = 74;
    constexpr float disabledAlpha = 0.38f;

    // Grey stands in for a type outside the registry, so the colour member can be initialised
    // before the constructor body has checked the type.
    juce::Colour typeColour (int type)
    {
        return juce::isPositiveAndBelow (type, Fx::numTypes) ? juce::Colour (Fx::registry()[(size_t) type].colour)
                                                             : juce::Colours::grey;
    }

    // The range test has to come before the registry is indexed; an unknown type simply has no
    // MIX.
    bool typeHasMix (int type)
    {
        if (! juce::isPositiveAndBelow (type, Fx::numTypes))
            return false;
        const auto& params = Fx::registry()[(size_t) type].params;
        return std::any_of (params.begin(), params.end(), [] (const Fx::ParamInfo& p) { return p.id == Fx::mixSuffix; });
    }

    /** A rectangle whose negative sizes become 0. */
    juce::Rectangle<int> box (int x, int y, int w, int h)
    {
        return { x, y, juce::jmax (0, w), juce::jmax (0, h) };
    }
}

// The bus is clamped to 0..2 here, but the slot is kept as given, so the body checks its type
// before indexing the registry with it.
FxModule::FxModule (TavrinAudioProcessor& p, FxRackView& view, int b, Fx::Slot s)
    : slot (s), processor (p), rackView (view), bus (juce::jlimit (0, 2, b)), colour (typeColour (s.type))
{
    onButton.setColour (juce::ToggleButton::tickColourId, colour);
    onButton.setTooltip ("On / off (bypass)");
    onButton.onStateChange = [this] { repaint(); };
    addAndMakeVisible (onButton);

    // paramId clamps the type, so for an invalid one it would name a parameter of some other
    // effect. Without this test the on button would be attached to that one.
    const auto validType = juce::isPositiveAndBelow (slot.type, Fx::numTypes);
    if (validType && processor.apvts.getParameter (paramId (Fx::onSuffix)) != nullptr)
        onAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.apvts, paramId (Fx::onSuffix), onButton);

    presetsButton.colour = colour;
    presetsButton.setTooltip ("Presets / reset this effect");
    presetsButton.onClick = [this] { showMenu(); };
    addAndMakeVisible (presetsButton);

    removeButton.setTooltip ("Remove from the rack");
    removeButton.onClick = [this] { postRemoval(); };
    addAndMakeVisible (removeButton);

    buildCells();

    // MIX is kept out of the cells, so neither the flow nor refreshControls touches it. resized
    // places it, and its presence widens the right column from 18 to 66 px.
    if (typeHasMix (slot.type))
        mixKnob = makeKnob (Fx::mixSuffix, "MIX");

    if (validType)
    {
        for (const auto& info : Fx::registry()[(size_t) slot.type].params)
        {
            // Turning or automating a continuous parameter therefore causes no refresh and no new
            // flow. A visibility or enabled rule that reads a continuous value would not be
            // re-evaluated when that value moves.
            if (info.kind == Fx::ParamKind::continuous)
                continue;
            const auto id = paramId (info.id);
            if (processor.apvts.getParameter (id) == nullptr)
                continue;
            processor.apvts.addParameterListener (id, this);
            // Only ids that were really registered are kept, so the destructor removes exactly
            // those.
            listenedIds.add (id);
        }
    }

    // Needs the finished cells. It also gives the manual combos their first selection, since they
    // have no attachment to do it.
    refreshControls();
    startFrames();
}

FxModule::~FxModule()
{
    // The listeners go before the pending update is cancelled: in the other order, a change
    // arriving from another thread in between could trigger a new update on a module being
    // destroyed.
    for (const auto& id : listenedIds)
        processor.apvts.removeParameterListener (id, this);
    cancelPendingUpdate();
    shaperWindow.reset();

    // An attachment unregisters from its control when it is destroyed, so all of them must go
    // while the controls still exist. After controls.clear() the raw pointers in the cells and
    // mixKnob are dangling and must not be used.
    onAttachment.reset();
    comboAttachments.clear();
    buttonAttachments.clear();
    sliderAttachments.clear();
    controls.clear();
}

juce::String FxModule::paramId (const juce::String& suffix) const
{
    // An out-of-range type is clamped and not reported: type -1 gives the ids of type 0. Callers
    // that must not reach another effect's parameter check the type first.
    return Fx::paramId (juce::jlimit (0, Fx::numTypes - 1, slot.type), suffix, bus, Fx::isSplitter (slot.type) ? 0 : slot.instance);
}

float FxModule::paramValue (const juce::String& suffix) const
{
    return getParameterValue (processor.apvts, paramId (suffix));
}

// Works from copies of the bus and slot and a safe pointer to the view, so the posted call does
// not depend on this module still existing and does nothing if the view has gone.
void FxModule::postRemoval()
{
    // Posted: the rack change that follows rebuilds the view, which deletes this module.
    juce::MessageManager::callAsync ([safeView = juce::Component::SafePointer<FxRackView> (&rackView), b = bus, s = slot]
                                     {
                                         if (safeView != nullptr)
                                             safeView->processor.fxRackState().removeFxUnit (b, s);
                                     });
}

//==============================================================================
int FxModule::flowCells (juce::Rectangle<int> area, std::vector<juce::Rectangle<int>>* placed) const
{
    // Keeps 8 px free on the left and 6 px on the right of the area. The area's height is never
    // read, so rows may run past its bottom.
    const auto left = area.getX() + 8;
    const auto right = area.getRight() - 6;
    auto x = left, y = area.getY() + 4;
    auto rowEmpty = true;

    // Each cell starts with an empty rectangle, so hidden cells and dropped separators end up with
    // empty bounds. placeCell, readoutStrip and the frame tick take that to mean the cell is not
    // shown.
    if (placed != nullptr)
        placed->assign (cells.size(), {});

    for (size_t i = 0; i < cells.size(); ++i)
    {
        const auto& cell = cells[i];
        if (cell.isVisible && ! cell.isVisible())
            continue;

        const auto isSeparator = cell.kind == Cell::separator;
        // A separator never opens a row, because it would have nothing to its left to divide.
        if (isSeparator && rowEmpty)
            continue;

        // An empty row accepts a cell even if it is too wide, so an oversized cell overflows
        // instead of leaving a blank row above it. For an area 200 px wide at x = 0 the limit is
        // 194: knobs of 56 px go to x = 8, 68 and 128, and a fourth would end at 244, so it wraps.
        if (! rowEmpty && x + cell.width > right)
        {
            y += fxModuleRowHeight;
            x = left;
            rowEmpty = true;
            // The row break already divides the groups, so the separator that caused it is dropped
            // and the next cell starts the new row.
            if (isSeparator)
                continue;
        }

        if (placed != nullptr)
            (*placed)[i] = { x, y, cell.width, fxModuleRowHeight };
        x += cell.width + 4;
        rowEmpty = false;
    }

    // y is the top of the last row, 4 px below the area's top for the first one. Adding 78 covers
    // that row's 74 px and 4 px beneath: 4 + 78 = 82 for one row, 78 + 78 = 156 for two. With no
    // visible cells the result is still 82.
    return y - area.getY() + 78;
}

int FxModule::layoutCells (juce::Rectangle<int> area, bool apply)
{
    if (! apply)
        return flowCells (area, nullptr);

    std::vector<juce::Rectangle<int>> placed;
    const auto used = flowCells (area, &placed);
    // The kept hash covers the layout, so it must be dropped when the bounds are rewritten.
    faceHashValid = false;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        cells[i].bounds = placed[i];
        placeCell (cells[i]);
    }
    return used;
}

void FxModule::placeCell (Cell& cell) const
{
    // The controls of a hidden cell keep their old bounds; refreshControls is what makes them
    // invisible.
    if (cell.bounds.isEmpty())
        return;

    const auto x = cell.bounds.getX(), y = cell.bounds.getY(), w = cell.bounds.getWidth();
    auto& c = cell.components;
    // Positions without a component are skipped, so a cell with fewer components than its kind
    // usually has does no harm here.
    const auto place = [&c] (size_t i, juce::Rectangle<int> r) {
        if (i < c.size())
            c[i]->setBounds (r);
    };

    switch (cell.kind)
    {
        case Cell::knob:
            // Centres the 56 px knob. A read-out above it pushes it from 4 to 12 px down, where
            // its 62 px end exactly at the bottom of the 74 px row.
            place (0, box (x + (w - 56) / 2, y + (cell.valueParamId.isNotEmpty() ? 12 : 4), 56, 62));
            break;
        case Cell::tempoKnob:
            // The free and the synced knob share one rectangle; refreshControls decides which of
            // them is visible.
            place (0, box (x, y + 4, 56, 62));
            place (1, box (x, y + 4, 56, 62));
            place (2, box (x + 56, y + 22, 46, 18));
            break;
        case Cell::combo:
        {
            // The two step arrows share the width under the combo, and the right one takes the odd
            // pixel. For w = 101, u is 97: the left arrow is 44 px wide, the right one 45, with 4
            // px between them.
            const auto u = w - 4;
            place (0, box (x + 2, y + 16, w - 4, 24));
            place (1, box (x + 4, y + 43, u / 2 - 4, 16));
            place (2, box (x + 4 + u / 2, y + 43, u - u / 2 - 4, 16));
            break;
        }
        case Cell::buttonColumn:
        {
            // The first component sets the size for the whole column: text buttons are taller than
            // checks.
            const auto textButtons = ! c.empty() && dynamic_cast<juce::TextButton*> (c[0]) != nullptr;
            const auto h = textButtons ? 22 : 18, pitch = textButtons ? 30 : 26;
            // pitch * count - 8 is the height of the column, as both pitches are the button height
            // plus 8, and it is centred on y + 35. Two text buttons take 30 * 2 - 8 = 52 px and
            // start at y + 9; a single check takes 18 px and starts at y + 26.
            const auto top = y + 35 - (pitch * (int) c.size() - 8) / 2;
            for (size_t i = 0; i < c.size(); ++i)
                place (i, box (x, top + (int) i * pitch, w - 4, h));
            break;
        }
        case Cell::number:
            place (0, box (x + 2, y + 16, w - 4, 26));
            break;
        case Cell::display:
            place (0, box (x + 2, y + 5, w - 4, 64));
            break;
        case Cell::segments:
            place (0, box (x + 2, y + 6, w - 4, 62));
            break;
        case Cell::delayChannel:
            // The division combo and the time knob overlap on purpose, as one of them is hidden by
            // the sync switch. The multiplier is centred in the rest: at w = 128 it starts at x +
            // 70.
            place (0, box (x + 2, y + 22, 64, 24));
            place (1, box (x + 6, y + 4, 56, 62));
            place (2, box (x + 68 + (w - 124) / 2, y + 4, 56, 62));
            break;
        case Cell::bandBlock:
            place (0, box (x + 4, y + 22, w - 8, 28));
            place (1, box (x + 4, y + 54, w - 8, 14));
            break;
        // Separators and ornaments have no components to place.
        default:
            break;
    }
}

// Looks the parameter up once and keeps the pointer, which stays valid as long as the processor's
// parameter tree. A missing parameter stays null and is looked up again on the next call.
juce::AudioProcessorParameter* FxModule::readoutParameter (Cell& cell) const
{
    if (cell.readoutParameter == nullptr && cell.valueParamId.isNotEmpty())
        cell.readoutParameter = processor.apvts.getParameter (cell.valueParamId);
    return cell.readoutParameter;
}

// The strip starts one pixel above the cell and ends at its top + 12, exactly where placeCell puts
// the knob below a read-out, so repainting the text leaves the knob alone.
juce::Rectangle<int> FxModule::readoutStrip (const Cell& cell)
{
    if (cell.valueParamId.isEmpty() || cell.bounds.isEmpty())
        return {};
    // The line is 13 px high from the cell's top; its glyphs end a row above the knob below.
    return { cell.bounds.getX(), cell.bounds.getY() - 1, cell.bounds.getWidth(), 13 };
}

int FxModule::preferredHeight (int width) const
{
    // The right column (66 or 18), the header (92 or 132) and the 760 px switch must stay in step
    // with resized, or the rows are counted for a different layout. At width 900 without MIX this
    // gives 900 - 18 - 132 - 36 = 714.
    const auto contentWidth = juce::jmax (120, width - (mixKnob != nullptr ? 66 : 18) - (width < 760 ? 92 : 132) - 36);
    // The 12 stands for the 6 px that resized leaves above and below the content: one row asks for
    // 82 + 12 = 94 px, two rows for 168.
    return juce::jmax (92, flowCells ({ 0, 0, contentWidth, 4000 }, nullptr) + 12);
}

void FxModule::resized()
{
    // Splits the width into control column, header, content and right column, each limited to what
    // the ones before it leave, so a tiny module gets empty areas and not negative ones. With w =
    // 900 and a MIX knob, c = 24, d = 132, m = 66 and n = 8: the content starts at 160 and is 670
    // wide, the right column starts at 834 and the meter strip at 893.
    const auto w = getWidth(), h = getHeight();
    const auto c = juce::jmin (w, 24);
    const auto top = juce::jmin (h, 26);
    const auto bottom = juce::jmin (h - top, 24);

    onButton.setBounds (box (1, 3, c - 2, top - 6));
    removeButton.setBounds (box (2, h - bottom + 2, c - 4, bottom - 4));
    presetsButton.setBounds (box (w < 24 ? (w - 24) / 2 : 0, top + (h - top - bottom - 22) / 2, 24, 22));

    const auto d = juce::jmin (w < 760 ? 92 : 132, w - c);
    headerArea = box (c + 4, 6, d - 8, h - 12);

    const auto m = juce::jmin (w - c - d, mixKnob != nullptr ? 66 : 18);
    const auto n = juce::jmin (m, 8);
    rightColumn = box (w - m, 0, m - n, h);
    if (mixKnob != nullptr)
        mixKnob->setBounds (box (w - m + (m - n - 56) / 2, (h - 64) / 2, 56, 64));
    meterStrip = box (w - n + 1, 12, n - 2, h - 24);
    contentArea = box (c + d + 4, 6, w - c - d - m - 8, h - 12);

    layoutCells (contentArea, true);
}

//==============================================================================
void FxModule::refreshControls()
{
    faceHashValid = false;

    // Item ids are the choice index + 1, so value 3 selects id 4. Notifying would run onChange and
    // treat this read-back as a choice by the user.
    for (auto& [combo, id] : manualCombos)
        combo->setSelectedId (juce::roundToInt (getParameterValue (processor.apvts, id)) + 1, juce::dontSendNotification);

    for (auto& cell : cells)
    {
        const auto enabled = ! cell.isEnabled || cell.isEnabled();
        const auto visible = ! cell.isVisible || cell.isVisible();

        for (auto* c : cell.components)
        {
            c->setEnabled (enabled);
            c->setAlpha (enabled ? 1.0f : disabledAlpha);
            // Shows or hides all parts of the cell alike; for the two kinds with overlapping
            // controls, the code below then hides one of the pair.
            c->setVisible (visible);
        }

        // The BPM switch picks which of the two knobs shows; it is read from the parameter,
        // since the switch's own attachment may not have caught up yet.
        if (cell.kind == Cell::tempoKnob && cell.components.size() == 3)
        {
            const auto synced = getParameterValue (processor.apvts, cell.switchParamId) > 0.5f;
            cell.components[0]->setVisible (visible && ! synced);
            cell.components[1]->setVisible (visible && synced);
        }
        else if (cell.kind == Cell::delayChannel && cell.components.size() == 3)
        {
            // All delay channels follow the unit's one sync switch: the division combo shows when
            // synced, the time knob when not. The multiplier stays visible in both cases.
            const auto synced = paramValue (Fx::paramSuffix<FxParam::Delay> (FxParam::Delay::sync)) > 0.5f;
            cell.components[0]->setVisible (visible && synced);
            cell.components[1]->setVisible (visible && ! synced);
        }
    }

    // Relies on the order of the filter's control set: the fifth cell must start with the knob
    // whose label follows the filter type. If the set is reordered, either nothing is relabelled
    // or the wrong knob is.
    if (slot.type == Fx::index (FxType::filter) && cells.size() > 4 && ! cells[4].components.empty())
        if (auto* var = dynamic_cast<Knob*> (cells[4].components[0]))
            var->setLabel (juce::String (filterVarLabel ((int) paramValue (Fx::paramSuffix<FxParam::Filter> (FxParam::Filter::type)))).toUpperCase());

    // buildCells makes no attachment for the segment rows, so they are repainted here to follow a
    // parameter change.
    for (auto* child : getChildren())
        if (dynamic_cast<FxSegments*> (child) != nullptr)
            child->repaint();
}

void FxModule::parameterChanged (const juce::String&, float)
{
    triggerAsyncUpdate();
}

void FxModule::handleAsyncUpdate()
{
    refreshControls();
    const auto height = getHeight();
    // Called directly because the module's size has not changed, while the flow may have: cells
    // that were just hidden must close up and returning ones need bounds.
    resized();

    // The height differs when the new flow has another number of rows, for example 168 px falling
    // to 94 when the second row disappears.
    if (preferredHeight (getWidth()) != height)
    {
        if (rackView.onContentChanged)
            rackView.onContentChanged();
        rackView.layoutModules (rackView.getWidth(), true);
        rackView.repaint();
    }
    repaint();
}

void FxModule::timerCallback()
{
    for (auto* live : liveComponents)
        live->repaint();

    // A read-out or the meter is repainted only when what it shows has changed since the
    // last frame: with the audio quiet and nothing automated, a frame is only the displays.
    for (auto& cell : cells)
    {
        if (cell.valueParamId.isEmpty() || cell.bounds.isEmpty())
            continue;
        auto* parameter = readoutParameter (cell);
        auto text = parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String();
        // The bounds are compared too, so a read-out that moved is drawn in its new place even if
        // its text is the same.
        if (text == cell.shownText && cell.bounds == cell.shownBounds)
            continue;
        cell.shownText = std::move (text);
        cell.shownBounds = cell.bounds;
        repaint (readoutStrip (cell));
    }

    const auto fraction = meterFraction (onButton.getToggleState());
    // shownMeter starts at -1, which is no valid share of the strip, so the first frame draws the
    // meter.
    if (fraction != shownMeter || meterStrip != shownMeterStrip)
    {
        shownMeter = fraction;
        shownMeterStrip = meterStrip;
        repaint (meterStrip);
    }
}

//==============================================================================
void FxModule::stepCombo (juce::ComboBox& combo, int step)
{
    // Flattens the menu in display order. Entries without a positive id and entries that open a
    // sub-menu cannot be selected, so they are left out.
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it (*combo.getRootMenu(), true); it.next();)
        if (it.getItem().itemID > 0 && it.getItem().subMenu == nullptr)
            ids.push_back (it.getItem().itemID);

    const auto count = (int) ids.size();
    // Also keeps the remainder below from dividing by zero.
    if (count == 0)
        return;

    // The wrap adds count a second time because a C++ remainder can be negative. With 5 items,
    // index 0 and step -1 give 4; step -7 gives -2 after the first remainder and then 3.
    const auto found = std::find (ids.begin(), ids.end(), combo.getSelectedId());
    int target = 0;
    if (found == ids.end())
        target = step > 0 ? 0 : count - 1; // nothing selected: "next" starts at the top, "prev" at the bottom
    else
        target = ((count + (int) (found - ids.begin()) + step) % count + count) % count;

    // The synchronous notification runs the combo's onChange or attachment before this returns.
    combo.setSelectedId (ids[(size_t) target], juce::sendNotificationSync);
}

//==============================================================================
juce::PopupMenu FxModule::buildMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (initId, "Init (default values)");
    if (slot.type == Fx::index (FxType::convolve))
        menu.addItem (loadImpulseId, "Load Impulse (WAV)...");
    if (slot.type == Fx::index (FxType::distortion))
    {
        menu.addItem (editCurveAId, "Edit X-Shaper curve A...");
        menu.addItem (editCurveBId, "Edit X-Shaper curve B...");
    }

    const auto& presets = fxTypePresets (slot.type);
    if (! presets.empty())
    {
        menu.addSeparator();
        menu.addSectionHeader (fxTypeDisplayName (slot.type) + " presets");
        // Preset i gets id 100 + i, and handleMenuResult subtracts the 100 again, so the fixed
        // item ids must stay below 100.
        for (size_t i = 0; i < presets.size(); ++i)
            menu.addItem (presetBaseId + (int) i, presets[i].name);
    }

    menu.addSeparator();
    menu.addItem (removeId, "Remove from the rack");
    return menu;
}

void FxModule::showMenu()
{
    Prompts::showMenu (buildMenu(), juce::PopupMenu::Options().withTargetComponent (&presetsButton),
                       [safe = juce::Component::SafePointer<FxModule> (this)] (int result)
                       {
                           // The rack may have been rebuilt, and this module deleted, while the
                           // menu was open.
                           if (safe != nullptr)
                               safe->handleMenuResult (result);
                       });
}

void FxModule::handleMenuResult (int result)
{
    // A menu closed without a choice reports 0.
    if (result < 1)
        return;

    if (result == initId)
        processor.fxRackState().resetFxUnitParameters (bus, slot);
    else if (result == removeId)
        postRemoval();
    else if (result == loadImpulseId)
    {
        // The request goes to displays of kind 3; if the module has none, the item has no effect.
        for (auto* live : liveComponents)
            if (auto* display = dynamic_cast<FxDisplay*> (live); display != nullptr && display->kind == 3)
                display->chooseIrFile();
    }
    else if (result == editCurveAId || result == editCurveBId)
        openShaper (result == editCurveAId ? 0 : 1);
    else if (result >= presetBaseId)
        applyPreset (result - presetBaseId);
}

void FxModule::applyPreset (int index)
{
    const auto& presets = fxTypePresets (slot.type);
    // Any result from 100 up arrives here, so the index is checked before use.
    if (! juce::isPositiveAndBelow (index, (int) presets.size()))
        return;

    // Parameters that the preset does not list keep their present values.
    for (const auto& [suffix, value] : presets[(size_t) index].values)
    {
        PlainValues::set (processor.apvts, paramId (suffix), value);
    }
}

//==============================================================================
juce::String FxModule::shaperTitle (int instance, int curve)
{
    return fxSlotDisplayName (Fx::index (FxType::distortion), instance) + " - X-Shaper " + (curve == 0 ? "A (drive 0)" : "B (drive 100%)");
}

// The callbacks hold the processor and clamped numbers, not this module, so they stay usable as
// long as the processor does.
void FxModule::bindShaperEditor (RemapEditor& editor, int curve) const
{
    const auto b = juce::jlimit (0, 2, bus), instance = juce::jlimit (0, 2, slot.instance), k = juce::jlimit (0, 1, curve);
    auto& p = processor;
    editor.curveSource = [&p, b, instance, k] { return p.fxRackState().getShaperCurve (b, instance, k); };
    editor.curveSink = [&p, b, instance, k] (const std::vector<Mod::ShapePoint>& points) { p.fxRackState().setShaperCurve (b, instance, k, points); };
}

void FxModule::openShaper (int curve)
{
    shaperCurve = juce::jlimit (0, 1, curve);
    // One window serves both curves. It is created on first use, and after that each call points
    // it at the curve asked for.
    if (shaperWindow == nullptr)
        shaperWindow = std::make_unique<RemapWindow> (processor, 0, colour, &getLookAndFeel());

    // The callbacks must be switched before the reload, or the editor would be reloaded from the
    // curve it showed before.
    if (shaperWindow->editor != nullptr)
    {
        bindShaperEditor (*shaperWindow->editor, shaperCurve);
        shaperWindow->editor->reload();
    }
    shaperWindow->setName (shaperTitle (slot.instance, shaperCurve));
    shaperWindow->setVisible (true);
    shaperWindow->toFront (true);
}

//==============================================================================
void FxModule::mouseDown (const juce::MouseEvent&)
{
    dragging = false;
}

void FxModule::mouseDrag (const juce::MouseEvent& e)
{
    // Tests where the button went down, not where the mouse is now, so a drag may leave the header
    // once it has begun there.
    if (! headerArea.contains (e.getMouseDownPosition()))
        return;

    if (! dragging)
    {
        // The 5 px apply only to starting a drag; once it runs, returning close to the start still
        // counts as movement.
        if (e.getDistanceFromDragStart() < 5)
            return;
        dragging = true;
        setAlpha (0.55f);
    }

    rackView.dragMove (*this, e.getEventRelativeTo (&rackView).getPosition());

    if (auto* viewport = findParentComponentOfClass<juce::Viewport>())
    {
        // Scrolling starts within 30 px of the viewport's edge and moves at most 14 px per call. A
        // module that has no viewport above it can still be dragged.
        const auto p = e.getEventRelativeTo (viewport).getPosition();
        viewport->autoScroll (p.x, p.y, 30, 14);
    }
}

void FxModule::mouseUp (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // The drag state is reset before dragEnd, since completing the move can rebuild the rack and
    // delete this module. Nothing may touch members after that call.
    dragging = false;
    setAlpha (1.0f);
    rackView.dragEnd (*this, e.getEventRelativeTo (&rackView).getPosition());
}
