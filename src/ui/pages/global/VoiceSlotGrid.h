#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TavrinAudioProcessor;
class VoiceCtl;

/**
    The editor of one lane of the voice control: eight bars, one per voice slot, drawn and
    edited with the mouse (left button: set, double-click: zero, right button: the row menu
    of patterns). It keeps no copy of the values: every paint and edit reads the processor's
    current settings, and every edit writes the whole record back through setVoiceControl.
    Owned by the GLOBAL page, which picks the lane. Message thread only.
*/
class VoiceSlotGrid : public juce::Component
{
public:
    /** Height of the row of slot numbers, px. */
    static constexpr int headerHeight = 23;

    /** Menu ids of the row menu. */
    enum MenuItem
    {
        resetRow = 1, alternate, rampUp, rampDown, randomize, invert, resetAll
    };

    explicit VoiceSlotGrid (TavrinAudioProcessor& processor);
    ~VoiceSlotGrid() override;

    /** The six lane names, in lane order: "PAN", "DETUNE", "CUTOFF", "ENVS", "MOD 1", "MOD 2". */
    static juce::StringArray voiceLaneNames();

    /** The row menu for a lane (clamped to 0..5): its name as the header, then the patterns. */
    static juce::PopupMenu buildMenu (int lane);
    /** Applies a row-menu result to the current lane; 0 or an unknown id changes nothing.
        Randomize draws from a generator seeded with seed. */
    void applyMenuResult (int result, juce::int64 seed);
    /** Opens the row menu at the grid; its result is applied while the grid still exists. */
    void showMenu();

    /** The slot (0..7) under x. */
    int slotAt (float x) const noexcept;
    /** The value (-1..1, 0 near the zero line, in steps of 0.01) a press at y stores. */
    float valueAt (float y) const noexcept;
    /** The y at which a value is drawn. */
    float yForValue (float value) const noexcept;
    /** The text drawn under a slot for its value: percent, no sign when positive. */
    static juce::String valueText (float value);

    /** Sets the slot under position to its value; a drag fills every slot it passed. */
    void editAt (juce::Point<float> position, bool isDrag);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** Called after every change the grid makes. */
    std::function<void()> onChange;
    TavrinAudioProcessor& processor;
    /** The lane shown and edited, 0..5. */
    int lane = 0;
    /** The slot the previous step of a drag touched, -1 when none. */
    int lastSlot = -1;

private:
    /** Writes the settings to the processor, repaints and calls onChange. */
    void commit (const VoiceCtl& settings);
    int currentLane() const noexcept { return juce::jlimit (0, 5, lane); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceSlotGrid)
};
