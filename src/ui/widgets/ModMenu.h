#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TavrinAudioProcessor;

/**
    The right-click menu of every modulatable control: the modulation sources (ticked where
    a slot connects them), bypassing and removing the slots that target the control's
    destination, resetting the control and MIDI learn for its parameter.

    The menu is modeless: its handler runs when it closes and acts on the slots as they were
    when it opened, but only on those still in place (a preset load or an undo may have
    replaced the list meanwhile). Message thread only.
*/
namespace ModMenu
{
    /** Result ids; callers' own items use 1..999. */
    enum Ids
    {
        titleId = -1,
        sourceBase = 10000,
        bypassBase = 11000,
        removeBase = 12000,
        removeAllId = 13000,
        resetId = 14000,
        learnId = 14001,
        clearCcId = 14002
    };

    /** A built menu and the handler to run with its result. */
    struct Built
    {
        juce::PopupMenu menu;
        std::function<void (int)> handleResult;
    };

    /** [message] Builds the menu for a control. destIndex: the control's modulation
        destination, -1 for none; title: the first (disabled) item, or the destination's name
        when empty; paramId: the parameter of the reset and MIDI items, empty for none;
        addExtraItems adds the caller's items (ids 1..999) and onExtraResult receives them.
        Allocates. */
    Built build (TavrinAudioProcessor& processor, juce::Component* target, int destIndex,
                 const juce::String& title, const juce::String& paramId,
                 std::function<void (juce::PopupMenu&)> addExtraItems, std::function<void (int)> onExtraResult);

    /** [message] Shows a built menu through Prompts next to target, the handler running when
        the menu closes; returns at once. */
    void showAsync (Built&& built, juce::Component* target);

    /** [message] Builds the menu and shows it with showAsync; returns at once. */
    void show (TavrinAudioProcessor& processor, juce::Component* target, int destIndex,
               const juce::String& title, const juce::String& paramId,
               std::function<void (juce::PopupMenu&)> addExtraItems = nullptr,
               std::function<void (int)> onExtraResult = nullptr);
}
