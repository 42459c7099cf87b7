// The cell makers of FxModule: one layout cell per entry of the type's control set, with
// its controls created, bound to their parameters and made visible children.

#include "ui/pages/fx/FxModule.h"

#include "engine/tables/TempoTables.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/PlainValues.h"
#include "ui/pages/filter/FilterTypeMenu.h"
#include "ui/pages/fx/FxCheck.h"
#include "ui/pages/fx/FxControlSets.h"
#include "ui/pages/fx/FxDisplay.h"
#include "ui/pages/fx/FxSegments.h"
#include "ui/widgets/DragComboBox.h"
#include "ui/widgets/DragNumber.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/StepArrow.h"

using Maker = FxControlSets::Maker;
using Attachments = juce::AudioProcessorValueTreeState;

namespace
{
    // Choice index that makeCombo leaves out of the grouped menu, so neither a click nor stepCombo
    // can reach it there.
    constexpr int fxModuleCellsDrawSvfType = 115;

    // A null parameter or one that is not a choice gives an empty list, so callers need no check
    // of their own.
    juce::StringArray choicesOf (juce::RangedAudioParameter* parameter)
    {
        if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (parameter))
            return c->choices;
        return {};
    }
}

// Hands ownership to controls and returns the typed pointer, which stays valid until the
// destructor clears that array. The template is defined in this source file, so other files cannot
// instantiate it.
template <typename C>
C* FxModule::addControl (std::unique_ptr<C> control)
{
    auto* raw = control.get();
    controls.add (control.release());
    addAndMakeVisible (raw);
    return raw;
}

// Without a matching parameter the button is still shown, but nothing is bound to it.
void FxModule::bindButton (juce::Button& button, const juce::String& id)
{
    if (processor.apvts.getParameter (id) != nullptr)
        buttonAttachments.add (new Attachments::ButtonAttachment (processor.apvts, id, button));
}

// The attachment gives the slider the parameter's own range, so the limits passed to a DragNumber
// matter only when the parameter does not exist.
void FxModule::bindSlider (juce::Slider& slider, const juce::String& id)
{
    if (processor.apvts.getParameter (id) != nullptr)
        sliderAttachments.add (new Attachments::SliderAttachment (processor.apvts, id, slider));
}

// Receives the processor and the full parameter id, so no attachment is made for it here.
Knob* FxModule::makeKnob (const juce::String& suffix, const juce::String& label)
{
    auto* knob = addControl (std::make_unique<Knob> (processor, paramId (suffix), label, colour));
    knob->makeCompact();
    return knob;
}

juce::ComboBox* FxModule::makeCombo (const juce::String& suffix, const std::vector<int>& items, bool grouped)
{
    // Builds one of three menus: the listed items, the filter types in groups, or the complete
    // choice list. Only the last can use a ComboBoxAttachment, which derives the value from the
    // item's position: in a menu of 3 out of 10 choices, the second item would write 1 / 2 = 0.5
    // and land in the middle of all ten. An explicit item list takes precedence over grouped.
    const auto id = paramId (suffix);
    auto* parameter = processor.apvts.getParameter (id);
    const auto choices = choicesOf (parameter);
    auto* combo = addControl (std::make_unique<DragComboBox>());
    combo->setTitle (id);

    if (! items.empty())
    {
        // Indexes beyond the choices read as an empty string and are skipped, so a list may name
        // choices that the parameter lacks. Ids start at 1 because a combo box uses 0 for no
        // selection: choice 4 has id 5 wherever it stands in the menu.
        for (const auto i : items)
            if (i >= 0 && choices[i].isNotEmpty())
                combo->addItem (choices[i], i + 1);
    }
    else if (grouped)
    {
        const auto& groups = filterTypeGroupNames();
        for (int g = 0; g < groups.size(); ++g)
        {
            juce::PopupMenu sub;
            for (const auto t : filterTypeGroup (g))
                if (t != fxModuleCellsDrawSvfType)
                    sub.addItem (t + 1, choices[t]);
            // Sub-menus have to be added to the root menu, as the combo's own item calls build a
            // flat list.
            combo->getRootMenu()->addSubMenu (groups[g], sub);
        }
    }
    else
    {
        // The items must be in place before the attachment is made, because it selects the current
        // value as it is constructed.
        combo->addItemList (choices, 1);
        if (parameter != nullptr)
            comboAttachments.add (new Attachments::ComboBoxAttachment (processor.apvts, id, *combo));
        return combo;
    }

    // A reordered or grouped menu: item ids are choice index + 1, written here by hand.
    manualCombos.emplace_back (combo, id);
    // Capturing the raw combo pointer is sound because the combo itself holds this callback, and
    // the module owns the combo.
    combo->onChange = [this, combo, id]
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.apvts.getParameter (id));
        const auto selected = combo->getSelectedId();
        if (p == nullptr || selected <= 0)
            return;
        const auto& range = p->getNormalisableRange();
        // Picking the choice that is already set writes nothing, so the host sees no empty
        // gesture. A parameter at choice 3 matches id 4.
        if (selected == juce::roundToInt (range.convertFrom0to1 (p->getValue())) + 1)
            return;
        // Turns the item id back into the choice index, the reverse of the + 1 used when the menu
        // was filled.
        PlainValues::setAsGesture (*p, (float) (selected - 1));
    };
    return combo;
}

