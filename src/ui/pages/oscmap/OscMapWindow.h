#pragma once

#include "ui/FrameTimer.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <bitset>
#include <memory>

class TavrinAudioProcessor;

/**
    The oscillator key and velocity map, shown over the pages on request (OSC MAP): for SUB,
    OSC A, OSC B, OSC C, NOISE and ARP a key zone, a velocity zone and the Fold and Warp
    switches, all "kmap" parameters. Zones are bars over a key axis (KEY view) or velocity axis
    (VEL view); they are dragged by either edge or whole, or typed after a double-click. A
    strip under the bars shows the held keys (KEY) or the last velocity (VEL) live.

    handleNoteOn may run on the thread feeding the keyboard state and only stores
    lastVelocity; everything else is message thread only.
*/
class OscMapWindow : public juce::Component,
                     public FrameTimer,
                     public juce::MidiKeyboardState::Listener
{
public:
    explicit OscMapWindow (TavrinAudioProcessor& processor);
    ~OscMapWindow() override;

    static constexpr int numRows = 6;

    /** Shows the window in front with keyboard focus. */
    void open();
    /** Removes the entry field and hides the window. */
    void close();

    /** Every row back to keys 0..127, velocities 1..127, Fold and Warp off, one gesture per
        parameter; missing parameters are skipped. */
    void resetAll();
    /** Writes a zone of the current view: low clamped to the axis, high to low..127. */
    void setRange (int row, int low, int high);
    /** Parses text for the current view and sets the row's zone inside gestures; nothing for
        a bad row or text. */
    void applyTypedRange (int row, const juce::String& text);

    /** The zone of a row in the current view, read from its parameters. */
    int zoneLow (int row) const;
    int zoneHigh (int row) const;
    bool switchOn (int row, const char* suffix) const;

    /** Axis geometry of the current view. */
    int axisMin() const noexcept { return velocityMode ? 1 : 0; }
    int axisCells() const noexcept { return velocityMode ? 127 : 128; }
    float xOf (int value) const noexcept;
    int valueAtX (float x) const noexcept;
    juce::Rectangle<float> barBounds (int row) const;
    /** The row and part (0 low edge, 1 high edge, 2 bar) under a point; row -1 on a miss. */
    std::pair<int, int> hitBar (juce::Point<int> position) const;
    /** Centre y of a row's switch boxes. */
    int rowCentre (int row) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}
    void timerCallback() override;

    TavrinAudioProcessor& processor;

    bool velocityMode = false;
    int dragRow = -1, dragPart = -1;
    int lowAtPress = 0, highAtPress = 0, valueAtPress = 0;
    int hoverRow = -1, hoverPart = -1;   ///< hoverRow -2 the close cross, -3 RESET ALL
    std::bitset<128> heldNotes;
    std::atomic<int> lastVelocity { -1 };
    int shownVelocity = -1;

    /** The open typed-entry box, null when none is open. */
    std::unique_ptr<juce::TextEditor> valueEditor;
    int entryRow = -1;

    juce::Rectangle<int> titleArea, closeArea, columnArea, zoneArea, keyStrip, keyTab, velTab, resetArea;

private:
    juce::String zoneParameterId (int row, bool high) const;
    juce::String valueText (int value) const;
    void setParameterPlain (const juce::String& id, int value);
    void gesture (const juce::String& id, bool begin);
    void toggleSwitch (int row, const char* suffix);
    void openEntry (int row);
    void removeEntryLater();
    void paintKeyStrip (juce::Graphics&, const struct OscMapPalette&, int zoneRow) const;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OscMapWindow)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscMapWindow)
};
