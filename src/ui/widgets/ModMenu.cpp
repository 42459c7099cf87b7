/*
 * Builds the popup menu for a modulation destination and its parameter, and carries out the chosen
 * item. build takes a snapshot of the destination's slots and stores it with the callbacks in a
 * shared context; the result handler it returns holds on to that context until the choice comes
 * in. The item ids tie the two halves together: an id is a fixed command or a range's base plus an
 * index or source number, so the functions that add items and handle must agree on them. Since the
 * patch may change while the menu is open, edits start from the snapshot but are checked against
 * the current slots where needed.
 */
#include "ui/widgets/ModMenu.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/settings/MidiMapState.h"
#include "ui/Prompts.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/SlotRef.h"

#include <algorithm>

namespace
{
    /** What the handler needs when the menu closes, copied when it opens. */
    struct MenuContext
    {
        // Not owned. When the menu was opened on a target, handle returns before using this once
        // the target is gone.
        TavrinAudioProcessor* processor = nullptr;
        // The bypass and remove ids count positions in this list, so its order must not change
        // after the items are built.
        std::vector<SlotRef> slots;
        int destIndex = -1;
        juce::String paramId;
        std::function<void (int)> onExtraResult;
        juce::WeakReference<juce::Component> target;
        // Separates a menu opened without a target from one whose target has since been deleted;
        // target reads as null in both cases.
        bool hadTarget = false;
    };

    // The amount as a rounded percentage: 0.25 shows as 25% and -0.5 as -50%.
    juce::String slotItemText (const SlotRef& ref)
    {
        return modSourceName (ref.slot.source) + "  (" + juce::String (juce::roundToInt (ref.slot.amount * 100.0f)) + "%)";
    }

    // Picking a source removes all of its captured slots on this destination, or adds one at an
    // amount of 0.5 if nothing was removed.
    void toggleSource (const MenuContext& c, int source)
    {
        auto removed = false;
        // Runs backwards for the same reason as removing all slots in handle. The removal is
        // written before "|| removed" because the other order would skip the call once one slot
        // had been removed.
        for (auto i = (int) c.slots.size(); --i >= 0;)
            if (c.slots[(size_t) i].slot.source == source)
                removed = removeModSlotRef (*c.processor, c.slots[(size_t) i]) || removed;

        if (! removed)
            (void) c.processor->modMatrix().addSlot (source, c.destIndex, 0.5f);
    }

    void toggleBypass (const MenuContext& c, int i)
    {
        // The slot may have been removed or replaced since the menu opened; then nothing is
        // written.
        if (! juce::isPositiveAndBelow (i, (int) c.slots.size()) || ! isSlotCurrent (*c.processor, c.slots[(size_t) i]))
            return;

        auto ref = c.slots[(size_t) i];
        // Takes the slot's present contents, so an amount changed while the menu was open is not
        // overwritten with the captured one.
        ref.slot = c.processor->modMatrix().slots()[(size_t) ref.slotIndex];
        ref.slot.bypass = ! ref.slot.bypass;
        writeModSlot (*c.processor, ref);
    }

    void resetParameter (const MenuContext& c)
    {
        // An id the parameter tree does not know gives null, and the reset does nothing.
        if (auto* parameter = c.processor->apvts.getParameter (c.paramId))
        {
            // The gesture calls mark the reset as one complete user edit for the host, which may
            // be recording automation.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
            parameter->endChangeGesture();
        }
    }

    void handle (const MenuContext& c, int r)
    {
        // A menu closed without a choice reports 0.
        if (r < 1 || (c.hadTarget && c.target == nullptr))
            return;

        // Ids 1 to 999 belong to the caller's extra items and are passed on unchanged, so the
        // menu's own ids must lie above them.
        if (r <= 999)
        {
            if (c.onExtraResult != nullptr)
                c.onExtraResult (r);
            return;
        }

        auto& p = *c.processor;

        // Each range is 1000 ids wide, and the distance from its base is the payload: sourceBase +
        // 7 toggles source 7, bypassBase + 1 the second captured slot.
        if (r >= ModMenu::sourceBase && r < ModMenu::sourceBase + 1000)
            toggleSource (c, r - ModMenu::sourceBase);
        else if (r >= ModMenu::bypassBase && r < ModMenu::bypassBase + 1000)
            toggleBypass (c, r - ModMenu::bypassBase);
        else if (r >= ModMenu::removeBase && r < ModMenu::removeBase + 1000)
        {
            // The range allows more indices than there are slots, so the upper end is checked
            // before the lookup.
            if (const auto i = r - ModMenu::removeBase; i < (int) c.slots.size())
                removeModSlotRef (p, c.slots[(size_t) i]);
        }
        else if (r == ModMenu::removeAllId)
        {
            // From the last to the first, so the earlier indices stay valid.
            for (auto i = (int) c.slots.size(); --i >= 0;)
                removeModSlotRef (p, c.slots[(size_t) i]);
        }
        else if (r == ModMenu::resetId)
            resetParameter (c);
        else if (r == ModMenu::learnId)
            p.getMidiMapState().setLearnTarget (p.getMidiMapState().getLearnTargetId() == c.paramId ? juce::String() : c.paramId);
        else if (r == ModMenu::clearCcId)
            p.getMidiMapState().removeMapping (c.paramId);

        // The control shows or drops its learn ring at once.
        if (auto* target = c.target.get())
            target->repaint();
    }

