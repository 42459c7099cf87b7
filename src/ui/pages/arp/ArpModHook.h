#pragma once

#include "ui/widgets/ModulationView.h"
#include "ui/widgets/SlotRef.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class TavrinAudioProcessor;

/**
    The modulation side of an arpeggiator panel control, mixed into the widget it serves (its
    host): takes "modsrc:" drops for the control's destination, draws the newest modulation of
    that destination over the host (a ring round a knob, a bar along the bottom of any other
    control), lets that mark be dragged to change the modulation's amount, and opens the
    modulation menu on a right click.

    Inert until attach() gives it a processor and a destination. The host routes its mouse
    events through hookMouseDown / hookMouseDrag / hookMouseUp first and calls paintMark last
    in its paint. Message thread only.
*/
class ArpModHook : public juce::DragAndDropTarget,
                   public ModulationView
{
public:
    explicit ArpModHook (juce::Component& host);
    ~ArpModHook() override;

    /** Binds the hook to a destination parameter id (an unknown id leaves it without a
        destination), becomes one of the processor's modulation views and reads the slots. */
    void attach (TavrinAudioProcessor& processor, const juce::String& destinationId, bool ring);

    /** Keeps the processor's last slot that targets the destination; repaints the host.
        Called when the editor's frame finds the patch's version moved. */
    void refreshModulations() override;

    /** True when a press at p (host coordinates) hits the drawn mark. */
    bool hitsMark (juce::Point<float> p) const;

    /** Opens the modulation menu of the destination with addMenuItems / onMenuResult. */
    void showModulationMenu();

    /** The press rules: a right click opens the menu (unless there are extra items, which
        the host handles), a press on the mark grabs it. True when the press was taken. */
    bool hookMouseDown (const juce::MouseEvent&);
    /** Drags a grabbed mark; true when the drag was taken. */
    bool hookMouseDrag (const juce::MouseEvent&);
    /** Lets a grabbed mark go; true when a mark was grabbed (the host then ignores it). */
    bool hookMouseUp (const juce::MouseEvent&);

    /** The drop highlight and the mark; hosts call it last in their paint. */
    void paintMark (juce::Graphics&);

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    //==============================================================================
    /** Extra items for the modulation menu (ids 1..999), empty for none. */
    std::function<void (juce::PopupMenu&)> addMenuItems;
    /** Receives the results of those items. */
    std::function<void (int)> onMenuResult;
    TavrinAudioProcessor* processor = nullptr;
    /** Index into the processor's modulation destinations; -1 for none. */
    int destination = -1;
    /** Index into modulations of the grabbed mark; -1 for none. */
    int grabbed = -1;
    /** A ring round a knob (true) or a bar along the bottom (false). */
    bool ring = false;
    bool dragOver = false;
    float grabAmount = 0.0f;
    /** At most one entry: the newest slot on the destination. */
    std::vector<SlotRef> modulations;

private:
    juce::Component& host;
    juce::Point<float> pressPosition;
};