void FxModule::buildCells()
{
    const auto type = slot.type;

    // The order of the control set becomes the order of the cells, and so the order in which they
    // flow. Within a cell the order of components is a contract: placeCell and refreshControls
    // address them by index, so a change here needs the same change there.
    for (const auto& spec : FxControlSets::forType (type))
    {
        Cell cell;
        const auto label = spec.texts[0];
        const auto suffix = spec.suffixes[0];

        switch (spec.maker)
        {
            case Maker::knob:
            {
                auto* knob = makeKnob (suffix, label);
                cell.kind = Cell::knob;
                cell.components = { knob };
                // An empty valueParamId means no read-out; setting it also makes placeCell move
                // the knob 8 px down to leave room for the text.
                if (spec.showValue)
                    cell.valueParamId = knob->paramId;
                break;
            }
            case Maker::number:
            {
                const auto id = paramId (suffix);
                auto* parameter = processor.apvts.getParameter (id);
                // A choice parameter gets a combo listing its names. Any other kind gets a drag
                // number, and so does a missing parameter, since the cast of a null pointer fails
                // as well.
                if (dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr)
                {
                    auto* combo = addControl (std::make_unique<DragComboBox>());
                    combo->addItemList (choicesOf (processor.apvts.getParameter (id)), 1);
                    combo->setJustificationType (juce::Justification::centred);
                    // Needs no null check, because the cast above has proved that the parameter
                    // exists.
                    comboAttachments.add (new Attachments::ComboBoxAttachment (processor.apvts, id, *combo));
                    cell.components = { combo };
                }
                else
                {
                    auto* number = addControl (std::make_unique<DragNumber> (
                        juce::String(), colour, 0.0, 7.0, 1.0, 4.0, [] (double v) { return juce::String (juce::roundToInt (v)); }));
                    bindSlider (*number, id);
                    cell.components = { number };
                }
                cell.kind = Cell::number;
                cell.width = 54;
                cell.caption = label;
                break;
            }
            case Maker::combo:
            {
                // Grouping is used for the filter's "Type" alone, and only if its entry lists no
                // items of its own.
                auto* combo = makeCombo (suffix, spec.items, spec.items.empty() && type == Fx::index (FxType::filter) && suffix == "Type");
                auto* prev = addControl (std::make_unique<StepArrow> ("prev", 0.5f, colour));
                auto* next = addControl (std::make_unique<StepArrow> ("next", 0.0f, colour));
                // Both arrows go through stepCombo, so they follow the menu's own order, which can
                // differ from the order of the choices.
                prev->onClick = [combo] { stepCombo (*combo, -1); };
                next->onClick = [combo] { stepCombo (*combo, 1); };
                cell.kind = Cell::combo;
                cell.width = spec.width;
                cell.caption = label;
                cell.components = { combo, prev, next };
                break;
            }
            case Maker::segments:
            {
                cell.kind = Cell::segments;
                cell.width = spec.width;
                cell.components = { addControl (std::make_unique<FxSegments> (processor, paramId (suffix), spec.texts,
                                                                              colour, spec.icons)) };
                break;
            }
            case Maker::check:
            case Maker::checkPair:
            {
                // Serves one check or several: texts and suffixes run in parallel, and the number
                // of suffixes decides how many are made.
                for (int k = 0; k < spec.suffixes.size(); ++k)
                {
                    auto* check = addControl (std::make_unique<FxCheck> (spec.texts[k], colour));
                    bindButton (*check, paramId (spec.suffixes[k]));
                    cell.components.push_back (check);
                }
                cell.kind = Cell::buttonColumn;
                cell.width = spec.width;
                break;
            }
            case Maker::editButtons:
            {
                const juce::String tips[] { "Draw curve A (the shape at DRIVE 0)", "Draw curve B (the shape at DRIVE 100%)" };
                // These two buttons are members of the module and not owned by controls, so they
                // are added as children directly. They bind no parameter; a click opens the editor
                // on curve 0 or 1.
                juce::TextButton* buttons[] { &editAButton, &editBButton };
                for (int k = 0; k < 2; ++k)
                {
                    buttons[k]->setColour (juce::TextButton::buttonColourId, colour.withAlpha (0.25f));
                    buttons[k]->setTooltip (tips[k]);
                    buttons[k]->onClick = [this, k] { openShaper (k); };
                    addAndMakeVisible (buttons[k]);
                    cell.components.push_back (buttons[k]);
                }
                cell.kind = Cell::buttonColumn;
                cell.width = spec.width;
                break;
            }
            case Maker::tempoKnob:
            {
                // The suffixes come in the order free value, synced value, switch. Both knobs
                // exist from the start, and the switch merely changes which one is visible.
                auto* freeKnob = makeKnob (spec.suffixes[0], label);
                auto* syncedKnob = makeKnob (spec.suffixes[1], label);
                auto* bpm = addControl (std::make_unique<FxCheck> ("BPM", colour));
                bpm->setTooltip ("Sync to the song tempo (the knob picks a note length)");
                // Kept in the cell because refreshControls reads the switch from the parameter and
                // not from the button.
                cell.switchParamId = paramId (spec.suffixes[2]);
                bindButton (*bpm, cell.switchParamId);
                cell.kind = Cell::tempoKnob;
                cell.width = 104;
                cell.components = { freeKnob, syncedKnob, bpm };
                break;
            }
            case Maker::display:
            {
                auto* display = addControl (std::make_unique<FxDisplay> (processor, bus, slot, spec.extra, colour));
                // A second, non-owning reference: the frame tick repaints what is in this list,
                // and the menu searches it for the display that loads an impulse.
                liveComponents.add (display);
                cell.kind = Cell::display;
                cell.width = spec.width;
                cell.components = { display };
                break;
            }
            case Maker::separator:
                // Has no components; the width is the gap it takes in the flow, and it vanishes
                // where a row breaks.
                cell.kind = Cell::separator;
                cell.width = 12;
                break;
            case Maker::ornament:
                // Also without components, so it just reserves its 120 px in the flow.
                cell.kind = Cell::ornament;
                cell.width = 120;
                cell.index = 6;
                break;
            case Maker::bandBlock:
            {
                // The band number picks the gain id, the bypass id and the caption, so the three
                // always belong to the same band.
                const auto band = spec.extra;
                auto* level = addControl (std::make_unique<DragNumber> (
                    "LEVEL", colour, -24.0, 12.0, 0.1, 0.0, [] (double v) { return juce::String (v, 1) + " dB"; }));
                bindSlider (*level, paramId (Fx::splitterLaneGainId (type, band)));
                auto* bypass = addControl (std::make_unique<FxCheck> ("Bypass", colour));
                bypass->setTooltip ("Bypass the effects of this band (its sound passes clean)");
                bindButton (*bypass, paramId (Fx::splitterLaneBypassId (type, band)));
                cell.kind = Cell::bandBlock;
                cell.width = 112;
                cell.index = band;
                cell.caption = Fx::splitterLaneNames (type)[band];
                cell.components = { level, bypass };
                break;
            }
            case Maker::delayChannel:
            {
                const auto divId = paramId (spec.suffixes[0]);
                auto* division = addControl (std::make_unique<DragComboBox>());
                // The names come from a fixed list and not from the parameter. As the attachment
                // works by position, the list must match the parameter's choices in number and
                // order.
                division->addItemList (syncDivisionNames(), 1);
                division->setJustificationType (juce::Justification::centred);
                if (processor.apvts.getParameter (divId) != nullptr)
                    comboAttachments.add (new Attachments::ComboBoxAttachment (processor.apvts, divId, *division));
                // The time knob shares its place with the division combo, and the sync switch
                // decides which one is seen; the multiplier applies to the cell in both states and
                // is not switched.
                auto* time = makeKnob (spec.suffixes[1], label);
                auto* multiplier = makeKnob (spec.suffixes[2], "x");
                cell.kind = Cell::delayChannel;
                cell.width = 128;
                cell.caption = label;
                cell.index = spec.extra;
                cell.components = { division, time, multiplier };
                break;
            }
        }

        // Reads the parameter at the moment of the call, so the rules below are evaluated afresh
        // in each flow and each refresh. It captures the module, which owns the cells that hold
        // it.
        const FxControlSets::Reader reader = [this] (const char* s) { return paramValue (s); };
        // Assigned only when the entry has a rule, since an empty function is what the flow and
        // the refresh take as always visible; the enabled rule below works the same way. The rule
        // is copied into the lambda, so the cell does not depend on the entry afterwards.
        if (spec.visible)
            cell.isVisible = [reader, p = spec.visible] { return p (reader); };
        if (spec.enabled)
            cell.isEnabled = [reader, p = spec.enabled] { return p (reader); };

        cells.push_back (std::move (cell));
    }
}
