#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/look/UiColours.h"

/**
    The chooser an oscillator panel raises while one audio file is dragged over a wavetable
    oscillator: "WAVETABLE IMPORT", eight ways to turn the audio into a wavetable and three
    ways to load it as a sample while switching the oscillator's type. The editor owns one for
    the whole window (a hidden, always-on-top child covering its parent) and hands it to the
    three panels.

    It is passive: it never takes mouse clicks, for itself or its children, so the drag keeps
    reaching the panel underneath, which drives it: show on drag-enter, updateHover on
    drag-move, buttonAt on the drop, setMessage while the import runs, hide at the end. It
    never changes a parameter or loads anything. Message thread only.
*/
class WaveImportOverlay : public juce::Component
{
public:
    WaveImportOverlay();
    ~WaveImportOverlay() override;

    static constexpr int numButtons = 11;
    static constexpr int numGroups = 4;

    //==============================================================================
    /** Stores the chooser's rectangle (in this overlay's coordinates), the accent colour and
        the file name, clears the message and the hover, covers the whole parent and shows
        itself in front without taking the focus. */
    void show (juce::Rectangle<int> area, juce::Colour accentColour, const juce::String& name);
    /** Clears the message and the hover and hides itself. */
    void hide();
    /** Covers the chooser with a text (the running import); the hover stays off meanwhile. */
    void setMessage (const juce::String& text);
    /** Highlights the button under a point in this overlay's coordinates (none while a
        message shows); repaints only on a change. */
    void updateHover (juce::Point<int> point);

    //==============================================================================
    /** The first button 0..10 whose area holds the point (right and bottom edges excluded),
        -1 on none. */
    int buttonAt (juce::Point<int> point) const;
    /** A button's rectangle for the current panelArea; empty outside 0..10. */
    juce::Rectangle<int> buttonArea (int index) const;
    /** The rectangle of a group's label (group clamped to 0..3), left of its first button. */
    juce::Rectangle<int> groupLabelArea (int group) const;
    /** The button height in pixels: 16 below a panel height of 242, else
        min((h - 74) / 8 - 5, 28). */
    int buttonHeight() const;

    /** A button's label (index clamped to 0..10): "DYNAMIC PITCH - ZERO SNAP" .. "SPECTRAL". */
    static juce::String buttonLabel (int index);
    /** The wavetable conversion method (an index into tableConversionMethodNames) of buttons
        0..7: 0, 1, 3, 2, 4, 5, 6, 7; -1 for every other index. */
    static int conversionMethodFor (int index);
    /** The source type the sample buttons 8, 9, 10 switch to: 1 Sample, 3 Granular,
        4 Spectral; -1 for every other index. */
    static int sourceTypeFor (int index);
    /** The group titles "Normal", "Constant framesize", "FFT", "Switch Osc type" (clamped). */
    static juce::String groupLabel (int group);

    //==============================================================================
    void paint (juce::Graphics&) override;

    juce::Rectangle<int> panelArea;       ///< the chooser, in this overlay's coordinates
    juce::Colour accent { UiColours::importAccent };   ///< the colour of the panel that showed it last
    juce::String fileName;                ///< the dragged file's name, without its folder
    juce::String message;                 ///< covers the chooser when not empty
    int hovered = -1;                     ///< the highlighted button, -1 for none

private:
    void paintTitle (juce::Graphics&) const;
    void paintButtons (juce::Graphics&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveImportOverlay)
};
