#pragma once

#include "ui/FrameTimer.h"
#include "ui/widgets/ModulationView.h"
#include "ui/widgets/SlotRef.h"
#include "ui/widgets/SnapSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    The rotary control of every page: a caption above a rotary slider bound to one parameter
    (drags are host gestures through a slider attachment).

    It is also the main target of drag-to-modulate: a dropped modulation source becomes a
    slot on the knob's parameter; the slot is shown as a bar above the dial (dragged sideways
    to set the amount) and an arc around it, the live modulated value as a dot, a pulsing
    "LEARN" ring while MIDI learn waits for this parameter, and a right click opens the
    modulation menu. A knob can hand out a source itself through its caption (macro knobs).

    Owned by its page. Ticks on the frame clock only while it shows a modulation or is a
    macro knob; re-reads the slot list when the editor's frame finds the patch's version
    moved (ModulationView). Message thread only; reads the engine read-outs as atomics.
*/
class Knob : public juce::Component,
             public juce::DragAndDropTarget,
             public ModulationView,
             public FrameTimer
{
public:
    /** Binds a knob to paramId with the dial's fill colour. A parameter that is not a
        modulation destination gives a knob without modulation. */
    Knob (TavrinAudioProcessor& processor, const juce::String& paramId, const juce::String& label, juce::Colour colour);
    ~Knob() override;

    /** Without value box, a smaller caption and the value pop-up while dragged. */
    void makeCompact();

    /** Makes the caption a handle that drags modulation source `source` onto other knobs. */
    void setDragSource (int source);

    /** Sets the caption's normal text and shows it at once. */
    void setLabel (const juce::String& text);

    /** Re-reads the slot list: the last slot targeting this knob's destination is shown. */
    void refreshModulations() override;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    /** Per frame: a macro's override value, the end of a drop message, and a repaint when
        the modulation offset moved. The clock calls only showing knobs. */
    void timerCallback() override;

    //==============================================================================
    /** The dial's circle, from the slider's bounds, in the knob's coordinates. */
    struct DialGeometry
    {
        float cx = 0.0f, cy = 0.0f, radius = 0.0f;
        float startAngle = 0.0f, endAngle = 0.0f;

        /** The angle (radians, clockwise from 12 o'clock) of a normalised position. */
        float angleOf (float position) const noexcept;
    };

    DialGeometry dialGeometry() const;

    /** The index into mods of the bar at a point in the knob's coordinates, -1 for none. */
    int barAt (juce::Point<float> point) const;

    /** The span (normalised, low <= high) of the arc for a slot at value v. */
    static juce::Range<float> arcSpan (float value, const Mod::Slot& slot) noexcept;

    //==============================================================================
    bool headerStyle = false;   ///< the editor's main volume knob: its own caption colour in theme 2
    TavrinAudioProcessor& processor;
    const juce::String paramId;
    const int destIndex;        ///< modulation destination of paramId, -1 when none
    juce::RangedAudioParameter* const parameter;   ///< paramId's parameter, null when none
    SnapSlider slider;
    juce::Label label;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::vector<SlotRef> mods;  ///< the modulation shown: at most one entry
    bool dragHover = false;
    bool compact = false;
    bool sourceDragStarted = false;
    int dragSource = -1;        ///< source handed out by a caption drag, -1 for none
    juce::Rectangle<int> modBarArea;
    int draggedBar = -1;
    int hoveredBar = -1;
    float amountAtPress = 0.0f;
    juce::String labelText;
    int macroIndex = -1;        ///< 0..7 for "macro1".."macro8"
    bool macroOverridden = false;
    float lastModOffset = -99.0f;
    juce::uint32 labelHoldUntil = 0;

private:
    /** The slot a bar press took hold of; a drag writes to it only while it is current. */
    SlotRef pressedSlot;

    void showCaption (const juce::String& text);
    void restoreCaptionIfIdle();
    float parameterPosition() const;
    void paintModBar (juce::Graphics&, const SlotRef&) const;
    void paintArc (juce::Graphics&, const DialGeometry&, const SlotRef&, float value) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