    // A source is ticked when one of the slots uses it, matching what toggleSource does when it is
    // picked.
    void addModulationItems (juce::PopupMenu& menu, TavrinAudioProcessor& processor, const std::vector<SlotRef>& slots)
    {
        juce::PopupMenu sources;
        addModSourceItems (sources, processor, ModMenu::sourceBase,
                           [&slots] (int s)
                           {
                               return std::any_of (slots.begin(), slots.end(),
                                                   [s] (const SlotRef& ref) { return ref.slot.source == s; });
                           },
                           -1);
        menu.addSubMenu ("Mod Source", sources);

        // With a single slot the bare base ids serve as index 0, so handle needs no special case.
        // With none, the same items are shown disabled.
        if (slots.size() <= 1)
        {
            // Also guards the slots[0] read on the next line, which must not happen on an empty
            // list.
            const auto one = slots.size() == 1;
            menu.addItem (ModMenu::bypassBase, "Bypass Modulator", one, one && slots[0].slot.bypass);
            menu.addItem (ModMenu::removeBase, "Remove Modulator", one, false);
        }
        else
        {
            juce::PopupMenu bypass, remove;
            // Both submenus number their items by position in slots, the index handle takes back
            // out of the id.
            for (size_t i = 0; i < slots.size(); ++i)
            {
                bypass.addItem (ModMenu::bypassBase + (int) i, slotItemText (slots[i]), true, slots[i].slot.bypass);
                remove.addItem (ModMenu::removeBase + (int) i, slotItemText (slots[i]));
            }
            menu.addSubMenu ("Bypass Modulator", bypass);
            menu.addSubMenu ("Remove Modulator", remove);
        }

        menu.addItem (ModMenu::removeAllId, "Remove All Modulators", ! slots.empty(), false);
    }

    // Starting and cancelling MIDI learn share one id. Only the label is chosen here; handle
    // compares the learn target again when the result arrives and then sets or clears it.
    void addParameterItems (juce::PopupMenu& menu, TavrinAudioProcessor& processor, const juce::String& paramId)
    {
        menu.addSeparator();
        menu.addItem (ModMenu::resetId, "Reset Control");
        menu.addItem (ModMenu::learnId, processor.getMidiMapState().getLearnTargetId() == paramId ? "Cancel MIDI Learn" : "MIDI Learn");

        // A negative number means no controller is mapped and the item is left out; controller 0
        // is a valid mapping.
        if (const auto cc = processor.getMidiMapState().getMidiCcForParameter (paramId); cc >= 0)
            menu.addItem (ModMenu::clearCcId, "Clear MIDI CC " + juce::String (cc));
    }
}

// Extra items must use ids from 1 to 999, or their results will not reach onExtraResult. A
// negative destIndex omits the modulation items and an empty paramId the parameter items, so a
// menu can have either part alone.
ModMenu::Built ModMenu::build (TavrinAudioProcessor& processor, juce::Component* target, int destIndex,
                               const juce::String& title, const juce::String& paramId,
                               std::function<void (juce::PopupMenu&)> addExtraItems,
                               std::function<void (int)> onExtraResult)
{
    // Shared because the handler outlives this call and std::function needs its captures to be
    // copyable.
    auto context = std::make_shared<MenuContext>();
    context->processor = &processor;
    context->slots = collectModulations (processor, destIndex);
    context->destIndex = destIndex;
    context->paramId = paramId;
    context->onExtraResult = std::move (onExtraResult);
    context->target = target;
    context->hadTarget = target != nullptr;

    Built built;
    auto& menu = built.menu;

    auto heading = title;
    // A title given by the caller wins; otherwise the destination's name is used, and without
    // either there is no heading.
    if (heading.isEmpty() && juce::isPositiveAndBelow (destIndex, (int) processor.modMatrix().destinations().size()))
        heading = processor.modMatrix().destinations()[(size_t) destIndex].name;
    if (heading.isNotEmpty())
        menu.addItem (titleId, heading, false, false);

    if (addExtraItems != nullptr)
    {
        addExtraItems (menu);
        menu.addSeparator();
    }

    if (destIndex >= 0)
        addModulationItems (menu, processor, context->slots);

    if (paramId.isNotEmpty())
        addParameterItems (menu, processor, paramId);

    // Captures the pointer by value; this copy is what keeps the context alive after build
    // returns.
    built.handleResult = [context] (int result) { handle (*context, result); };
    return built;
}

// Moves the menu and the handler out of built, so the caller must not use it afterwards.
void ModMenu::showAsync (Built&& built, juce::Component* target)
{
    Prompts::showMenu (std::move (built.menu), juce::PopupMenu::Options().withTargetComponent (target), std::move (built.handleResult));
}

// The target is needed twice: build keeps a weak reference to notice its deletion, and showAsync
// places the menu beside it.
void ModMenu::show (TavrinAudioProcessor& processor, juce::Component* target, int destIndex,
                    const juce::String& title, const juce::String& paramId,
                    std::function<void (juce::PopupMenu&)> addExtraItems, std::function<void (int)> onExtraResult)
{
    showAsync (build (processor, target, destIndex, title, paramId, std::move (addExtraItems), std::move (onExtraResult)),
               target);
}
