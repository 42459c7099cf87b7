#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/*  The nested menu of modulation destinations a matrix row chooses from: grouped by
    parameter family, envelopes and LFOs by number (within the processor's counts), Lab
    destinations by branch and effect parameters by the instances present in each rack.
    Message thread only.
*/
namespace DestinationMenu
{
    /** Adds sub as a sub-menu named name when it holds an item that is no separator. */
    void addSubMenuIfAny (juce::PopupMenu& parent, const juce::String& name, juce::PopupMenu sub);

    /** The text after the first occurrence of marker; the whole text when the marker is
        missing or nothing follows it. */
    juce::String textAfterFirst (const juce::String& text, const juce::String& marker);
}

/** Appends the whole destination menu to the box's root menu. Destination j has the item id
    j + 1; present is the row's destination index (or -1): its envelope, LFO and effect stay
    offered even when the counts or the racks no longer hold them. */
void buildDestinationMenu (juce::ComboBox& box, TavrinAudioProcessor& processor, int present);
