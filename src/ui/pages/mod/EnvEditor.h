#pragma once

#include "ui/FrameTimer.h"
#include "ui/widgets/ParamWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <initializer_list>

class TavrinAudioProcessor;

/**
    The graph of the envelope section: the selected envelope (attack, hold, decay to the
    sustain level, release) as a filled curve over a time or beat grid, with four draggable
    time points, three curve diamonds, the newest voice's playhead and a right-click menu
    (grid unit, legato inversion, voice-steal retrigger). Drags write the envelope's
    parameters inside host change gestures. Ticked by the frame clock; repaints in full only
    when the envelope, the interaction or the tempo changed (and 4 times a second), else only
    two 25 px strips around the playhead. Message thread only.
*/
class EnvEditor : public juce::Component,
                  public FrameTimer
{
public:
    explicit EnvEditor (TavrinAudioProcessor& processor);
    ~EnvEditor() override;

    /** The layout at a scale in pixels per second; 0 or less gives the automatic scale. */
    struct Geometry
    {
        float x0 = 14.0f, pixelsPerSecond = 0.0f;
        float xA = 0, xH = 0, xD = 0, xS = 0, xR = 0;
        float yTop = 12.0f, yBottom = 12.0f, ySustain = 12.0f;
        float attack = 0, hold = 0, decay = 0, sustain = 0, release = 0;
        float ac = 0, dc = 0, rc = 0;
    };
    Geometry geometry (float pixelsPerSecond = 0.0f) const;

    /** A value by suffix: times in seconds (converted from note lengths in note-length mode). */
    float timeValue (const juce::String& suffix) const;
    /** Writes seconds or a plain value by suffix (the note-length twin in note-length mode). */
    void setTimeValue (const juce::String& suffix, float value);
    /** The parameter id a suffix edits in the current mode. */
    juce::String paramFor (const juce::String& suffix) const;
    bool noteLengthMode() const;
    float tempo() const;

    float levelAt (const Geometry&, float x) const;
    int hitPoint (juce::Point<float>) const;
    int hitCurve (juce::Point<float>) const;
    juce::Point<float> curveHandle (const Geometry&, int curve) const;

    /** The grid step in seconds for a scale (beats grid when "uiEnvGrid" is 1). */
    double gridStep (float pixelsPerSecond) const;
    /** A grid line's label. */
    juce::String formatTime (double seconds) const;
    /** Where the label of the grid line at lineX starts: 2 pixels right of the line, or just
        right of a time point whose disc would cover the label's text (textWidth wide, in the
        band top .. top + height). */
    static float gridLabelX (float lineX, float textWidth, float top, float height,
                             std::initializer_list<juce::Point<float>> points);
    bool beatsGrid() const;

    /** The menu with its ticks; handleMenu applies a picked id. */
    juce::PopupMenu buildMenu() const;
    void handleMenu (int result);
    void showMenu();

    /** The option badge ("LEGATO INV  STEAL: CURRENT"); empty when no option is set. */
    juce::String badgeText() const;

    void setEnvIndex (int index);

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;

    ParamWatcher watcher;
    double sinceRepaint = 0.0;
    int lastKey = -9;
    float lastTempo = -1.0f;
    /** The grid, the two options, the theme and the size at the last look. */
    std::array<int, 6> lastView {};
    TavrinAudioProcessor& processor;
    int envIndex = 0;
    int hoverPoint = -1, hoverCurve = -1;
    int dragPoint = -1, dragCurve = -1;
    float dragScale = 0.0f;
    juce::Point<float> dragStart;
    float dragStartValue = 0.0f;
    bool playheadShown = false;
    /** Full repaints the frame callback asked for, and the strips of its last frame (tests). */
    int fullRepaintCount = 0;
    juce::Array<juce::Rectangle<int>> lastStrips;
    float playheadX = 0.0f, playheadY = 0.0f;

    static const char* const pointSuffixes[4];
    static const char* const curveSuffixes[3];

private:
    juce::RangedAudioParameter* parameter (const juce::String& id) const;
    void beginGesture (const juce::String& id);
    void endGesture (const juce::String& id);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvEditor)
};
