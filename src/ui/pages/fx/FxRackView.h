#pragma once

#include "fx/FxUnit.h"
#include "ui/pages/fx/FxModule.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

class TavrinAudioProcessor;

/**
    One effect rack as a column of effect modules in signal order, top to bottom. A band
    splitter's module is followed by its lanes side by side, each with a header strip (the
    lane's name and a "+" button) and its own column of modules.

    The view works on a copy of the processor's rack taken at each rebuild; it changes the
    rack only through the processor (adding from its menus, moving by drag and drop) and
    shows the result when the page asks it to rebuild. Lives inside the FX page's viewport,
    which gives it its width and the height layoutModules reports. Message thread only.
*/
class FxRackView : public juce::Component
{
public:
    /** Where a dragged effect would land: a top-level position (unit -1) or a position in
        lane `lane` of the splitter at top-level index `unit`, with the indicator drawn
        there. A target that is not visible is no target: dropping there does nothing. */
    struct DropTarget
    {
        int unit = -1;
        int lane = 0;
        int index = 0;
        juce::Rectangle<int> indicator;
        bool visible = false;
    };

    /** One top-level unit's vertical extent, lanes included. */
    struct Row
    {
        int unit = 0, top = 0, bottom = 0;
    };

    /** One splitter lane as laid out. */
    struct Lane
    {
        int unit = 0, lane = 0;
        juce::Rectangle<int> body, header;
        std::vector<std::pair<FxModule*, juce::Rectangle<int>>> modules;
    };

    explicit FxRackView (TavrinAudioProcessor& processor);
    ~FxRackView() override;

    /** Called when the content height may have changed; the page resizes the view. */
    std::function<void()> onContentChanged;

    /** Sets the rack shown (clamped to 0..2); takes effect at the next rebuild. */
    void setRack (int rack);
    int getRack() const noexcept { return rack; }

    /** Recreates every module and lane button from the processor's rack. */
    void rebuild();

    /** Lays the children out for a width (below 240 counts as 240) and returns the content
        height; with apply clear it only measures. */
    int layoutModules (int width, bool apply);

    /** The add menu: every effect type by name (id = type + 1), types whose instances are
        all in use disabled; for a lane (unit >= 0) with the lane's header and without the
        splitters. */
    juce::PopupMenu buildAddMenu (int unit, int lane) const;
    /** Opens the add menu on a component; the choice goes to handleAddResult. */
    void showAddMenu (juce::Component& target, int unit, int lane);
    /** Adds the chosen type (result - 1) at the end of the rack or of the lane; results
        below 1 do nothing. */
    void handleAddResult (int result, int unit, int lane);

    /** Where an effect dragged to a point (view coordinates) would land. Splitters never
        land in lanes; an effect over a lane (or up to 4 px beside it) lands there. A drop
        that would push an effect out of the rack (a 13th in a lane, a 25th unit) gives a
        target that is not visible. */
    DropTarget dropTargetAt (juce::Point<int> position, Fx::Slot dragged) const;
    /** The rack after moving a slot to a target; nothing when the slot is not in the copy,
        the target is not visible, or the rack would not change. */
    std::optional<Fx::Rack> rackAfterDrop (Fx::Slot dragged, DropTarget target) const;
    /** Stores the drop target for a dragged module and repaints. */
    void dragMove (FxModule& module, juce::Point<int> position);
    /** Completes a move: the new rack goes to the processor in a posted call, after the
        mouse event (the rebuild deletes the dragged module). */
    void dragEnd (FxModule& module, juce::Point<int> position);

    /** The module showing a slot, or null. */
    FxModule* findModule (Fx::Slot slot) const;

    /** The number of effects in a rack: units plus lane entries. */
    static int countEffects (const Fx::Rack& rack);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;

    // Filled by rebuild and layoutModules; read by paint and the tests.
    Fx::Rack units;
    juce::OwnedArray<FxModule> modules;
    juce::OwnedArray<juce::TextButton> laneAddButtons;
    std::vector<Row> rows;
    std::vector<Lane> lanes;
    std::vector<juce::Rectangle<int>> bandBoxes;
    DropTarget dropTarget;

    /** Lane colours by splitter type and lane; the blue (UiColours::blue) for anything else. */
    static juce::Colour splitterLaneColour (int type, int lane);

private:
    int rack = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxRackView)
};
