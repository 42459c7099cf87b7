#pragma once

#include "ui/widgets/DragComboBox.h"

#include <vector>

class TavrinAudioProcessor;

/**
    The warp-mode box of one warp slot (1 or 2) of an oscillator panel, bound by its owner to
    "osc" + N + "Warp1Mode" / "Warp2Mode". A click opens a menu grouped by warp family, with
    the stage's FM mode and "Swap Warps"; dragging steps the combo box items as every
    DragComboBox does; the panel's arrows call step(), which walks the modes in the menu's
    reading order for the oscillator's kind. Message thread only.
*/
class WarpBox : public DragComboBox
{
public:
    WarpBox (TavrinAudioProcessor& processor, int oscIndex, int slot);

    /** Shows buildMenu() asynchronously under the box; the choice goes to applyMenuResult()
        unless the box is gone by then. Nothing without the mode parameter. */
    void showPopup() override;

    /** Paints the mode's name fitted to the box (ComboTextFit::warpForms): a smaller font or
        a shorter form of it, over the stock label, whose own text is hidden. */
    void paintOverChildren (juce::Graphics&) override;

    /** The grouped menu for the current mode and FM mode. Item id m + 1 chooses mode m,
        fmItemId + f the FM mode f, swapItemId swaps the two stages. Allocates. */
    juce::PopupMenu buildMenu() const;

    /** Acts on a menu result: 1..99 sets the mode, fmItemId.. the FM mode, swapItemId swaps
        the stages; 0 and unknown ids do nothing. Host notified, no gesture. */
    void applyMenuResult (int itemId);

    /** The warp modes in the order the menu lists them for a spectral or other oscillator.
        Allocates. */
    static std::vector<int> stepOrder (bool spectral);

    /** Moves the box's warp parameter by delta places in its stepOrder(), wrapping, inside a
        change gesture; a mode outside the order counts as its first entry. Nothing when the
        parameter does not exist. */
    static void step (WarpBox& box, int delta);

    /** Exchanges mode, amount and FM mode of the two warp stages of oscillator oscIndex
        (0..2); each pair is swapped only when both parameters exist. */
    static void swapWarps (TavrinAudioProcessor& processor, int oscIndex);

    /** True when the oscillator's source type is the spectral one. */
    bool isSpectral() const;

    /** "osc" + N + "Warp" + slot + "Mode". */
    juce::String parameterId() const;
    /** "osc" + N + "Warp" + slot + "FM". */
    juce::String fmParameterId() const;

    static constexpr int fmItemId = 1000;
    static constexpr int swapItemId = 2000;

    TavrinAudioProcessor& processor;
    const int oscIndex;
    const int slot;     ///< 1 or 2
};
