#pragma once

#include "ui/widgets/DragComboBox.h"

#include <vector>

class TavrinAudioProcessor;

/**
    The warp-mode box of one warp slot (1 or 2) of an oscillator panel, bound by its owner to
    "osc" + N + "Warp1Mode" / "Warp2Mode". A click lists the modes; dragging steps them as
    every DragComboBox does; the panel's arrows call step().

    The list and the arrows' order are the parameter's own for now: stepOrder() is the one
    place that decides the order in which step() walks the modes, and showPopup() the one
    place that shows the list. Message thread only.
*/
class WarpBox : public DragComboBox
{
public:
    WarpBox (TavrinAudioProcessor& processor, int oscIndex, int slot);

    /** Lists the modes (the combo box's own list, in parameter order). */
    void showPopup() override;

    /** The warp modes in the order the arrows walk them. Allocates. */
    static std::vector<int> stepOrder();

    /** Moves the box's warp parameter by delta places in stepOrder(), wrapping, and sets it
        with host notification; nothing when the parameter does not exist. */
    static void step (WarpBox& box, int delta);

    /** "osc" + N + "Warp" + slot + "Mode". */
    juce::String parameterId() const;

    TavrinAudioProcessor& processor;
    const int oscIndex;
    const int slot;     ///< 1 or 2
};
