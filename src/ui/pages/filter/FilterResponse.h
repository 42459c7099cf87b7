#pragma once

#include "params/ParamIds.h"
#include "ui/FrameTimer.h"
#include "ui/look/UiColours.h"
#include "ui/widgets/CachedParameterValue.h"
#include "ui/widgets/ParamWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
#include <vector>

class TavrinAudioProcessor;

/**
    The animated response display of one voice filter (filter 1 or 2): the measured magnitude
    response for the live type, cutoff, resonance, VAR and mix (the newest voice's modulated and
    key-tracked values while one sounds), with a short motion trail, a glow while the cutoff
    moves, a fill, a cutoff marker and "OFF" for a switched-off filter. The display mode, kept
    per filter in the patch as "fltView1" / "fltView2", adds the live spectrum of the filter's
    output (1) or shows the phase response over it (2).

    A drag moves the cutoff (left / right) and resonance (up / down) inside one gesture, Shift
    four times slower; a double-click resets both; a right-click opens the display-mode menu.
    Drags on a view with no plot (8 px wide or less, 12 px high or less) write nothing.

    An idle view (no voice, no change, no drag, glows faded for a second) updates four times a
    second; a calm one (same curve for 0.25 s, nothing else changed) does not repaint. Message
    thread only.
*/
class FilterResponse : public juce::Component, public juce::SettableTooltipClient, public FrameTimer
{
public:
    static constexpr int points = 140;

    explicit FilterResponse (TavrinAudioProcessor& processor);
    ~FilterResponse() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    /** Points the view at filter 0 or 1 (clamped), empties the trail and runs a frame. */
    void setFilterIndex (int index);

    /** The display-mode menu: "Display Mode" header and the three modes, current one ticked. */
    static juce::PopupMenu buildViewMenu (int currentMode);
    /** What a menu result does: nothing when dismissed (0) or the target is gone, else
        onChoice (result - 1). */
    static void handleViewMenuResult (int result, juce::Component::SafePointer<juce::Component> target,
                                      const std::function<void (int)>& onChoice);
    /** Shows the display-mode menu asynchronously at the mouse. */
    static void showViewMenu (juce::Component& target, int currentMode, std::function<void (int)> onChoice);

    /** This filter's display mode 0..2 ("fltView" + filter number, missing = 0). */
    int viewMode() const;
    /** Stores the mode (clamped) in the patch, drops the spectrum and repaints. */
    void setViewMode (int mode);

    /** This filter's parameter with the suffix ("Cutoff" -> "f1Cutoff"), or null. */
    juce::RangedAudioParameter* param (const juce::String& suffix) const;
    /** The value the newest sounding voice uses for this filter's parameter. */
    float liveValue (juce::StringRef suffix) const;

    /** The curve colour of a filter type. */
    static juce::Colour typeColour (int type);
    /** The 140-point response in dB (-48..24) drawn for these settings. */
    std::vector<float> buildCurve (int type, float cutoffHz, float res, float var, float mixAmount) const;
    /** Folds the spectrum of a 2048-sample ring (sample (j) reads element j; writePos is the
        running write count) into out: a new length replaces, else instant rise, 0.7 / 0.3 fall. */
    static void computeSpectrum (const std::function<float (int)>& sample, int writePos, std::vector<float>& out);

    /** Frequency of grid point i (20 Hz .. 20 kHz) and the axis position 0..1 of a frequency. */
    static float pointFrequency (int i) noexcept;
    static float axisPosition (float hz) noexcept;

    TavrinAudioProcessor& processor;
    int filterIndex = 0;
    std::deque<std::vector<float>> history;
    std::vector<float> spectrum;
    std::vector<float> phase;
    float cutoff = 1000.0f;
    float level = 0.0f;
    float motion = 0.0f;
    float lastLogCutoff = -1.0f;
    float mix = 1.0f;
    float drive = 0.0f;
    double pushTimer = 0.0;
    bool on = false;
    bool dragging = false;
    int lastType = 0;
    float dragStartX = 0.0f;
    float dragStartRes = 0.0f;
    juce::Colour colour { UiColours::filterOrange };
    ParamWatcher watcher;
    double stillTime = 10.0;
    double idleTimer = 0.0;
    double sameTime = 0.0;
    float lastPaintedLevel = -1.0f;
    bool lastPaintedOn = false;
    juce::Colour lastPaintedColour;

    /** Frames that did their full update, and repaints asked for (tests and benchmarks). */
    int updateCount = 0;
    int repaintCount = 0;

private:
    /** True when a drag may write: the plot has width and height. */
    bool hasPlot() const noexcept { return getWidth() > 8 && getHeight() > 12; }
    /** "f1" .. for the filter shown, built once per filter index (read every frame). */
    const juce::String& filterPrefix() const
    {
        if (prefixFor != filterIndex)
        {
            prefix = filterId (filterIndex, {});
            prefixFor = filterIndex;
        }
        return prefix;
    }
    mutable juce::String prefix;
    mutable int prefixFor = -1;

    /** A parameter of this filter found once: the per-frame reads then search no names. */
    /** A parameter of the shown filter by suffix, with its plain value: the frame update reads
        these every frame. */
    struct CachedParam
    {
        juce::String suffix;
        juce::RangedAudioParameter* parameter = nullptr;
        int destination = -1;
        CachedParameterValue value;
    };
    /** The cached entry for suffix; the cache is dropped when the filter index changes. */
    const CachedParam& cached (juce::StringRef suffix) const;
    /** The plain value of the suffix's parameter as getParameterValue reads it (0 when missing). */
    float plainValue (juce::StringRef suffix) const;
    mutable std::vector<CachedParam> cachedParams;
    mutable int cachedFor = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterResponse)
};
