#pragma once

#include "ui/widgets/ModulationView.h"
#include "ui/widgets/SlotRef.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    A juce::Slider that takes part in drag-to-modulate like a Knob, for controls that are not
    knobs (number fields, mixer faders, the chaos slider): it accepts dropped modulation
    sources for its destination, marks the last slot that targets it (a bar beside a
    vertical fader, a dot otherwise), lets the user drag that slot's amount along a thin strip
    at its top edge, and opens the modulation menu on a right click. Its owner decides the
    style, range, binding and look. The component property "noParamMenu" leaves the reset and
    MIDI items out of the menu. Re-reads the slot list when the editor's frame finds the
    patch's version moved (ModulationView). Message thread only.
*/
class ModDropSlider : public juce::Slider,
                      public juce::DragAndDropTarget,
                      public ModulationView
{
public:
    /** A slider with default settings, one of the processor's modulation views. */
    explicit ModDropSlider (TavrinAudioProcessor& processor);
    ~ModDropSlider() override;

    /** Sets the destination from a parameter id (-1 when it is not a destination) and
        re-reads the slot list. */
    void setDestination (const juce::String& paramId);

    /** Keeps the last slot targeting the destination; repaints. */
    void refreshModulations() override;

    /** The index into mods of the amount strip at a point, -1 for none. */
    int amountStripAt (juce::Point<float> point) const;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    //==============================================================================
    TavrinAudioProcessor& processor;
    int destIndex = -1;
    bool dragHover = false;
    std::vector<SlotRef> mods;  ///< at most one entry
    int draggedBar = -1;
    float amountAtPress = 0.0f;

private:
    /** The slot a strip press took hold of; a drag writes to it only while it is current. */
    SlotRef pressedSlot;

    void paintModulation (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModDropSlider)
};
